// The message log: the newest line selected and in view at any length, lines laid
// out and painted in rows, selection and scrolling by mouse and keyboard, the
// accessible list, and an append that costs the same on a long log as on a short one.

#include "accessibility/spoken.h"
#include "uitestsupport.h"
#include "logview.h"
#include "stare1.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// A log of the main window's size, shown, with the game's first line in it.
struct Log {
    QWidget window;
    LogView *view = new LogView(&window);

    Log()
    {
        window.resize(452, 286);
        view->setGeometry(240, 8, 209, 88);
        view->addLine(gameText(game::text::kStartLog));
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    void fill(int lines)
    {
        for (int i = view->count(); i < lines; ++i)
            view->appendLine(gameText(game::text::hintLine(i % 5, 0)));
    }
    QModelIndex index(int row) const { return view->model()->index(row, 0); }
    // The whole height of the line is in view (a line wider than the view is
    // read by scrolling sideways).
    bool wholeInView(int row) const
    {
        const QRect line = view->visualRect(index(row));
        return line.top() >= 0 && line.bottom() <= view->viewport()->rect().bottom();
    }
};

// Rows of the image that hold at least one pixel of the colour, or of a shade
// close to it (a style may shade the selection).
QList<int> rowsWith(const QImage &image, const QColor &colour)
{
    const auto near = [&colour](const QColor &c) {
        return std::abs(c.red() - colour.red()) <= 12 && std::abs(c.green() - colour.green()) <= 12
            && std::abs(c.blue() - colour.blue()) <= 12;
    };
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y))) {
                rows.append(y);
                break;
            }
    return rows;
}

// Rows of the image that hold at least one pixel clearly darker than the
// background: the strokes of text. Anti-aliased strokes need not reach the text
// colour itself: in the players' locale (zh_TW) the default font is a thin Ming
// face whose strokes at this size are all shades of grey.
QList<int> rowsWithInk(const QImage &image, const QColor &background)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < background.lightness() - 64) {
                rows.append(y);
                break;
            }
    return rows;
}

} // namespace

class TestLogView : public QObject {
    Q_OBJECT

private slots:
    void newestLineSelectedAndInView_data();
    void newestLineSelectedAndInView();
    void selectionIsPaintedOnItsRow();
    void clickSelectsTheLineUnderIt();
    void keysMoveTheCurrentLine_data();
    void keysMoveTheCurrentLine();
    void longLinesScrollSideways();
    void accessibleListHasOneItemPerLine();
    void appendCostsTheSameOnALongLog();
};

void TestLogView::newestLineSelectedAndInView_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("two") << 2;
    QTest::newRow("a screenful and one") << 7;
    // Past the largest 16-bit count: the newest line is still the one selected.
    QTest::newRow("33,000") << 33000;
}

void TestLogView::newestLineSelectedAndInView()
{
    QFETCH(int, lines);
    Log log;
    QVERIFY(log.show());
    log.fill(lines);
    QCOMPARE(log.view->count(), lines);
    QCOMPARE(log.view->currentRow(), lines - 1);
    const QModelIndexList selected = log.view->selectionModel()->selectedIndexes();
    QCOMPARE(selected, QModelIndexList({log.index(lines - 1)}));
    QVERIFY(log.wholeInView(lines - 1));
    if (lines > 7)
        QVERIFY(!log.wholeInView(0));
    // Lines lie one below the other, each as high as the first.
    const QRect last = log.view->visualRect(log.index(lines - 1));
    const QRect before = log.view->visualRect(log.index(lines - 2));
    QCOMPARE(last.top() - before.top(), last.height());
    QCOMPARE(log.view->indexAt(last.center()), log.index(lines - 1));
    QCOMPARE(log.view->line(0), gameText(game::text::kStartLog));
}

void TestLogView::selectionIsPaintedOnItsRow()
{
    Log log;
    QVERIFY(log.show());
    log.fill(12);
    QCoreApplication::processEvents();
    const QColor highlight = log.view->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage image = log.view->viewport()->grab().toImage();
    const QRect selected = log.view->visualRect(log.index(11));
    const QList<int> painted = rowsWith(image, highlight);
    QVERIFY(!painted.isEmpty());
    QCOMPARE(painted.first(), selected.top());
    QCOMPARE(painted.last(), selected.bottom());
    // Text is drawn on every line in view, the selected one aside.
    const QColor base = log.view->palette().color(QPalette::Active, QPalette::Base);
    const QList<int> inked = rowsWithInk(image, base);
    int linesInView = 0;
    for (int row = 0; row < 11; ++row) {
        const QRect line = log.view->visualRect(log.index(row));
        if (line.top() < 0 || line.bottom() > image.height() - 1)
            continue;
        ++linesInView;
        QVERIFY2(std::any_of(inked.cbegin(), inked.cend(),
                             [&line](int y) { return y >= line.top() && y <= line.bottom(); }),
                 qPrintable(QStringLiteral("no text on line %1").arg(row)));
    }
    QVERIFY(linesInView > 0);
}

void TestLogView::clickSelectsTheLineUnderIt()
{
    Log log;
    QVERIFY(log.show());
    log.fill(12);
    const QRect line9 = log.view->visualRect(log.index(9));
    QTest::mouseClick(log.view->viewport(), Qt::LeftButton, {}, line9.center());
    QCOMPARE(log.view->currentRow(), 9);
    QCOMPARE(log.view->selectionModel()->selectedIndexes(), QModelIndexList({log.index(9)}));
    QCOMPARE(log.view->count(), 12);

    // Below the last line there is nothing to select.
    Log shortLog;
    QVERIFY(shortLog.show());
    shortLog.fill(2);
    QTest::mouseClick(shortLog.view->viewport(), Qt::LeftButton, {},
                      QPoint(10, shortLog.view->viewport()->height() - 2));
    QCOMPARE(shortLog.view->currentRow(), 1);
}

void TestLogView::keysMoveTheCurrentLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("up") << int(Qt::Key_Up) << 20 << 19;
    QTest::newRow("up at the top") << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << 20 << 21;
    QTest::newRow("down at the end") << int(Qt::Key_Down) << 39 << 39;
    QTest::newRow("home") << int(Qt::Key_Home) << 20 << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 20 << 39;
    QTest::newRow("page up near the top") << int(Qt::Key_PageUp) << 2 << 0;
    QTest::newRow("page down near the end") << int(Qt::Key_PageDown) << 38 << 39;
    QTest::newRow("left keeps the line") << int(Qt::Key_Left) << 20 << 20;
}

void TestLogView::keysMoveTheCurrentLine()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    Log log;
    QVERIFY(log.show());
    log.fill(40);
    log.view->setFocus();
    log.view->setCurrentIndex(log.index(from));
    QTest::keyClick(log.view, Qt::Key(key));
    QCOMPARE(log.view->currentRow(), to);
    QCOMPARE(log.view->selectionModel()->selectedIndexes(), QModelIndexList({log.index(to)}));
    QVERIFY(log.wholeInView(to));
}

void TestLogView::longLinesScrollSideways()
{
    Log log;
    QVERIFY(log.show());
    log.fill(3);
    QScrollBar *sideways = log.view->horizontalScrollBar();
    const int before = sideways->maximum();
    const QString wide = QStringLiteral(" 提示: > ") + QString(60, QLatin1Char('8'));
    log.view->appendLine(wide);
    log.fill(6);
    const int wideWidth = log.view->fontMetrics().horizontalAdvance(wide);
    QVERIFY(sideways->maximum() > before);
    QVERIFY(sideways->maximum() + log.view->viewport()->width() >= wideWidth);
    // Scrolled all the way, the end of the wide line is in view, and every line
    // still spans the view.
    sideways->setValue(sideways->maximum());
    const QRect line = log.view->visualRect(log.index(3));
    QVERIFY(line.left() < 0);
    QVERIFY(line.right() >= log.view->viewport()->width() - 1);
    QVERIFY(line.left() + wideWidth <= log.view->viewport()->width());
    QCOMPARE(log.view->visualRect(log.index(5)).left(), line.left());
}

void TestLogView::accessibleListHasOneItemPerLine()
{
    Log log;
    QVERIFY(log.show());
    log.fill(5);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(log.view);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 5);
    for (int row = 0; row < 5; ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        // The line in the plain form a reader gets (tst_logaccessible).
        QCOMPARE(item->text(QAccessible::Name), ui::spokenLine(log.view->line(row)));
    }
    QVERIFY(list->child(4)->state().selected);
    QVERIFY(!list->child(3)->state().selected);
    QVERIFY(list->tableInterface());
    QCOMPARE(list->tableInterface()->selectedCellCount(), 1);
}

void TestLogView::appendCostsTheSameOnALongLog()
{
    // What the player pays for an OK press: the line added through the game's
    // window operation and the window repainted. A batch at 20,000 lines may not
    // cost more than three times a batch at a dozen; a log that lays out or
    // measures every line again costs hundreds of times more there.
    FakeRandom random{secret1234()};
    FakeClock clock;
    Stare1 window(&random, &clock, [](QWidget *, const QString &, const QString &,
                                      game::MessageStyle) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *view = window.findChild<LogView *>(QStringLiteral("List1"));
    QVERIFY(view);
    game::GameWindow &ops = window;

    const auto bestBatch = [&] {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int batch = 0; batch < 5; ++batch) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 40; ++i) {
                ops.AppendLog(game::text::hintLine(1, 2));
                QCoreApplication::processEvents();
            }
            best = std::min(best, timer.nsecsElapsed());
        }
        return best;
    };

    const qint64 shortLog = bestBatch();
    while (view->count() < 20000)
        ops.AppendLog(game::text::kTooShort);
    QCoreApplication::processEvents();
    const qint64 longLog = bestBatch();
    QVERIFY2(longLog <= 3 * shortLog,
             qPrintable(QStringLiteral("a batch costs %1 us at 12 lines and %2 us at 20,000")
                            .arg(shortLog / 1000)
                            .arg(longLog / 1000)));
    QCOMPARE(view->currentRow(), view->count() - 1);
}

QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
