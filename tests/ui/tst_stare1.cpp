// The main window: its controls at creation, the window operations on them, and
// whole games played through the menu, the entry box and the OK button.

#include "entrybox.h"
#include "logview.h"
#include "mascot.h"
#include "messagebox.h"
#include "printarea.h"
#include "pinnedtexts.h"
#include "stare1fixture.h"

#include <QAction>
#include <QBackingStore>
#include <QPaintEvent>
#include <QLabel>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Loads the picture's file through QPixmap and converts it to a QImage, so an unreadable file
// gives a null image rather than an error.
QImage pictureImage(game::Picture picture)
{
    return QPixmap(ui::picturePath(picture)).toImage();
}

// True only when the picture loaded and Image1's pixmap matches it pixel for pixel; the null check
// matters because Image1 starts with no pixmap, and two null images would otherwise compare equal.
bool shows(QLabel *image1, game::Picture picture)
{
    const QImage expected = pictureImage(picture);
    return !expected.isNull() && image1->pixmap().toImage() == expected;
}

// Pixels of the colour in the rows [top, bottom) of the image.
int countColour(const QImage &image, const QColor &colour, int top, int bottom, int left = 0)
{
    int n = 0;
    // Rows at or past the image's height are skipped, so a bottom beyond the grab does no harm;
    // columns run from left to the right edge, and rgb() leaves alpha out of the match, e.g. top
    // 0, bottom 3, left 2 on a 5-pixel-wide image checks 3 rows of 3 columns, 9 pixels.
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = left; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// Expected text of the About box with its CR LF breaks kept as they are; about() splits it on them
// into six lines.
const QString kAboutText = QStringLiteral(
    "安ㄚ~~感謝你玩這遊戲~~這\r\n是我一時無聊所寫的~~雖然\r\n不是說很好~~但就請你包含\r\n"
    "涵一下了~~\r\n \r\n作者 : 猜數字遊戲開發團隊");

} // namespace

// QTest runs the private slots in their declared order, and each slot with a matching _data slot
// runs once per row that slot adds.
class TestStare1 : public QObject {
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void clientAreaPlacement();
    void contentsAtCreation();
    void fonts_data();
    void fonts();
    void colours();
    void overlapsShowControlsAboveLabels();
    void focusOrder();
    void menus();
    void appendLogSelectsNewestLine();
    void printAreasPrintLineByLine();
    void boardRepaintsOnlyTheNewRow();
    void clockLineStartsAtTabStop();
    void winningGame();
    void losingGame();
    void enterInBoxDoesNotPressOk();
    void okPressesDoNotRestartTimers();
    void animationFrames();
    void animationEndsOnItsOwn();
    void about();
    void defaultMessageBox_data();
    void defaultMessageBox();
    void exitClosesAtOnce_data();
    void exitClosesAtOnce();
};

// Rectangles are in central-widget coordinates, and some overlap: Label1 (y 8 to 40) with Picture1
// from y 32, Label3 (x 176 to 272) with Picture3 at x 272, and Image1 (x 168 to 240) with List1 at
// x 240.
void TestStare1::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Label1") << "Label1" << QRect(0, 8, 161, 33);
    QTest::newRow("Picture1") << "Picture1" << QRect(0, 32, 161, 253);
    QTest::newRow("Image1") << "Image1" << QRect(168, 8, 73, 89);
    QTest::newRow("List1") << "List1" << QRect(240, 8, 209, 88);
    QTest::newRow("Text1") << "Text1" << QRect(184, 120, 153, 27);
    QTest::newRow("Command1") << "Command1" << QRect(184, 176, 137, 33);
    QTest::newRow("Label3") << "Label3" << QRect(176, 256, 97, 25);
    QTest::newRow("Picture3") << "Picture3" << QRect(272, 256, 145, 25);
}

void TestStare1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Fixture f;
    QVERIFY(f.showActive());
    auto *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    // Each control sits directly on the central widget, so its geometry is in client coordinates.
    QCOMPARE(control->parentWidget(), f.window->centralWidget());
    QCOMPARE(control->geometry(), rect);

    // Resizing or maximizing moves nothing.
    f.window->resize(900, 700);
    // The resize goes through the window system, so wait until it has landed before checking the
    // control; the smaller size is below the 452 x 286 client area, so positions must hold even
    // when controls are cut off.
    QTRY_COMPARE(f.window->size(), QSize(900, 700));
    QCOMPARE(control->geometry(), rect);
    f.window->resize(200, 100);
    QTRY_COMPARE(f.window->size(), QSize(200, 100));
    QCOMPARE(control->geometry(), rect);
}

void TestStare1::clientAreaPlacement()
{
    Fixture f;
    QVERIFY(f.showActive());
    QWidget *client = f.window->centralWidget();
    QCOMPARE(client->size(), QSize(452, 286));
    // mapToGlobal checks the client origin's absolute screen position, which depends on where the
    // window lands and on the frame and menu bar above it.
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(104, 142));
    QVERIFY(f.window->menuBar()->isVisible());
    // bottom() is inclusive, so the client area starts on the row right after the menu bar's last
    // pixel.
    QCOMPARE(f.window->menuBar()->geometry().bottom() + 1, client->y());
    QVERIFY(f.window->windowFlags() & Qt::WindowMinMaxButtonsHint);
}

void TestStare1::contentsAtCreation()
{
    Fixture f;
    QCOMPARE(f.window->objectName(), QStringLiteral("stare1"));
    QCOMPARE(f.window->windowTitle(), gameText(game::text::kTitle));
    QVERIFY(f.window->windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(f.window->windowIcon().availableSizes().contains(QSize(16, 16)));
    QCOMPARE(f.get<QLabel>("Label1")->text(), gameText(game::text::kBoardCaption));
    QCOMPARE(f.get<QLabel>("Label3")->text(), gameText(game::text::kClockCaption));
    QCOMPARE(f.command1()->text(), gameText(game::text::kOk));

    // A fresh log holds only the start line, with no current row and nothing selected.
    QCOMPARE(f.list1()->count(), 1);
    QCOMPARE(f.list1()->line(0), gameText(game::text::kStartLog));
    QCOMPARE(f.list1()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(f.list1()->currentRow(), -1);
    QVERIFY(f.list1()->selectionModel()->selectedIndexes().isEmpty());

    QVERIFY(f.text1()->text().isEmpty());
    // Four characters, the length of a guess such as 1234; shorter input is rejected with
    // kTooShort in winningGame.
    QCOMPARE(f.text1()->maxLength(), 4);
    QVERIFY(f.picture1()->lines().isEmpty());
    QVERIFY(f.picture3()->lines().isEmpty());
    QVERIFY(f.image1()->pixmap().isNull());

    // Both timers exist but stay stopped until a game or an OK press starts them: Timer1 drives
    // the clock in Picture3 once a second, Timer2 the mascot frames every 300 ms.
    QVERIFY(!f.timer1()->isActive());
    QVERIFY(!f.timer2()->isActive());
    QCOMPARE(f.timer1()->interval(), 1000);
    QCOMPARE(f.timer2()->interval(), 300);

    // Form_Load has run: no game yet.
    for (const std::string &slot : f.state().Slots)
        QCOMPARE(QString::fromStdString(slot), QStringLiteral("0"));
    QCOMPARE(f.state().Answer, 0);
}

void TestStare1::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("Label1") << "Label1" << 12.0 << true << true;
    QTest::newRow("Label3") << "Label3" << 15.75 << true << true;
    QTest::newRow("Picture1") << "Picture1" << 14.25 << false << false;
    QTest::newRow("Picture3") << "Picture3" << 14.25 << true << false;
    QTest::newRow("Text1") << "Text1" << 14.25 << true << false;
    QTest::newRow("Command1") << "Command1" << 15.75 << true << false;
}

void TestStare1::fonts()
{
    QFETCH(QString, name);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    Fixture f;
    // Every row asks for a family chain that starts with whichever Ming family the helper finds
    // installed, and "AR PL UMing TW" must appear somewhere in that chain.
    const QFont font = f.window->findChild<QWidget *>(name)->font();
    QCOMPARE(font.families().value(0), firstInstalledMingFamily());
    QVERIFY(font.families().contains(QStringLiteral("AR PL UMing TW")));
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.weight(), bold ? QFont::Bold : QFont::Normal);
    QCOMPARE(font.italic(), italic);
    // One of the asked-for families draws the text ("Nimbus Roman [urw]" names
    // its foundry too).
    const QString drawn = QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0);
    // Fails with the drawn family's name when the font engine matched a family outside the chain.
    QVERIFY2(font.families().contains(drawn), qPrintable(drawn));
}

void TestStare1::colours()
{
    Fixture f;
    QVERIFY(f.showActive());
    // The grab is of the central widget, so these are client coordinates: (200, 240) falls between
    // Command1 (ending at y 208) and Label3 (from y 256); (100, 30) is inside Label1 right of its
    // text and above Picture1 at y 32; (271, 257) is Label3's last column, just left of Picture3.
    const QImage client = f.window->centralWidget()->grab().toImage();
    // Empty client area, and the labels' free space right of their text.
    QCOMPARE(client.pixelColor(200, 240), QColor(255, 192, 128));
    QCOMPARE(client.pixelColor(100, 30), QColor(255, 128, 0));
    QCOMPARE(client.pixelColor(271, 257), QColor(255, 128, 0));

    const QImage clock = f.picture3()->grab().toImage();
    const QRect inside = f.picture3()->contentsRect();
    // The centre of Picture3's contents is its black background; its dark red text colour is the
    // one clockLineStartsAtTabStop counts.
    QCOMPARE(clock.pixelColor(inside.center()), QColor(0, 0, 0));
    QCOMPARE(f.picture3()->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // The history board keeps the toolkit's colours, not the window's orange.
    const QImage board = f.picture1()->grab().toImage();
    QCOMPARE(board.pixelColor(f.picture1()->contentsRect().center()),
             QApplication::palette().color(QPalette::Window));
    QCOMPARE(f.get<QLabel>("Label1")->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::WindowText));
}

void TestStare1::overlapsShowControlsAboveLabels()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.window->setImage1(game::Picture::Fool02_6);
    // An 80 x 80 frame grows Image1 from 73 x 89, so from x 168 it reaches x 247 and runs into
    // List1 at x 240.
    QCOMPARE(f.image1()->size(), QSize(80, 80));
    QWidget *client = f.window->centralWidget();
    const QImage all = client->grab().toImage();

    // Bottom of Label1 under Picture1, right edge of Label3 under Picture3, right
    // edge of the mascot under List1: each point shows the upper control.
    const struct {
        const char *upper;
        QPoint at;
    } overlaps[] = {{"Picture1", QPoint(80, 37)},
                    {"Picture3", QPoint(272, 262)},
                    {"List1", QPoint(245, 60)}};
    // Compares the composed pixel with the same point in the upper control's own grab, e.g. (80,
    // 37) maps to (80, 5) in Picture1; had the label been painted on top, the two would differ.
    for (const auto &o : overlaps) {
        auto *upper = f.window->findChild<QWidget *>(QLatin1String(o.upper));
        const QImage own = upper->grab().toImage();
        QCOMPARE(all.pixelColor(o.at), own.pixelColor(upper->mapFrom(client, o.at)));
    }
}

void TestStare1::focusOrder()
{
    Fixture f;
    QVERIFY(f.showActive());
    // On first show, focus starts on Picture1 rather than on the entry box.
    QCOMPARE(QApplication::focusWidget(), f.picture1());

    // Tab runs Text1, Command1, Picture3, List1 and Picture1, then wraps back to Text1, which
    // shows the chain is closed; one Backtab from Text1 must then land on Picture1.
    const char *order[] = {"Text1", "Command1", "Picture3", "List1", "Picture1", "Text1"};
    for (const char *name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(name));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), f.picture1());

    // The labels and the mascot never take focus, so Tab passes over them.
    for (const char *name : {"Label1", "Label3", "Image1"})
        QCOMPARE(f.window->findChild<QWidget *>(QLatin1String(name))->focusPolicy(),
                 Qt::NoFocus);
}

void TestStare1::menus()
{
    Fixture f;
    const QList<QAction *> bar = f.window->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), gameText(game::text::kGameMenu));
    QCOMPARE(bar[0]->menu()->objectName(), QStringLiteral("GAME"));
    QCOMPARE(bar[1]->text(), gameText(game::text::kHelpMenu));
    QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("SAY"));

    const QList<QAction *> game = bar[0]->menu()->actions();
    QCOMPARE(game.size(), 2);
    QCOMPARE(game[0]->objectName(), QStringLiteral("NEWGAME"));
    QCOMPARE(game[0]->text(), gameText(game::text::kNewGameItem));
    QCOMPARE(game[1]->objectName(), QStringLiteral("EXITGAME"));
    QCOMPARE(game[1]->text(), gameText(game::text::kExitItem));
    const QList<QAction *> say = bar[1]->menu()->actions();
    QCOMPARE(say.size(), 1);
    QCOMPARE(say[0]->objectName(), QStringLiteral("ABOUT"));
    QCOMPARE(say[0]->text(), gameText(game::text::kAboutItem));

    // Joins the three lists so that all five actions are checked: none has a mnemonic ampersand, a
    // shortcut, a check state or a separator role, and all are enabled.
    for (QAction *a : bar + game + say) {
        QVERIFY(!a->text().contains(QLatin1Char('&')));
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(a->isEnabled());
        QVERIFY(!a->isCheckable());
        QVERIFY(!a->isSeparator());
    }
}

void TestStare1::appendLogSelectsNewestLine()
{
    Fixture f;
    QVERIFY(f.showActive());
    game::GameWindow &w = *f.window;
    w.AppendLog("第一");
    QCOMPARE(f.list1()->count(), 2);
    QCOMPARE(f.list1()->currentRow(), 1);
    // Twenty more lines make 22: the start line, the first added line and the 20 hints, with row
    // 21 current; single selection leaves only that row selected, and row 0 still holds the start
    // line.
    for (int i = 0; i < 20; ++i)
        w.AppendLog(" 提示: > " + std::to_string(i));
    QCOMPARE(f.list1()->count(), 22);
    QCOMPARE(f.list1()->currentRow(), 21);
    const QModelIndexList selected = f.list1()->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), QStringLiteral(" 提示: > 19"));
    QCOMPARE(f.list1()->line(0), gameText(game::text::kStartLog));
    // The newest line is scrolled into view, whole.
    const QRect shown = f.list1()->visualRect(selected.first());
    QVERIFY(shown.top() >= 0);
    QVERIFY(shown.bottom() <= f.list1()->viewport()->rect().bottom());
}

void TestStare1::printAreasPrintLineByLine()
{
    Fixture f;
    QVERIFY(f.showActive());
    PrintArea *board = f.picture1();
    const QRect inside = board->contentsRect();
    // lineHeight is the board's row pitch; the 10 rows of a full losing game must fit inside its
    // contents height.
    const int h = board->lineHeight();
    // Ten rows of a game fit on the board, and the widest row fits its width.
    QVERIFY2(10 * h <= inside.height(), qPrintable(QString::number(h)));
    // Measured with the board's own font, so the check follows whatever family the engine matched.
    const int rowWidth = board->fontMetrics().horizontalAdvance(
        QStringLiteral("   9    9876     0     0"));
    QVERIFY2(rowWidth <= inside.width(), qPrintable(QString::number(rowWidth)));
    // So does the column header above it.
    auto *header = f.get<QLabel>("Label1");
    const int headerWidth = header->fontMetrics().horizontalAdvance(header->text());
    QVERIFY2(headerWidth <= header->width(), qPrintable(QString::number(headerWidth)));

    const QColor ink = board->palette().color(QPalette::WindowText);
    game::GameWindow &w = *f.window;
    w.printPicture1({"1", "1234", "0", "4"});
    QImage image = board->grab().toImage();
    // Each count starts at inside.left(), so the frame stays out of it; after one print, ink shows
    // only in the first band [top, top + h) and none below it, so a print draws exactly one row at
    // the next line.
    const int firstRow = countColour(image, ink, inside.top(), inside.top() + h, inside.left());
    QVERIFY(firstRow > 0);
    QCOMPARE(countColour(image, ink, inside.top() + h, inside.bottom(), inside.left()), 0);

    w.printPicture1({"2", "5678", "0", "0"});
    image = board->grab().toImage();
    QVERIFY(countColour(image, ink, inside.top() + h, inside.top() + 2 * h, inside.left()) > 0);
    // lines() keeps the formatted text with the number, guess and two counts padded into fixed
    // columns, e.g. {"1", "1234", "0", "4"} becomes "   1    1234     0     4".
    QCOMPARE(board->lines(), QStringList({QStringLiteral("   1    1234     0     4"),
                                          QStringLiteral("   2    5678     0     0")}));

    // Covering and uncovering repaints from what was printed.
    f.window->hide();
    f.window->show();
    image = board->grab().toImage();
    QVERIFY(countColour(image, ink, inside.top(), inside.top() + h, inside.left()) > 0);

    // clearPicture1 empties both the drawing and lines(), so the next print is again the only row.
    w.clearPicture1();
    image = board->grab().toImage();
    QCOMPARE(countColour(image, ink, inside.top(), inside.bottom(), inside.left()), 0);
    w.printPicture1({"3", "9012", "1", "0"});
    QCOMPARE(board->lines(), QStringList({QStringLiteral("   3    9012     1     0")}));
}

// Records the region of each paint event of a widget.
class PaintRecorder : public QObject {
public:
    // Filled in event order and never cleared, so it holds every paint since the filter was
    // installed.
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets the widget still handle and paint each event; the filter only
        // records.
        return false;
    }
};

void TestStare1::boardRepaintsOnlyTheNewRow()
{
    Fixture f;
    QVERIFY(f.showActive());
    // Two guesses first make the new row the third; processEvents flushes their pending paints
    // before the recorder goes in, so only the third guess's repaint is recorded.
    f.action("NEWGAME")->trigger();
    f.guess("5678");
    f.guess("5679");
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    f.picture1()->installEventFilter(&recorder);
    f.guess("1243");
    // Waits for the repaint the guess queued; the extra processEvents lets any follow-up paint
    // arrive before the check.
    QTRY_VERIFY(!recorder.regions.isEmpty());
    QCoreApplication::processEvents();

    const QRect third = f.picture1()->lineRect(2);
    const int h = f.picture1()->lineHeight();
    QCOMPARE(third.top(), f.picture1()->contentsRect().top() + 2 * h);
    QVERIFY(third.height() >= h);
    // Every recorded region must lie inside lineRect(2), which starts 2 * h below the contents
    // top, and end before two line heights from there, since lineRect may be taller than one line.
    for (const QRegion &region : std::as_const(recorder.regions)) {
        QVERIFY(third.contains(region.boundingRect()));
        QVERIFY(region.boundingRect().bottom() < third.top() + 2 * h);
    }
    // What the window shows is what a full repaint of the board draws: the
    // partial paint covered every pixel of the new row's glyphs.
    auto *shown = dynamic_cast<QImage *>(f.window->backingStore()->paintDevice());
    QVERIFY(shown);
    // Picture1's rectangle in window coordinates cuts its pixels out of the backing store; both
    // images go to RGB32 so a format mismatch cannot fail the compare.
    const QRect place(f.picture1()->mapTo(f.window.get(), QPoint(0, 0)), f.picture1()->size());
    const QImage onScreen = shown->copy(place).convertToFormat(QImage::Format_RGB32);
    const QImage repainted = f.picture1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen, repainted);
}

void TestStare1::clockLineStartsAtTabStop()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    // 65 ticks of Timer1 at one second each show as 0:1:5, one minute and five seconds, after a
    // leading tab.
    for (int i = 0; i < 65; ++i)
        QMetaObject::invokeMethod(f.timer1(), "timeout");
    QCOMPARE(f.picture3()->lines(), QStringList({QStringLiteral("\t0:1:5")}));

    const QImage image = f.picture3()->grab().toImage();
    const QRect inside = f.picture3()->contentsRect();
    const QColor red(192, 0, 0);
    // The x of the first tab stop inside the contents; it must be past the left edge, or the check
    // below would prove nothing.
    const int tab = inside.left() + int(f.picture3()->tabStop());
    QVERIFY(tab > inside.left());
    // Red counted from x 0 minus red counted from the tab stop on is zero when no red lies left of
    // the tab stop; the next line requires some to the right of it.
    QCOMPARE(countColour(image, red, 0, image.height(), 0) -
                 countColour(image, red, 0, image.height(), tab), 0);
    QVERIFY(countColour(image, red, 0, image.height(), tab) > 0);
}

void TestStare1::winningGame()
{
    Fixture f;
    QVERIFY(f.showActive());
    bool checkedAtBox = false;
    // Runs while the win box is up: both timers are already stopped, the mascot is on Fool02_6,
    // and running() still holds, so the game reads as over only after the box.
    f.onBox = [&](const ShownBox &) {
        QVERIFY(!f.timer1()->isActive());
        QVERIFY(!f.timer2()->isActive());
        QVERIFY(shows(f.image1(), game::Picture::Fool02_6));
        QVERIFY(f.running());
        checkedAtBox = true;
    };

    f.action("NEWGAME")->trigger();
    // The fixed secret makes the answer 1234, and each guess below is scored against it.
    QCOMPARE(f.state().Answer, 1234);
    QVERIFY(shows(f.image1(), game::Picture::Fool01));
    QCOMPARE(f.list1()->count(), 1);

    f.guess("1243");
    // 1243 against 1234: 1 and 2 are in place, while 4 and 3 are right digits in the wrong places,
    // giving hint (2, 2) and the board row "   1    1243     2     2".
    QCOMPARE(f.lastLog(), gameText(game::text::hintLine(2, 2)));
    QCOMPARE(f.list1()->currentRow(), 1);
    QCOMPARE(f.picture1()->lines(), QStringList({QStringLiteral("   1    1243     2     2")}));
    QVERIFY(f.text1()->text().isEmpty());
    QVERIFY(f.timer1()->isActive());
    QVERIFY(f.timer2()->isActive());
    // A counted guess empties the entry, starts both timers and leaves focus on Command1.
    QCOMPARE(QApplication::focusWidget(), f.command1());

    f.guess("12");
    QCOMPARE(f.lastLog(), gameText(game::text::kTooShort));
    f.guess("1231");
    QCOMPARE(f.lastLog(), gameText(game::text::kRepeated));
    // The short guess and the repeated-digit guess only log a message and add no board row.
    QCOMPARE(f.picture1()->lines().size(), 1);

    QVERIFY(f.boxes.empty());
    f.guess("1234");
    QVERIFY(checkedAtBox);
    QCOMPARE(f.boxes.size(), size_t(1));
    QCOMPARE(f.boxes[0].title, gameText(game::text::kWinTitle));
    QCOMPARE(f.boxes[0].text, gameText(game::text::endMessage(game::text::kWinVerdict,
                                                               pinned::endedAfter(0, 0, 0, 1234))));
    QCOMPARE(f.boxes[0].style, game::MessageStyle::Plain);
    QCOMPARE(f.lastLog(), gameText(game::text::kWinLog + std::string("1234")));
    // The winning guess is still written as row 2, with four in place and none misplaced.
    QCOMPARE(f.picture1()->lines().last(), QStringLiteral("   2    1234     4     0"));
    QVERIFY(!f.running());

    // The game is over: OK only warns until the next new game.
    f.guess("5678");
    QCOMPARE(f.lastLog(), gameText(game::text::kNoGame));
    QCOMPARE(f.picture1()->lines().size(), 2);
    QCOMPARE(f.boxes.size(), size_t(1));
}

void TestStare1::losingGame()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.onBox = [&](const ShownBox &) {
        QVERIFY(shows(f.image1(), game::Picture::FoolHit));
    };
    f.action("NEWGAME")->trigger();
    // No digit of 5678 is in 1234, so each row scores 0 and 0, and the tenth guess ends the game.
    for (int i = 1; i <= 10; ++i)
        f.guess("5678");

    QCOMPARE(f.boxes.size(), size_t(1));
    QCOMPARE(f.boxes[0].title, gameText(game::text::kLossTitle));
    QCOMPARE(f.boxes[0].text, gameText(game::text::endMessage(game::text::kLossVerdict,
                                                               pinned::endedAfter(0, 0, 0, 1234))));
    QCOMPARE(f.boxes[0].style, game::MessageStyle::Plain);
    const int n = f.list1()->count();
    // The taunt comes just before the loss line at the end of the log, and the loss line is
    // current.
    QCOMPARE(f.list1()->line(n - 2), gameText(game::text::kLossTaunt));
    QCOMPARE(f.list1()->line(n - 1), gameText(game::text::kLossLog + std::string("1234")));
    QCOMPARE(f.list1()->currentRow(), n - 1);
    QCOMPARE(f.picture1()->lines().size(), 10);
    QCOMPARE(f.picture1()->lines().at(8), QStringLiteral("   9    5678     0     0"));
    // Numbers are right-aligned in their field: 9 gets one more leading space than 10, so the
    // guess column lines up.
    QCOMPARE(f.picture1()->lines().at(9), QStringLiteral(" 10    5678     0     0"));
    QVERIFY(!f.timer1()->isActive());
    QVERIFY(shows(f.image1(), game::Picture::FoolHit));

    // A new game makes OK count again.
    f.onBox = {};
    f.action("NEWGAME")->trigger();
    QVERIFY(f.picture1()->lines().isEmpty());
    QVERIFY(f.picture3()->lines().isEmpty());
    f.guess("1234");
    QCOMPARE(f.boxes.size(), size_t(2));
    QCOMPARE(f.boxes[1].title, gameText(game::text::kWinTitle));
}

void TestStare1::enterInBoxDoesNotPressOk()
{
    Fixture f;
    QVERIFY(f.showActive());
    // With Command1 neither default nor auto-default, Return in Text1 has no button to press.
    QVERIFY(!f.command1()->autoDefault());
    QVERIFY(!f.command1()->isDefault());
    f.action("NEWGAME")->trigger();
    QTest::mouseClick(f.text1(), Qt::LeftButton);
    QTest::keyClicks(f.text1(), "1234");
    QTest::keyClick(f.text1(), Qt::Key_Return);
    QTest::keyClick(f.text1(), Qt::Key_Enter, Qt::KeypadModifier);
    // The text stays, no log line or box appears, and Timer1 is still stopped because no guess was
    // taken.
    QCOMPARE(f.text1()->text(), QStringLiteral("1234"));
    QCOMPARE(f.list1()->count(), 1);
    QVERIFY(f.boxes.empty());
    QVERIFY(!f.timer1()->isActive());
}

void TestStare1::okPressesDoNotRestartTimers()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    // Even a rejected short guess starts Timer1.
    f.guess("12");
    QVERIFY(f.timer1()->isActive());
    QTest::qWait(450);
    const int clockLeft = f.timer1()->remainingTime();
    // After 450 ms of a 1000 ms interval, about 550 ms should remain, so under 700 shows the timer
    // counts from the first press.
    QVERIFY2(clockLeft < 700, qPrintable(QString::number(clockLeft)));

    f.guess("1");
    f.guess("5678");
    QVERIFY(f.timer1()->isActive());
    // Had a later press restarted the timer, the remaining time would be back near 1000 ms, above
    // clockLeft.
    QVERIFY2(f.timer1()->remainingTime() <= clockLeft,
             qPrintable(QString::number(f.timer1()->remainingTime())));

    // The clock reaches its first second 1000 ms after the first press.
    QTRY_COMPARE_WITH_TIMEOUT(f.picture3()->lines(), QStringList({QStringLiteral("\t0:0:1")}),
                              1000);
}

void TestStare1::animationFrames()
{
    Fixture f;
    QVERIFY(f.showActive());
    // A null Fool01 would make every shows() below fail, so this is checked first with its own
    // message.
    QVERIFY2(!pictureImage(game::Picture::Fool01).isNull(), "mascot pictures missing");
    QCOMPARE(f.image1()->size(), QSize(73, 89));

    // An OK press before any game animates the mascot too: all seven frames the
    // first time, then the idle picture.
    QTest::mouseClick(f.command1(), Qt::LeftButton);
    QVERIFY(f.timer2()->isActive());
    // Each manual timeout moves to frame Fool02(n) for n from 0 to 6; while it animates, Image1 is
    // 80 x 80 with its corner kept at (168, 8).
    for (int n = 0; n < 7; ++n) {
        QMetaObject::invokeMethod(f.timer2(), "timeout");
        QVERIFY2(shows(f.image1(), game::Fool02(n)), qPrintable(QString::number(n)));
        QCOMPARE(f.image1()->size(), QSize(80, 80));
        QCOMPARE(f.image1()->pos(), QPoint(168, 8));
    }
    // An eighth timeout ends the run: the idle Fool01 is back and Timer2 has stopped.
    QMetaObject::invokeMethod(f.timer2(), "timeout");
    QVERIFY(shows(f.image1(), game::Picture::Fool01));
    QVERIFY(!f.timer2()->isActive());

    // The next animation starts from frame 1.
    QTest::mouseClick(f.command1(), Qt::LeftButton);
    // One tick of a later run must land on Fool02(1), not Fool02(0).
    QMetaObject::invokeMethod(f.timer2(), "timeout");
    QVERIFY(shows(f.image1(), game::Fool02(1)));
}

void TestStare1::animationEndsOnItsOwn()
{
    Fixture f;
    QVERIFY(f.showActive());
    QTest::mouseClick(f.command1(), Qt::LeftButton);
    // Real 300 ms ticks: eight of them, about 2.4 s, take the run through frame 3 to its end, so
    // the timeouts leave a margin.
    QTRY_VERIFY_WITH_TIMEOUT(shows(f.image1(), game::Fool02(3)), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(!f.timer2()->isActive(), 3000);
    QVERIFY(shows(f.image1(), game::Picture::Fool01));
}

void TestStare1::about()
{
    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    f.guess("5678");
    // Snapshot taken so the checks can show the About box leaves the game as it was.
    const game::GameState before = f.state();

    f.action("ABOUT")->trigger();
    QCOMPARE(f.boxes.size(), size_t(1));
    QCOMPARE(f.boxes[0].text, kAboutText);
    QCOMPARE(f.boxes[0].text.split(QStringLiteral("\r\n")).size(), 6);
    QCOMPARE(f.boxes[0].title, gameText(game::text::kAboutItem));
    QCOMPARE(f.boxes[0].style, game::MessageStyle::Information);

    QCOMPARE(f.state().Slots, before.Slots);
    QCOMPARE(f.state().Answer, before.Answer);
    // Two lines, the start line and the one guess's hint; About adds none.
    QCOMPARE(f.list1()->count(), 2);
    QVERIFY(f.window->isVisible());
}

void TestStare1::defaultMessageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << int(game::MessageStyle::Information)
                                 << int(QMessageBox::Information);
    QTest::newRow("plain") << int(game::MessageStyle::Plain) << int(QMessageBox::NoIcon);
}

void TestStare1::defaultMessageBox()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    // A real parent, because ui::showMessageBox is called directly here and not through a window.
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // Read the open box, then close it, so that a failing check cannot leave
    // the test waiting on a modal box.
    struct Seen {
        bool seen = false;
        QWidget *parent = nullptr;
        bool modal = false;
        QString title, text;
        int icon = -1;
        qsizetype buttons = 0;
        QMessageBox::StandardButtons standard;
    } seen;
    // The zero-delay shot fires once the modal box's own event loop runs, so activeModalWidget()
    // is the box; if none is found, seen.seen stays false and the check below fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Aggregate assignment fills the fields in their declared order.
        seen = {true, box->parentWidget(), box->isModal(), box->windowTitle(), box->text(),
                int(box->icon()), box->buttons().size(), box->standardButtons()};
        // done(0) ends the modal loop, so showMessageBox returns.
        box->done(0);
    });
    // Mixed breaks: CR LF after the first line and a bare LF after the second.
    ui::showMessageBox(&parent, QStringLiteral("一\r\n二\n三"), QStringLiteral("標題"),
                           game::MessageStyle(style));
    QVERIFY(seen.seen);
    QCOMPARE(seen.parent, &parent);
    QVERIFY(seen.modal);
    QCOMPARE(seen.title, QStringLiteral("標題"));
    // Each line break, with or without its carriage return, is one new line, and
    // no carriage return is left over to show as a glyph.
    QCOMPARE(seen.text, QStringLiteral("一\n二\n三"));
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, 1);
    // Exactly one button, and that one is the standard OK.
    QCOMPARE(seen.standard, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestStare1::exitClosesAtOnce_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("menu") << true;
    QTest::newRow("close box") << false;
}

void TestStare1::exitClosesAtOnce()
{
    QFETCH(bool, byMenu);
    FakeRandom random(secret1234());
    FakeClock clock;
    int boxes = 0;
    // Built without the Fixture so the window can delete itself on close; the message callback
    // only counts calls.
    QPointer<Stare1> window = new Stare1(&random, &clock,
                                         [&](QWidget *, const QString &, const QString &,
                                             game::MessageStyle) { ++boxes; });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->findChild<QAction *>(QStringLiteral("NEWGAME"))->trigger();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    // The timer is a descendant of the window, so this QPointer reads null once the window deletes
    // itself and its children.
    QPointer<QTimer> timer1 = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    // A game started and one OK press taken, so Timer1 is running when the close comes.
    QVERIFY(timer1->isActive());

    if (byMenu)
        window->findChild<QAction *>(QStringLiteral("EXITGAME"))->trigger();
    else
        QVERIFY(window->close());
    // Right after the close the window may still exist but must be hidden; with WA_DeleteOnClose,
    // deletion comes on a later pass of the event loop, hence the QTRY.
    QVERIFY(window.isNull() || !window->isVisible());
    QTRY_VERIFY(window.isNull());
    QVERIFY(timer1.isNull());
    // No box was shown, so exiting neither asks for confirmation nor reports the running game.
    QCOMPARE(boxes, 0);
}

// Creates the application and runs TestStare1's slots; the moc include supplies the Q_OBJECT code
// for a class defined in this source file.
QTEST_MAIN(TestStare1)
#include "tst_stare1.moc"
