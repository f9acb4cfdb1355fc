// What a screen reader finds: the history board as a table, the clock panel as
// a read-only text, the names and descriptions of the splash window, the logo and
// the mascot, and the events the window raises while a game is played. Events
// are caught by an update handler, in place of the platform's bridge.

#include "a11yrecorder.h"
#include "accessibility/spoken.h"
#include "clockpanel.h"
#include "frmsplash.h"
#include "historyboard.h"
#include "logview.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What a table hands out for a place without a cell: nothing, or an object
// that is no cell of any row or column.
bool answersAsNoCell(QAccessibleInterface *cell)
{
    if (!cell)
        return true;
    QAccessibleTableCellInterface *c = cell->tableCellInterface();
    return c && c->rowIndex() == -1 && c->columnIndex() == -1 && c->rowExtent() == 0
        && c->columnExtent() == 0 && !c->isSelected() && cell->text(QAccessible::Name).isEmpty();
}

QStringList rowTexts(QAccessibleTableInterface *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts.append(table->cellAt(row, column)->text(QAccessible::Name));
    return texts;
}

// Lets queued work (the clock's settled time, the log's announcements) run.
void settle()
{
    QCoreApplication::processEvents();
}

// Focus events about anything but the control with the keyboard focus.
QStringList strayFocusEvents()
{
    QStringList stray;
    for (const a11y::Event &s : a11y::events()) {
        if (s.type == QAccessible::Focus && s.object != s.focus)
            stray.append(QStringLiteral("%1 child %2 (focus on %3)")
                             .arg(s.object ? s.object->objectName() : QStringLiteral("?"))
                             .arg(s.child)
                             .arg(s.focus ? s.focus->objectName() : QStringLiteral("none")));
    }
    return stray;
}

// Types the digits into the box and presses 確定 by the key, all from the keyboard.
void guessByKeyboard(Fixture &f, const char *digits, Qt::Key press)
{
    f.text1()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), digits);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.command1());
    QTest::keyClick(f.command1(), press);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rowFields_data();
    void rowFields();
    void boardIsATable();
    void boardCellsLieOnTheirRows();
    void boardRowEvents();
    void clockIsReadOnlyText();
    void okPressAnnouncesNewestLine_data();
    void okPressAnnouncesNewestLine();
    void answerComesFirst_data();
    void answerComesFirst();
    void gameEndHeardInTheBox_data();
    void gameEndHeardInTheBox();
    void focusedLogFollowsCurrentLine();
    void focusEventsOnlyForTheFocusedControl();
    void splashAndLogoNames();
    void mascotDescriptions();
    void mascotAnimationToldOncePerPicture();
};

void TestAccessibility::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestAccessibility::init()
{
    a11y::events().clear();
}

// A row of the game's printed on the board: its printed text, the values it
// keeps, and what its cells read: the guess digit by digit, whether or not it
// starts with 0, and a count as the number it is.
void TestAccessibility::rowFields_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("first row") << "   1    1243     2     2"
                               << QStringList{"1", "1243", "2", "2"}
                               << QStringList{"1", "1 2 4 3", "2", "2"};
    QTest::newRow("tenth row") << " 10    5678     0     0" << QStringList{"10", "5678", "0", "0"}
                               << QStringList{"10", "5 6 7 8", "0", "0"};
    QTest::newRow("guess starting with 0") << "   3    0123     0     1"
                                           << QStringList{"3", "0123", "0", "1"}
                                           << QStringList{"3", "0 1 2 3", "0", "1"};
    QTest::newRow("blank") << QString(17, QLatin1Char(' ')) << QStringList{"", "", "", ""}
                           << QStringList{"", "", "", ""};
    QTest::newRow("short row") << "   7    12          " << QStringList{"7", "12", "", ""}
                               << QStringList{"7", "12", "", ""};
}

void TestAccessibility::rowFields()
{
    QFETCH(QString, row);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, read);
    HistoryBoard board;
    board.printRow({fields[0].toStdString(), fields[1].toStdString(), fields[2].toStdString(),
                    fields[3].toStdString()});
    QCOMPARE(board.lines(), QStringList{row});
    QCOMPARE(board.rowFields(0), fields);
    QAccessibleTableInterface *table = accessible(&board)->tableInterface();
    QVERIFY(table);
    for (int column = 0; column < HistoryBoard::kColumns; ++column)
        QCOMPARE(table->cellAt(0, column)->text(QAccessible::Name), read[column]);
}

void TestAccessibility::boardIsATable()
{
    Fixture f;
    QVERIFY(f.showActive());
    QAccessibleInterface *board = accessible(f.picture1());
    QVERIFY(board);
    QCOMPARE(board->role(), QAccessible::Table);
    QCOMPARE(board->text(QAccessible::Name), gameText(game::text::kBoardName));
    QAccessibleTableInterface *table = board->tableInterface();
    QVERIFY(table);

    f.action("NEWGAME")->trigger();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(table->columnCount(), 4);
    QVERIFY(answersAsNoCell(table->cellAt(0, 0)));

    f.guess("5678");
    f.guess("12");  // not counted: no row
    f.guess("1243");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(rowTexts(table, 0), QStringList({"1", "5 6 7 8", "0", "0"}));
    QCOMPARE(rowTexts(table, 1), QStringList({"2", "1 2 4 3", "2", "2"}));
    QVERIFY(answersAsNoCell(table->cellAt(2, 0)));
    QVERIFY(answersAsNoCell(table->cellAt(0, 4)));

    // Column headers, as the table and each cell give them.
    const QStringList headers{"次數", "號碼", "A", "B"};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(table->columnDescription(column), headers[column]);
        QAccessibleInterface *cell = table->cellAt(1, column);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QAccessibleTableCellInterface *c = cell->tableCellInterface();
        QVERIFY(c);
        QCOMPARE(c->rowIndex(), 1);
        QCOMPARE(c->columnIndex(), column);
        QCOMPARE(c->table(), board);
        const QList<QAccessibleInterface *> header = c->columnHeaderCells();
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0]->role(), QAccessible::ColumnHeader);
        QCOMPARE(header[0]->text(QAccessible::Name), headers[column]);
    }

    // Children: the cells row by row, each one object.
    QCOMPARE(board->childCount(), 8);
    for (int i = 0; i < board->childCount(); ++i) {
        QAccessibleInterface *child = board->child(i);
        QVERIFY(child);
        QCOMPARE(child->parent(), board);
        QCOMPARE(board->indexOfChild(child), i);
        QCOMPARE(child, table->cellAt(i / 4, i % 4));
    }

    // A new game clears the board: the old cells are gone for a reader.
    QAccessibleInterface *oldCell = table->cellAt(0, 1);
    const QAccessible::Id oldId = QAccessible::uniqueId(oldCell);
    f.action("NEWGAME")->trigger();
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(board->childCount(), 0);
    QVERIFY(answersAsNoCell(table->cellAt(0, 1)));
    QCOMPARE(QAccessible::accessibleInterface(oldId), nullptr);
    f.guess("9876");
    QCOMPARE(rowTexts(table, 0), QStringList({"1", "9 8 7 6", "0", "0"}));
    QVERIFY(QAccessible::uniqueId(table->cellAt(0, 1)) != oldId);
}

void TestAccessibility::boardCellsLieOnTheirRows()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    f.guess("5678");
    f.guess("1243");
    QAccessibleTableInterface *table = accessible(f.picture1())->tableInterface();
    const QRect inside(f.picture1()->mapToGlobal(f.picture1()->contentsRect().topLeft()),
                       f.picture1()->contentsRect().size());
    for (int row = 0; row < 2; ++row) {
        int right = inside.left();
        for (int column = 0; column < 4; ++column) {
            const QRect r = table->cellAt(row, column)->rect();
            const QString where = QStringLiteral("row %1 column %2").arg(row).arg(column);
            QVERIFY2(inside.contains(r), qPrintable(where));
            QVERIFY2(r.left() >= right, qPrintable(where));
            QCOMPARE(r.height(), f.picture1()->lineHeight());
            QCOMPARE(r.top(), inside.top() + row * f.picture1()->lineHeight());
            right = r.right();
            // A reader pointing there finds the same cell.
            QCOMPARE(accessible(f.picture1())->childAt(r.center().x(), r.center().y()),
                     table->cellAt(row, column));
        }
    }
}

void TestAccessibility::boardRowEvents()
{
    Fixture f;
    QVERIFY(f.showActive());
    HistoryBoard *board = f.get<HistoryBoard>("Picture1");
    f.action("NEWGAME")->trigger();
    f.guess("5678");
    f.guess("1243");

    // Each counted guess: one row inserted, and its four cells added.
    auto changes = a11y::from(board, QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), size_t(2));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(changes[row].modelChange, int(QAccessibleTableModelChangeEvent::RowsInserted));
        QCOMPARE(changes[row].firstRow, row);
        QCOMPARE(changes[row].lastRow, row);
    }
    QStringList created;
    for (const a11y::Event &s : a11y::events()) {
        if (s.type == QAccessible::ObjectCreated && s.role == QAccessible::Cell)
            created.append(s.name);
    }
    QCOMPARE(created, QStringList({"1", "5 6 7 8", "0", "0", "2", "1 2 4 3", "2", "2"}));

    // A rejected entry adds no row.
    a11y::events().clear();
    f.guess("11");
    QVERIFY(a11y::from(board, QAccessible::TableModelChanged).empty());

    // A new game removes every row at once; a second one has nothing to remove.
    f.action("NEWGAME")->trigger();
    changes = a11y::from(board, QAccessible::TableModelChanged);
    QCOMPARE(changes.size(), size_t(1));
    QCOMPARE(changes[0].modelChange, int(QAccessibleTableModelChangeEvent::RowsRemoved));
    QCOMPARE(changes[0].firstRow, 0);
    QCOMPARE(changes[0].lastRow, 1);
    a11y::events().clear();
    f.action("NEWGAME")->trigger();
    QVERIFY(a11y::from(board, QAccessible::TableModelChanged).empty());
}

void TestAccessibility::clockIsReadOnlyText()
{
    Fixture f;
    QVERIFY(f.showActive());
    QAccessibleInterface *clock = accessible(f.picture3());
    QVERIFY(clock);
    QCOMPARE(clock->role(), QAccessible::EditableText);
    QVERIFY(clock->state().readOnly);
    QVERIFY(!clock->state().editable);
    QVERIFY(!clock->editableTextInterface());
    QCOMPARE(clock->text(QAccessible::Name), gameText(game::text::kClockCaption));
    QAccessibleTextInterface *text = clock->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 0);

    f.action("NEWGAME")->trigger();
    for (int i = 0; i < 65; ++i)
        QMetaObject::invokeMethod(f.timer1(), "timeout");
    // The panel shows 0:1:5; a reader gets the time in words.
    QCOMPARE(f.picture3()->lines(), QStringList{QStringLiteral("\t0:1:5")});
    QCOMPARE(text->characterCount(), 6);
    QCOMPARE(text->text(0, 6), QStringLiteral("0時1分5秒"));
    QCOMPARE(text->text(2, 3), QStringLiteral("1"));
    QCOMPARE(clock->text(QAccessible::Value), QStringLiteral("0時1分5秒"));

    // The characters stand where the time is drawn, after the tab, left to
    // right; 時 and 分 where the colons are, 秒 just after the last digit.
    const QRect panel(f.picture3()->mapToGlobal(QPoint(0, 0)), f.picture3()->size());
    const QRect first = text->characterRect(0);
    QVERIFY(panel.contains(first));
    QVERIFY(first.left() >= panel.left() + int(f.picture3()->tabStop()));
    for (int i = 1; i < 6; ++i) {
        const QRect r = text->characterRect(i);
        QVERIFY2(panel.contains(r), qPrintable(QString::number(i)));
        QVERIFY2(r.left() >= text->characterRect(i - 1).right(), qPrintable(QString::number(i)));
        QCOMPARE(r.top(), first.top());
        QCOMPARE(text->offsetAtPoint(r.center()), i);
    }
    // Within a pixel of where the text before it ends.
    const QFontMetricsF metrics(f.picture3()->font());
    const auto after = [&](const char *shown) {
        return first.left() + metrics.horizontalAdvance(QString::fromLatin1(shown));
    };
    QVERIFY(qAbs(text->characterRect(1).left() - after("0")) <= 1);
    QVERIFY(qAbs(text->characterRect(3).left() - after("0:1")) <= 1);
    QVERIFY(qAbs(text->characterRect(5).left() - after("0:1:5")) <= 1);
    QVERIFY(text->characterRect(6).isEmpty());
    QCOMPARE(text->offsetAtPoint(panel.topLeft()), -1);

    f.action("NEWGAME")->trigger();
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(text->text(0, 5), QString());
}

void TestAccessibility::okPressAnnouncesNewestLine_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("key");
    // The line as spoken: without its " : >" and runs of blanks.
    QTest::addColumn<QString>("told");
    QTest::newRow("counted guess, Space")
        << "5678" << int(Qt::Key_Space) << heardLine(game::text::hintLine(0, 0));
    QTest::newRow("counted guess, Enter")
        << "1243" << int(Qt::Key_Return) << heardLine(game::text::hintLine(2, 2));
    QTest::newRow("short entry, Space")
        << "12" << int(Qt::Key_Space) << heardLine(game::text::kTooShort);
}

void TestAccessibility::okPressAnnouncesNewestLine()
{
    QFETCH(QString, digits);
    QFETCH(int, key);
    QFETCH(QString, told);
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    settle();
    a11y::events().clear();

    guessByKeyboard(f, qPrintable(digits), Qt::Key(key));
    // Told once, as the press is handled.
    QCOMPARE(a11y::announcements(), QStringList(told));
    settle();
    QCOMPARE(a11y::announcements(), QStringList(told));
    QCOMPARE(f.list1()->currentRow(), f.list1()->count() - 1);

    // The focus stays on 確定, for the player and for a reader alike.
    QCOMPARE(QApplication::focusWidget(), f.command1());
    QCOMPARE(strayFocusEvents(), QStringList());
    QVERIFY(a11y::from(f.list1(), QAccessible::Focus).empty());

    // The announcement hangs off the log and is none of its lines.
    QAccessibleInterface *log = accessible(f.list1());
    QAccessibleInterface *announcement = nullptr;
    for (const a11y::Event &s : a11y::events()) {
        if (s.role == QAccessible::Notification)
            announcement = QAccessible::accessibleInterface(s.id);
    }
    QVERIFY(announcement);
    QCOMPARE(announcement->parent(), log);
    QCOMPARE(log->indexOfChild(announcement), -1);
    QCOMPARE(log->childCount(), f.list1()->count());
}

void TestAccessibility::answerComesFirst_data()
{
    // Presses made first (counted guesses, enough of them to make the log
    // scroll), what is typed, and the key that presses 確定.
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("counted");
    QTest::newRow("first guess") << 0 << "5678" << int(Qt::Key_Space) << true;
    QTest::newRow("guess, log scrolling") << 6 << "5678" << int(Qt::Key_Return) << true;
    QTest::newRow("short entry") << 1 << "12" << int(Qt::Key_Space) << false;
    QTest::newRow("repeated digit, log scrolling") << 5 << "1123" << int(Qt::Key_Return) << false;
    QTest::newRow("empty box, log scrolling") << 5 << "" << int(Qt::Key_Space) << false;
}

void TestAccessibility::answerComesFirst()
{
    // A reader handles events in the order they come: the answer is the first
    // event a press raises, ahead of the board's new cells, the emptied box
    // and the log's scroll bar, which all still follow so that what a reader
    // keeps of them stays right.
    QFETCH(int, before);
    QFETCH(QString, digits);
    QFETCH(int, key);
    QFETCH(bool, counted);
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    for (int i = 0; i < before; ++i)
        guessByKeyboard(f, "5678", Qt::Key_Space);
    settle();
    const int top = f.list1()->verticalScrollBar()->value();
    const int rows = f.picture1()->lines().size();
    f.text1()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.text1(), digits);
    f.command1()->setFocus(Qt::TabFocusReason);
    settle();
    a11y::events().clear();
    QTest::keyClick(f.command1(), Qt::Key(key));

    const auto &events = a11y::events();
    const auto answer = std::find_if(events.begin(), events.end(), [](const a11y::Event &e) {
        return e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification;
    });
    QVERIFY(answer != events.end());
    // Before it, only the button's own pressing.
    for (auto e = events.begin(); e != answer; ++e)
        QCOMPARE(e->object.data(), static_cast<QObject *>(f.command1()));

    std::vector<a11y::Event> after(answer + 1, events.end());
    const auto about = [&after](const QObject *object, QAccessible::Event type) {
        std::vector<a11y::Event> found;
        for (const a11y::Event &e : after) {
            if (e.object == object && e.type == type)
                found.push_back(e);
        }
        return found;
    };
    // The board's new row, cell by cell.
    QStringList cells;
    for (const a11y::Event &e : after) {
        if (e.type == QAccessible::ObjectCreated && e.role == QAccessible::Cell)
            cells.append(e.name);
    }
    QCOMPARE(cells.size(), counted ? 4 : 0);
    QCOMPARE(f.picture1()->lines().size(), rows + (counted ? 1 : 0));
    // (A reader gets a cell in its spoken form, the guess digit by digit.)
    if (counted)
        QCOMPARE(cells.at(1), ui::spokenLine(digits));
    // The box: its digits taken out from the start, and no word of a
    // selection (there was none), which would make Orca 43 move its braille
    // line to the box while the focus is on 確定.
    const auto removed = about(f.text1(), QAccessible::TextRemoved);
    QCOMPARE(removed.size(), size_t(digits.isEmpty() ? 0 : 1));
    if (!digits.isEmpty()) {
        QCOMPARE(removed[0].position, 0);
        QCOMPARE(removed[0].removed, digits);
    }
    QVERIFY(about(f.text1(), QAccessible::TextSelectionChanged).empty());
    QCOMPARE(f.text1()->text(), QString());
    // The log's scroll bar, when the new line made the log scroll.
    QScrollBar *bar = f.list1()->verticalScrollBar();
    QCOMPARE(about(bar, QAccessible::ValueChanged).empty(), bar->value() == top);
    if (before >= 5)
        QVERIFY(bar->value() > top);
    // The screen is as it always was: the newest line selected and in view.
    const int last = f.list1()->count() - 1;
    QCOMPARE(f.list1()->currentRow(), last);
    const QRect line = f.list1()->visualRect(f.list1()->model()->index(last, 0));
    QVERIFY(line.top() >= 0 && line.bottom() <= f.list1()->viewport()->rect().bottom());
}

void TestAccessibility::gameEndHeardInTheBox_data()
{
    // The guesses of a game, what a reader hears after the box's own text
    // (the other lines of the last press), and how the box's text begins.
    QTest::addColumn<QStringList>("guesses");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("alsoHeard");
    const std::string secret = "1234";
    QTest::newRow("won") << QStringList{"5678", "1234"}
                         << heardLine(game::text::kWinVerdict + secret)
                         << heardLine(game::text::hintLine(4, 0));
    QStringList tenMisses;
    for (int i = 0; i < 10; ++i)
        tenMisses.append(i % 2 ? QStringLiteral("4321") : QStringLiteral("5678"));
    QTest::newRow("lost") << tenMisses << heardLine(game::text::kLossVerdict + secret)
                          << heardLine(game::text::hintLine(0, 4)) + QLatin1Char(' ')
            + heardLine(game::text::kLossTaunt);
}

void TestAccessibility::gameEndHeardInTheBox()
{
    // The press that ends a game is heard as its box: the box's text (the
    // verdict with the secret, the time) and then the other lines of the press,
    // in the box, on the voice and the braille display at once. Nothing of it
    // is announced before the box, to be cut off when the player closes the
    // box; the secret is said once.
    QFETCH(QStringList, guesses);
    QFETCH(QString, verdict);
    QFETCH(QString, alsoHeard);
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    settle();
    QString heard;
    QStringList toldBeforeBox;
    int rowsWhenOpen = -1;
    QString boxWhenOpen;
    f.onBox = [&](const ShownBox &) {
        heard = f.window->heardInBox();
        toldBeforeBox = a11y::announcements();
        rowsWhenOpen = f.picture1()->lines().size();
        boxWhenOpen = f.text1()->text();
    };
    for (const QString &guess : guesses) {
        a11y::events().clear();
        guessByKeyboard(f, qPrintable(guess), Qt::Key_Space);
        settle();
    }
    QCOMPARE(f.boxes.size(), size_t(1));
    QVERIFY(toldBeforeBox.isEmpty());
    QVERIFY(a11y::announcements().isEmpty());
    QVERIFY2(heard.startsWith(verdict + QLatin1Char(' ') + gameText(game::text::kTimeLead)),
             qPrintable(heard));
    QVERIFY2(heard.endsWith(QLatin1Char(' ') + alsoHeard), qPrintable(heard));
    QCOMPARE(heard.count(QStringLiteral("1 2 3 4")), 1);
    // The log keeps every line of the press as it is shown.
    QVERIFY(f.lastLog().endsWith(QStringLiteral("答案是1234")));
    // Behind the box the board already shows the last row; the box keeps the
    // guess until the box is closed, as it always has.
    QCOMPARE(rowsWhenOpen, int(guesses.size()));
    QCOMPARE(boxWhenOpen, guesses.last());
    QCOMPARE(f.text1()->text(), QString());
    QCOMPARE(strayFocusEvents(), QStringList());
}

void TestAccessibility::focusedLogFollowsCurrentLine()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.guess("12");
    f.guess("34");
    settle();
    LogView *log = f.list1();
    log->setFocus(Qt::TabFocusReason);
    settle();
    a11y::events().clear();

    // With the focus in the log, the reader's focus follows the current line,
    // which it reads in the plain form.
    QTest::keyClick(log, Qt::Key_Up);
    settle();
    QCOMPARE(log->currentRow(), 1);
    const auto focus = a11y::from(log, QAccessible::Focus);
    QCOMPARE(focus.size(), size_t(1));
    QCOMPARE(focus[0].child, 1);
    QCOMPARE(log->line(1), gameText(game::text::kNoGame));
    QCOMPARE(focus[0].name, heardLine(game::text::kNoGame));
    QVERIFY(a11y::announcements().isEmpty());

    // A line logged meanwhile becomes current and takes the reader's focus.
    a11y::events().clear();
    static_cast<game::GameWindow &>(*f.window).AppendLog("新的一行");
    settle();
    QCOMPARE(a11y::from(log, QAccessible::Focus).size(), size_t(1));
    QCOMPARE(a11y::from(log, QAccessible::Focus)[0].name, QStringLiteral("新的一行"));
    QVERIFY(a11y::announcements().isEmpty());
    QCOMPARE(strayFocusEvents(), QStringList());

    // 確定 pressed through its action, the keyboard staying in the log: the
    // answer is told once, as the log's new focus, not announced as well.
    a11y::events().clear();
    const int lines = log->count();
    accessible(f.command1())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(log->count(), lines + 1);
    settle();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(log));
    const auto told = a11y::from(log, QAccessible::Focus);
    QCOMPARE(told.size(), size_t(1));
    QCOMPARE(told[0].name, ui::spokenLine(log->line(log->count() - 1)));
    QCOMPARE(told[0].child, log->count() - 1);
    QVERIFY(a11y::announcements().isEmpty());
    QCOMPARE(strayFocusEvents(), QStringList());
}

void TestAccessibility::focusEventsOnlyForTheFocusedControl()
{
    // A whole lost game from the keyboard: ten guesses and the end box.
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    for (int i = 0; i < 10; ++i) {
        guessByKeyboard(f, "5678", i % 2 ? Qt::Key_Space : Qt::Key_Return);
        settle();
    }
    QCOMPARE(f.boxes.size(), size_t(1));
    QCOMPARE(f.picture1()->lines().size(), 10);
    // Nine answers announced; the tenth press is heard as its box.
    QCOMPARE(a11y::announcements().size(), 9);
    QVERIFY(f.window->heardInBox().contains(QStringLiteral("答案是 1 2 3 4")));
    QCOMPARE(strayFocusEvents(), QStringList());
}

void TestAccessibility::splashAndLogoNames()
{
    auto splash = std::make_unique<FrmSplash>([]() -> Stare1 * { return nullptr; });
    QCOMPARE(accessible(splash.get())->text(QAccessible::Name), gameText(game::text::kTitle));
    QAccessibleInterface *logo = accessible(splash->findChild<LogoBox *>("Picture1"));
    QVERIFY(logo);
    QCOMPARE(logo->role(), QAccessible::Graphic);
    // The title of assets/logo.svg.
    QCOMPARE(LogoBox::logoTitle(), QStringLiteral("猜數字"));
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("猜數字"));
}

void TestAccessibility::mascotDescriptions()
{
    Fixture f;
    QVERIFY(f.showActive());
    QLabel *mascot = f.image1();
    QAccessibleInterface *image = accessible(mascot);
    f.action("NEWGAME")->trigger();
    QCOMPARE(image->role(), QAccessible::Graphic);
    QCOMPARE(image->text(QAccessible::Name), gameText(game::text::kMascotName));
    const QString idle = image->text(QAccessible::Description);
    QVERIFY(!idle.isEmpty());

    // The win picture is described as what it shows, the loss picture too, and
    // each differently from the other pictures.
    f.guess("1234");
    const QString win = image->text(QAccessible::Description);
    QVERIFY(win.contains(gameText(game::text::kMascotName)));
    QVERIFY(win != idle);

    f.action("NEWGAME")->trigger();
    QCOMPARE(image->text(QAccessible::Description), idle);
    for (int i = 0; i < 10; ++i)
        f.guess("5678");
    const QString loss = image->text(QAccessible::Description);
    QVERIFY(loss.contains(gameText(game::text::kMascotName)));
    QVERIFY(loss != win);
    QVERIFY(loss != idle);

}

void TestAccessibility::mascotAnimationToldOncePerPicture()
{
    // The first animation of a window shows all seven frames, then the hole.
    Fixture f;
    QVERIFY(f.showActive());
    QLabel *mascot = f.image1();
    QTest::mouseClick(f.command1(), Qt::LeftButton);
    for (int tick = 0; tick < 8; ++tick)
        QMetaObject::invokeMethod(f.timer2(), "timeout");
    QVERIFY(!f.timer2()->isActive());

    QStringList told;
    for (const a11y::Event &s : a11y::from(mascot, QAccessible::DescriptionChanged))
        told.append(s.description);
    QCOMPARE(told.size(), 3);
    const QString climbing = told[0];
    QVERIFY(!climbing.isEmpty());
    // Frame 6 is the win picture, and is told as such.
    f.action("NEWGAME")->trigger();
    const QString idle = accessible(mascot)->text(QAccessible::Description);
    f.guess("1234");
    QCOMPARE(told[1], accessible(mascot)->text(QAccessible::Description));
    QCOMPARE(told[2], idle);
    QVERIFY(climbing != told[1] && climbing != idle);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
