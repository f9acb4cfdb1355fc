// Reviewing the history board from the keyboard: the keys that move the
// current cell, what a screen reader is told of it (a focus event naming the
// cell, as Qt's item views raise it), the focus frame a sighted player sees,
// and what new rows, a new game, Tab and the mouse do to the current cell.

#include "a11yrecorder.h"
#include "historyboard.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

const char *const kGuesses[] = {"5678", "1243", "9012", "1235", "4321",
                                "5678", "1243", "9012", "1235", "4321"};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A main window with its board, shown, and ways to play into it.
struct Board : Fixture {
    HistoryBoard *board = get<HistoryBoard>("Picture1");

    // Shows the window and plays the first `rows` guesses of kGuesses.
    bool showAndPlay(int rows)
    {
        if (!showActive())
            return false;
        action("NEWGAME")->trigger();
        for (int i = 0; i < rows; ++i)
            guess(kGuesses[i]);
        return true;
    }
    // Brings the focus to the board from the entry box by Shift+Tab, as a
    // keyboard player does, and lets the board tell readers where it is.
    void review()
    {
        text1()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(text1(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }
    bool showAndReview(int rows)
    {
        if (!showAndPlay(rows))
            return false;
        review();
        return true;
    }
};

// Focus events that name a cell of the board.
std::vector<a11y::Event> cellFocusEvents(const HistoryBoard *board)
{
    std::vector<a11y::Event> out;
    for (const a11y::Event &s : a11y::from(board, QAccessible::Focus)) {
        if (s.child >= 0)
            out.push_back(s);
    }
    return out;
}

QImage image(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel in which the images differ.
QRect difference(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A rectangle of the board in the pixels of its grabbed image.
QRect devicePixels(const QWidget *widget, const QRect &rect)
{
    const qreal dpr = widget->devicePixelRatioF();
    return QRectF(rect.topLeft() * dpr, rect.size() * dpr).toAlignedRect();
}

} // namespace

class TestBoardReview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void keys_data();
    void keys();
    void newRowKeepsCurrentCell();
    void newGameWhileFocused();
    void focusFrameOnlyWhileFocused();
    void clickChoosesNoCell();
    void tabStillLeavesTheBoard();
};

void TestBoardReview::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestBoardReview::init()
{
    a11y::events().clear();
}

void TestBoardReview::keys_data()
{
    QTest::addColumn<int>("rows");
    // Keys pressed after Shift+Tab has brought the focus to the board, each a
    // key combined with its modifiers.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("header");
    // Focus events naming a cell: one for each key that moved the current cell.
    QTest::addColumn<int>("cellEvents");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;
    const int up = Qt::Key_Up, down = Qt::Key_Down, left = Qt::Key_Left, right = Qt::Key_Right;
    const int home = Qt::Key_Home, end = Qt::Key_End;
    const int pageUp = Qt::Key_PageUp, pageDown = Qt::Key_PageDown;
    using Keys = QList<int>;

    QTest::newRow("10 rows: focus comes to the first cell") << 10 << Keys{} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("10 rows: Down") << 10 << Keys{down} << 1 << 0 << "2" << "次數" << 1;
    QTest::newRow("10 rows: Down three times") << 10 << Keys{down, down, down} << 3 << 0 << "4" << "次數" << 3;
    QTest::newRow("10 rows: Up at the top") << 10 << Keys{up} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("10 rows: Down, Up") << 10 << Keys{down, up} << 0 << 0 << "1" << "次數" << 2;
    QTest::newRow("10 rows: End") << 10 << Keys{end} << 9 << 0 << "10" << "次數" << 1;
    QTest::newRow("10 rows: End, Down at the bottom") << 10 << Keys{end, down} << 9 << 0 << "10" << "次數" << 1;
    QTest::newRow("10 rows: End, Home") << 10 << Keys{end, home} << 0 << 0 << "1" << "次數" << 2;
    QTest::newRow("10 rows: Ctrl+End") << 10 << Keys{ctrl | end} << 9 << 3 << "4" << "B" << 1;
    QTest::newRow("10 rows: Ctrl+End, Ctrl+Home") << 10 << Keys{ctrl | end, ctrl | home} << 0 << 0 << "1" << "次數" << 2;
    QTest::newRow("10 rows: Home keeps the column") << 10 << Keys{right, down, down, home} << 0 << 1 << "5 6 7 8" << "號碼" << 4;
    QTest::newRow("10 rows: End keeps the column") << 10 << Keys{right, right, end} << 9 << 2 << "0" << "A" << 3;
    QTest::newRow("10 rows: Page Down") << 10 << Keys{pageDown} << 9 << 0 << "10" << "次數" << 1;
    QTest::newRow("10 rows: Page Down, Page Up") << 10 << Keys{pageDown, pageUp} << 0 << 0 << "1" << "次數" << 2;
    QTest::newRow("10 rows: Right") << 10 << Keys{right} << 0 << 1 << "5 6 7 8" << "號碼" << 1;
    QTest::newRow("10 rows: Right past the last column") << 10 << Keys{right, right, right, right, right} << 0 << 3 << "0" << "B" << 3;
    QTest::newRow("10 rows: Left at the first column") << 10 << Keys{left} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("10 rows: Down, Right, Right on row 2") << 10 << Keys{down, right, right} << 1 << 2 << "2" << "A" << 3;
    QTest::newRow("10 rows: keypad Down") << 10 << Keys{keypad | down} << 1 << 0 << "2" << "次數" << 1;
    QTest::newRow("10 rows: Shift+Down is no review key") << 10 << Keys{shift | down} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("10 rows: Ctrl+Down is no review key") << 10 << Keys{ctrl | down} << 0 << 0 << "1" << "次數" << 0;

    QTest::newRow("1 row: focus comes to the first cell") << 1 << Keys{} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("1 row: Down") << 1 << Keys{down} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("1 row: End") << 1 << Keys{end} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("1 row: Page Up") << 1 << Keys{pageUp} << 0 << 0 << "1" << "次數" << 0;
    QTest::newRow("1 row: Right") << 1 << Keys{right} << 0 << 1 << "5 6 7 8" << "號碼" << 1;
    QTest::newRow("1 row: Ctrl+End") << 1 << Keys{ctrl | end} << 0 << 3 << "0" << "B" << 1;

    QTest::newRow("empty: no current cell") << 0 << Keys{} << -1 << -1 << "" << "" << 0;
    QTest::newRow("empty: Down") << 0 << Keys{down} << -1 << -1 << "" << "" << 0;
    QTest::newRow("empty: End") << 0 << Keys{end} << -1 << -1 << "" << "" << 0;
    QTest::newRow("empty: Right") << 0 << Keys{right} << -1 << -1 << "" << "" << 0;
    QTest::newRow("empty: Ctrl+Home") << 0 << Keys{ctrl | home} << -1 << -1 << "" << "" << 0;
}

void TestBoardReview::keys()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, header);
    QFETCH(int, cellEvents);

    Board f;
    QVERIFY(f.showAndReview(rows));
    HistoryBoard *board = f.board;
    QCOMPARE(QApplication::focusWidget(), board);
    a11y::events().clear();

    for (int combined : std::as_const(keys)) {
        const QKeyCombination key = QKeyCombination::fromCombined(combined);
        QTest::keyClick(board, key.key(), key.keyboardModifiers());
    }
    QCOMPARE(QApplication::focusWidget(), board);
    QCOMPARE(board->currentRow(), row);
    QCOMPARE(board->currentColumn(), column);

    QAccessibleInterface *table = accessible(board);
    const auto events = cellFocusEvents(board);
    QCOMPARE(int(events.size()), cellEvents);
    if (row < 0) {
        // No cell to name: the reader's focus stays on the table.
        QCOMPARE(table->focusChild(), table);
        return;
    }

    // What the reader finds as the focus: the current cell, its value, its
    // position and its column's header.
    QAccessibleInterface *cell = table->focusChild();
    QVERIFY(cell);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QVERIFY(cell->state().focused);
    QAccessibleTableCellInterface *position = cell->tableCellInterface();
    QCOMPARE(position->rowIndex(), row);
    QCOMPARE(position->columnIndex(), column);
    QCOMPARE(position->columnHeaderCells().size(), 1);
    QCOMPARE(position->columnHeaderCells()[0]->text(QAccessible::Name), header);
    QCOMPARE(table->tableInterface()->rowCount(), rows);

    // Each move told the reader of the cell it landed on; the last is this one.
    if (cellEvents > 0) {
        const a11y::Event &last = events.back();
        QCOMPARE(last.child, table->indexOfChild(cell));
        QCOMPARE(last.id, QAccessible::uniqueId(cell));
        QCOMPARE(last.role, QAccessible::Cell);
        QCOMPARE(last.name, text);
    }
    // No cell but the current one claims the focus.
    for (int i = 0; i < table->childCount(); ++i) {
        if (table->child(i) != cell)
            QVERIFY2(!table->child(i)->state().focused, qPrintable(QString::number(i)));
    }
}

void TestBoardReview::newRowKeepsCurrentCell()
{
    Board f;
    QVERIFY(f.showAndReview(3));
    HistoryBoard *board = f.board;
    QTest::keyClick(board, Qt::Key_Down);
    QTest::keyClick(board, Qt::Key_Right);
    QCOMPARE(board->currentRow(), 1);
    QCOMPARE(board->currentColumn(), 1);
    const QRect frameRow = devicePixels(board, board->lineRect(1));
    const QImage before = image(board).copy(frameRow);
    a11y::events().clear();

    // A row printed while the board has the focus.
    static_cast<game::GameWindow &>(*f.window).printPicture1({"4", "4321", "0", "4"});
    QCOMPARE(board->rowCount(), 4);
    QCOMPARE(board->currentRow(), 1);
    QCOMPARE(board->currentColumn(), 1);
    QVERIFY(cellFocusEvents(board).empty());
    QVERIFY(a11y::from(board, QAccessible::Focus).empty());
    QCOMPARE(accessible(board)->focusChild()->text(QAccessible::Name), QStringLiteral("1 2 4 3"));
    // The frame stays where it was drawn.
    QCOMPARE(image(board).copy(frameRow), before);

    // The new row is there to move to.
    QTest::keyClick(board, Qt::Key_End);
    QCOMPARE(board->currentRow(), 3);
    QCOMPARE(accessible(board)->focusChild()->text(QAccessible::Name), QStringLiteral("4 3 2 1"));
}

void TestBoardReview::newGameWhileFocused()
{
    Board f;
    QVERIFY(f.showAndReview(3));
    HistoryBoard *board = f.board;
    QTest::keyClick(board, Qt::Key_End);
    QCOMPARE(board->currentRow(), 2);
    a11y::events().clear();

    // The game clears the board while it keeps the focus.
    static_cast<game::GameWindow &>(*f.window).clearPicture1();
    QCOMPARE(board->rowCount(), 0);
    QCOMPARE(board->currentRow(), -1);
    QCOMPARE(board->currentColumn(), -1);
    // The reader's focus, which was on a cell now gone, is put back on the board.
    const auto focus = a11y::from(board, QAccessible::Focus);
    QCOMPARE(focus.size(), size_t(1));
    QCOMPARE(focus[0].child, -1);
    QCOMPARE(focus[0].role, QAccessible::Table);
    QCOMPARE(accessible(board)->focusChild(), accessible(board));

    // Rows of the next game get no current cell by themselves; a key makes the
    // first one current.
    static_cast<game::GameWindow &>(*f.window).printPicture1({"1", "5678", "0", "0"});
    QCOMPARE(board->currentRow(), -1);
    QTest::keyClick(board, Qt::Key_Down);
    QCOMPARE(board->currentRow(), 0);
    QCOMPARE(board->currentColumn(), 0);
}

void TestBoardReview::focusFrameOnlyWhileFocused()
{
    Board f;
    QVERIFY(f.showAndPlay(3));
    HistoryBoard *board = f.board;
    QVERIFY(!board->hasFocus());
    const QImage unfocused = image(board);

    f.review();
    for (int step = 0; step < 2; ++step) {
        // First the cell Right of the first one, then the one below it.
        QTest::keyClick(board, step == 0 ? Qt::Key_Right : Qt::Key_Down);
        const int row = board->currentRow();
        const QString where = QStringLiteral("row %1").arg(row);
        const QRect frame = difference(unfocused, image(board));
        QVERIFY2(!frame.isEmpty(), qPrintable(where));
        // Around the value, on its row, clear of the values beside it.
        const QRect cell = devicePixels(board, board->cellRect(row, 1));
        const QRect band = devicePixels(board, board->lineRect(row));
        QVERIFY2(frame.left() <= cell.left() && frame.right() >= cell.right(), qPrintable(where));
        QVERIFY2(frame.top() >= band.top() - 1 && frame.bottom() <= band.bottom() + 1,
                 qPrintable(where));
        QVERIFY2(frame.left() > devicePixels(board, board->cellRect(row, 0)).right(),
                 qPrintable(where));
        QVERIFY2(frame.right() < devicePixels(board, board->cellRect(row, 2)).left(),
                 qPrintable(where));
    }

    // The focus leaves: the board looks as it did before it had it.
    QTest::keyClick(board, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.text1());
    QCOMPARE(image(board), unfocused);
}

void TestBoardReview::clickChoosesNoCell()
{
    Board f;
    QVERIFY(f.showAndPlay(3));
    HistoryBoard *board = f.board;
    const QImage unfocused = image(board);

    // A mouse player's click gives the board the focus and nothing else to see.
    QTest::mouseClick(board, Qt::LeftButton, {}, board->cellRect(1, 1).center());
    QCOMPARE(QApplication::focusWidget(), board);
    QCOMPARE(board->currentRow(), -1);
    QCOMPARE(image(board), unfocused);
    QVERIFY(cellFocusEvents(board).empty());

    // A key then starts the review at the first cell.
    QTest::keyClick(board, Qt::Key_Down);
    QCOMPARE(board->currentRow(), 0);
    QCOMPARE(board->currentColumn(), 0);
    QVERIFY(image(board) != unfocused);
}

void TestBoardReview::tabStillLeavesTheBoard()
{
    Board f;
    QVERIFY(f.showAndReview(3));
    HistoryBoard *board = f.board;
    QTest::keyClick(board, Qt::Key_Down);
    QTest::keyClick(board, Qt::Key_Right);

    // Tab goes on to the entry box, as it does from a board without rows.
    QTest::keyClick(board, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.text1());
    QCOMPARE(board->currentRow(), 1);

    // Back on the board, the reader first hears the table, then the cell the
    // review left current.
    a11y::events().clear();
    QTest::keyClick(f.text1(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), board);
    QCoreApplication::processEvents();
    const auto focus = a11y::from(board, QAccessible::Focus);
    QCOMPARE(focus.size(), size_t(2));
    QCOMPARE(focus[0].role, QAccessible::Table);
    QCOMPARE(focus[0].child, -1);
    QCOMPARE(focus[1].role, QAccessible::Cell);
    QCOMPARE(focus[1].child, 1 * HistoryBoard::kColumns + 1);
    QCOMPARE(focus[1].name, QStringLiteral("1 2 4 3"));
    QCOMPARE(board->currentRow(), 1);
    QCOMPARE(board->currentColumn(), 1);
    QCOMPARE(accessible(board)->focusChild()->text(QAccessible::Name), QStringLiteral("1 2 4 3"));
}

QTEST_MAIN(TestBoardReview)
#include "tst_boardreview.moc"
