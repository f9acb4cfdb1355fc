// The message log as screen readers and other accessibility clients see it: a
// list of one item per line whose every request is checked (rows, columns and
// points anywhere an int reaches), read the way the Linux accessibility bridge
// reads it, and whose accessible work for a new line does not grow with the log.

#include "a11yrecorder.h"
#include "accessibility/spoken.h"
#include "logview.h"
#include "pinnedtexts.h"
#include "uitestsupport.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <climits>

namespace {

constexpr int kShort = 5;
constexpr int kLong = 300;

// A log of the main window's size, shown, with as many lines as asked; the
// newest is selected and scrolled into view.
struct Log {
    QWidget window;
    LogView *view = new LogView(&window);

    explicit Log(int lines)
    {
        window.resize(452, 286);
        view->setGeometry(240, 8, 209, 88);
        view->addLine(gameText(game::text::kStartLog));
        for (int i = 1; i < lines; ++i)
            view->appendLine(gameText(game::text::hintLine(i % 5, 0)));
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(view); }
};

} // namespace

class TestLogAccessible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tableRequests_data();
    void tableRequests();
    void childAtAnyPoint_data();
    void childAtAnyPoint();
    void childrenAreTheLines();
    void lineInterfacesStayFewOnALongLog();
    void lineAddedWithoutFocusIsOnlyAnnounced();
    void linesReadInThePlainForm_data();
    void linesReadInThePlainForm();
    void placesInTheLogAsAttributes();
};

void TestLogAccessible::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestLogAccessible::init()
{
    a11y::events().clear();
}

void TestLogAccessible::tableRequests_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("short: first line") << kShort << 0 << 0;
    QTest::newRow("short: newest line") << kShort << kShort - 1 << 0;
    QTest::newRow("short: one past the end") << kShort << kShort << 0;
    QTest::newRow("short: row -1") << kShort << -1 << 0;
    QTest::newRow("short: row INT_MIN") << kShort << INT_MIN << 0;
    QTest::newRow("short: row INT_MAX") << kShort << INT_MAX << 0;
    QTest::newRow("short: column 1") << kShort << 0 << 1;
    QTest::newRow("short: column -1") << kShort << 0 << -1;
    QTest::newRow("short: column INT_MAX") << kShort << 1 << INT_MAX;
    QTest::newRow("short: both INT_MIN") << kShort << INT_MIN << INT_MIN;
    QTest::newRow("one line: the line") << 1 << 0 << 0;
    QTest::newRow("one line: row 1") << 1 << 1 << 0;
    QTest::newRow("long: line scrolled away") << kLong << 10 << 0;
    QTest::newRow("long: newest line") << kLong << kLong - 1 << 0;
    QTest::newRow("long: one past the end") << kLong << kLong << 0;
    QTest::newRow("long: both INT_MAX") << kLong << INT_MAX << INT_MAX;
}

// Each request as the bridge makes it, including those where it reads the cell
// it gets without checking it (extents, IsSelected, GetRowColumnExtentsAtIndex).
void TestLogAccessible::tableRequests()
{
    QFETCH(int, lines);
    QFETCH(int, row);
    QFETCH(int, column);
    Log log(lines);
    QVERIFY(log.show());
    const bool isLine = row >= 0 && row < lines && column == 0;
    const bool isRow = row >= 0 && row < lines;
    // The first line is only added; each later one is selected as it comes.
    const int selectedRow = lines > 1 ? lines - 1 : -1;
    const QList<int> selectedRows = lines > 1 ? QList<int>{selectedRow} : QList<int>{};

    QAccessibleInterface *list = log.iface();
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QAccessibleTableInterface *table = list->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), lines);
    QCOMPARE(table->columnCount(), 1);

    // GetRowExtentAt, GetColumnExtentAt, IsSelected, GetIndexAt.
    QAccessibleInterface *cell = table->cellAt(row, column);
    QVERIFY(cell);
    QAccessibleTableCellInterface *c = cell->tableCellInterface();
    QVERIFY(c);
    QCOMPARE(c->rowExtent(), isLine ? 1 : 0);
    QCOMPARE(c->columnExtent(), isLine ? 1 : 0);
    QCOMPARE(c->isSelected(), isLine && row == selectedRow);
    QCOMPARE(c->rowIndex(), isLine ? row : -1);
    QCOMPARE(c->columnIndex(), isLine ? 0 : -1);
    QCOMPARE(list->indexOfChild(cell), isLine ? row : -1);
    QCOMPARE(cell->text(QAccessible::Name), isLine ? ui::spokenLine(log.view->line(row)) : QString());
    QCOMPARE(cell->role(), isLine ? QAccessible::ListItem : QAccessible::NoRole);
    QCOMPARE(cell->state().selectable, isLine);
    QVERIFY(c->columnHeaderCells().isEmpty());
    QVERIFY(c->rowHeaderCells().isEmpty());
    QCOMPARE(c->table(), list);
    if (isLine)
        QCOMPARE(cell->rect().isEmpty(), false);

    // GetRowColumnExtentsAtIndex, as the bridge works out row and column.
    const int columns = table->columnCount();
    QAccessibleInterface *atIndex = table->cellAt(row / columns, row % columns);
    QVERIFY(atIndex);
    QVERIFY(atIndex->tableCellInterface());
    QCOMPARE(atIndex->tableCellInterface()->rowIndex(), isRow ? row : -1);

    // GetChildAtIndex and GetRowAtIndex.
    QAccessibleInterface *child = list->child(row);
    QCOMPARE(child != nullptr, isRow);
    if (child) {
        QCOMPARE(child->parent(), list);
        QCOMPARE(child->tableCellInterface()->rowIndex(), row);
        QCOMPARE(child, table->cellAt(row, 0));
    }

    // Descriptions and selection queries.
    QCOMPARE(table->columnDescription(column), QString());
    QCOMPARE(table->rowDescription(row), QString());
    QCOMPARE(table->isRowSelected(row), isRow && row == selectedRow);
    QCOMPARE(table->isColumnSelected(column), false);
    QCOMPARE(table->selectedRows(), selectedRows);
    const QList<QAccessibleInterface *> selected = table->selectedCells();
    QCOMPARE(selected.size(), selectedRows.size());
    for (QAccessibleInterface *s : selected) {
        QVERIFY(s);
        QCOMPARE(s->text(QAccessible::Name), ui::spokenLine(log.view->line(selectedRow)));
    }

    // The selected line can be replaced, never taken away; a row the log does
    // not have is refused and changes nothing.
    QVERIFY(!table->unselectRow(row));
    QVERIFY(!table->unselectColumn(column));
    const int current = log.view->currentRow();
    QCOMPARE(table->selectRow(row), isRow);
    QCOMPARE(table->selectedRows(), isRow ? QList<int>{row} : selectedRows);
    QCOMPARE(log.view->currentRow(), current);
    // A one-line log's column is that line.
    if (lines == 1 && isRow)
        QCOMPARE(table->isColumnSelected(0), true);
    QCOMPARE(table->selectColumn(column), column == 0 && lines == 1);
    QCOMPARE(log.view->count(), lines);
}

void TestLogAccessible::childAtAnyPoint_data()
{
    // Points given relative to the viewport's top-left corner on the screen;
    // "line" is the line expected there, or -1.
    // Points relative to the viewport's top-left corner; whether the top line
    // in view is found there, or nothing.
    QTest::addColumn<int>("lines");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<bool>("topLine");

    QTest::newRow("short: top line") << kShort << qint64(5) << qint64(2) << true;
    QTest::newRow("short: below the last line") << kShort << qint64(5) << qint64(85) << false;
    QTest::newRow("short: left of the view") << kShort << qint64(-1) << qint64(2) << false;
    QTest::newRow("long: top line in view") << kLong << qint64(5) << qint64(2) << true;
    QTest::newRow("long: y INT_MAX") << kLong << qint64(5) << qint64(INT_MAX) << false;
    QTest::newRow("long: y INT_MIN") << kLong << qint64(5) << qint64(INT_MIN) << false;
    QTest::newRow("long: x INT_MAX") << kLong << qint64(INT_MAX) << qint64(2) << false;
    QTest::newRow("long: x INT_MIN") << kLong << qint64(INT_MIN) << qint64(2) << false;
    QTest::newRow("long: near INT_MAX, INT_MAX")
        << kLong << qint64(INT_MAX) - 1000 << qint64(INT_MAX) - 1000 << false;
}

void TestLogAccessible::childAtAnyPoint()
{
    QFETCH(int, lines);
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(bool, topLine);
    Log log(lines);
    QVERIFY(log.show());
    const QPoint origin = log.view->viewport()->mapToGlobal(QPoint(0, 0));
    const auto screen = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
    const int sx = screen(origin.x() + x);
    const int sy = screen(origin.y() + y);

    const int top = log.view->verticalScrollBar()->value();
    QCOMPARE(top > 0, lines == kLong);
    QAccessibleInterface *found = log.iface()->childAt(sx, sy);
    QCOMPARE(found != nullptr, topLine);
    if (found) {
        QCOMPARE(found->tableCellInterface()->rowIndex(), top);
        QCOMPARE(found->text(QAccessible::Name), ui::spokenLine(log.view->line(top)));
    }
    // The view's own lookup, with the same point in its coordinates.
    const QModelIndex index = log.view->indexAt(QPoint(screen(x), screen(y)));
    QCOMPARE(index.isValid(), topLine);
    if (topLine)
        QCOMPARE(index.row(), top);
}

void TestLogAccessible::childrenAreTheLines()
{
    Log log(kShort);
    QVERIFY(log.show());
    QAccessibleInterface *list = log.iface();
    QCOMPARE(list->childCount(), kShort);
    for (int row = 0; row < kShort; ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), ui::spokenLine(log.view->line(row)));
        QCOMPARE(list->indexOfChild(item), row);
        // Asked again, the same object.
        QCOMPARE(list->child(row), item);
    }
    // Neither nothing nor another log's line is a child.
    Log other(kShort);
    QCOMPARE(list->indexOfChild(nullptr), -1);
    QCOMPARE(list->indexOfChild(other.iface()->child(0)), -1);
    QCOMPARE(list->indexOfChild(list), -1);

    // The current line is the focus child; a line's toggle action selects it.
    QCOMPARE(list->focusChild(), list->child(kShort - 1));
    QAccessibleActionInterface *action = list->child(1)->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    action->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(list->child(1)->state().selected);
    QVERIFY(!list->child(kShort - 1)->state().selected);
    action->doAction(QStringLiteral("no such action"));
    QVERIFY(list->child(1)->state().selected);
    // Setting a line's text changes nothing: the lines are the game's.
    list->child(1)->setText(QAccessible::Name, QStringLiteral("1234"));
    QCOMPARE(list->child(1)->text(QAccessible::Name), ui::spokenLine(log.view->line(1)));
    QVERIFY(log.view->line(1) != QStringLiteral("1234"));
}

void TestLogAccessible::lineInterfacesStayFewOnALongLog()
{
    // With the focus in the log, each added line becomes current and selected,
    // and the focus and selection events name it: a screen reader's bridge asks
    // for that line's interface. What a new line costs in accessible work
    // follows from how many line interfaces are kept and updated when lines
    // are added; on a long log it must stay what it is on a short one.
    Log log(10);
    QVERIFY(log.show());
    log.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&log.window));
    log.view->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *list = log.iface();
    const QAccessible::Id firstId = QAccessible::uniqueId(list->child(1));
    const auto press = [&] {
        log.view->appendLine(gameText(game::text::hintLine(1, 2)));
        QCoreApplication::processEvents();
    };

    // The same number of presses on a short log and on a long one.
    constexpr int kPresses = 600;
    for (int i = 0; i < kPresses; ++i)
        press();
    const int keptShort = log.view->accessibleLinesKept();
    while (log.view->count() < 6000)
        press();
    for (int i = 0; i < kPresses; ++i)
        press();
    const int keptLong = log.view->accessibleLinesKept();
    QVERIFY2(keptShort > 0, "the selection events made no line interface");
    QVERIFY2(keptLong * 10 <= keptShort * 13,
             qPrintable(QStringLiteral("%1 line interfaces kept at 610 lines, %2 at 6,600")
                            .arg(keptShort)
                            .arg(keptLong)));

    // A line asked for long ago has been let go, and asking again gives it back.
    QCOMPARE(QAccessible::accessibleInterface(firstId), nullptr);
    QAccessibleInterface *again = list->child(1);
    QVERIFY(again);
    QCOMPARE(again->text(QAccessible::Name), ui::spokenLine(log.view->line(1)));
    // The current line's interface is the one the last event named.
    QAccessibleInterface *current = list->focusChild();
    QVERIFY(current);
    QCOMPARE(current->tableCellInterface()->rowIndex(), log.view->count() - 1);
    QVERIFY(current->state().selected);
    QVERIFY(current->state().focused);
}

void TestLogAccessible::lineAddedWithoutFocusIsOnlyAnnounced()
{
    // After an OK press the focus is on 確定: the new line is announced, and
    // nothing else about it goes to readers (the bridge would send every
    // selection event over the bus, listened to or not).
    Log log(kShort);
    auto *ok = new QPushButton(gameText(game::text::kOk), &log.window);
    QVERIFY(log.show());
    log.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&log.window));
    ok->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(!log.view->hasFocus());
    a11y::events().clear();
    log.view->appendLine(gameText(game::text::kTooShort));
    QCoreApplication::processEvents();
    QStringList told;
    for (const a11y::Event &e : a11y::events()) {
        if (e.type != QAccessible::TableModelChanged)
            told.append(QStringLiteral("%1 %2").arg(int(e.type), 0, 16).arg(e.name));
    }
    QCOMPARE(told.size(), 1);
    QCOMPARE(a11y::announcements(), QStringList{heardLine(game::text::kTooShort)});

    // With the focus in the log the reader follows the new line, selection too.
    log.view->setFocus(Qt::TabFocusReason);
    a11y::events().clear();
    log.view->appendLine(gameText(game::text::kRepeated));
    QCoreApplication::processEvents();
    bool focused = false;
    bool selected = false;
    for (const a11y::Event &e : a11y::events()) {
        focused |= e.type == QAccessible::Focus && e.child == kShort + 1;
        selected |= e.type == QAccessible::SelectionAdd && e.child == kShort + 1;
    }
    QVERIFY(focused);
    QVERIFY(selected);
    QVERIFY(a11y::announcements().isEmpty());
}

void TestLogAccessible::linesReadInThePlainForm_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    // Every kind of line the game writes, heard as pinnedtexts.h has it.
    for (const pinned::Text &t : pinned::texts()) {
        if (t.how == pinned::Heard::Line)
            QTest::newRow(t.name) << gameText(t.game) << QString::fromUtf8(t.heard);
    }
    // Not a line the game writes: decoration alone is read as it is shown.
    QTest::newRow("decoration alone") << QStringLiteral(" > ") << QStringLiteral(" > ");
}

// A line reaches a reader in the plain form the announcements use, whichever
// way it asks (the list's child, its table's cell, the focus child); the log
// shows the line as the game wrote it.
void TestLogAccessible::linesReadInThePlainForm()
{
    QFETCH(QString, shown);
    QFETCH(QString, read);
    Log log(2);
    log.view->appendLine(shown);
    QVERIFY(log.show());
    const int row = log.view->count() - 1;
    QCOMPARE(log.view->line(row), shown);
    QCOMPARE(log.view->model()->index(row, 0).data().toString(), shown);
    QAccessibleInterface *list = log.iface();
    QCOMPARE(list->child(row)->text(QAccessible::Name), read);
    QCOMPARE(list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name), read);
    QCOMPARE(list->focusChild()->text(QAccessible::Name), read);
}

// How many lines the log holds, and where a line stands among them, given as
// the object attributes setsize and posinset (counted from 1): Orca 48 counts
// from them, where it would otherwise count the lines in view. Qt 6.8 puts
// them on the bus; earlier versions have no attributes interface.
void TestLogAccessible::placesInTheLogAsAttributes()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt before 6.8 has no accessible attributes");
#else
    Log log(kLong);
    QVERIFY(log.show());
    const auto attributes = [](QAccessibleInterface *iface) {
        QAccessibleAttributesInterface *a = iface ? iface->attributesInterface() : nullptr;
        if (!a || !a->attributeKeys().contains(QAccessible::Attribute::Custom))
            return QHash<QString, QString>();
        return a->attributeValue(QAccessible::Attribute::Custom).value<QHash<QString, QString>>();
    };
    const QString size = QString::number(kLong);
    QAccessibleInterface *list = log.iface();
    QCOMPARE(attributes(list), (QHash<QString, QString>{{"setsize", size}}));
    for (int row : {0, 10, kLong - 1}) {
        QAccessibleInterface *line = list->child(row);
        QVERIFY(line);
        QCOMPARE(attributes(line), (QHash<QString, QString>{{"setsize", size},
                                                            {"posinset", QString::number(row + 1)}}));
        QVERIFY(!line->attributesInterface()->attributeValue(QAccessible::Attribute::Level).isValid());
    }
    // A line added: the count follows; no line, no place.
    log.view->appendLine(gameText(game::text::kTooShort));
    QCOMPARE(attributes(list).value("setsize"), QString::number(kLong + 1));
    QCOMPARE(attributes(list->child(kLong)).value("posinset"), QString::number(kLong + 1));
    QCOMPARE(attributes(list->tableInterface()->cellAt(INT_MAX, 0)), (QHash<QString, QString>()));
#endif
}

QTEST_MAIN(TestLogAccessible)
#include "tst_logaccessible.moc"
