// What a screen reader is given to speak: each kind of log line announced
// without its decoration (the log keeps its text), the message boxes' text, the
// first line at the start, and where the focus is once a menu closes.

#include "a11yrecorder.h"
#include "accessibility/spoken.h"
#include "messagebox.h"
#include "pinnedtexts.h"
#include "stare1fixture.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// New Game chosen as a keyboard player does it, from 確定: F10, then Enter on
// 新遊戲; the focus comes back to 確定.
void newGameByKeyboard(Fixture &f)
{
    QTest::keyClick(f.command1(), Qt::Key_F10);
    QMenu *menu = f.get<QMenu>("GAME");
    QTRY_COMPARE(QApplication::activePopupWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), f.command1());
}

// The row of pinnedtexts.h with the given name.
pinned::Text pinnedText(const char *name)
{
    for (const pinned::Text &t : pinned::texts())
        if (std::string_view(t.name) == name)
            return t;
    qFatal("no pinned text %s", name);
}

void settle()
{
    QCoreApplication::processEvents();
}

// The text and spoken name of the label of the message box open now.
struct BoxText {
    QString shown;
    QString spoken;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool labelIsChild = false;
};

} // namespace

class TestSpeech : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pinnedTextsHeard_data();
    void pinnedTextsHeard();
    void spokenLine_data();
    void spokenLine();
    void eachKindOfLineAnnounced_data();
    void eachKindOfLineAnnounced();
    void boxTextSpokenPlainly_data();
    void boxTextSpokenPlainly();
    void firstLineHeardAtTheStart();
    void focusToldWhenAMenuCloses_data();
    void focusToldWhenAMenuCloses();
    void newGameFromTheKeyboardEndsOnTheControl();
    void newGameIsTold_data();
    void newGameIsTold();
    void nextMenuKeepsTheReaderInTheMenu();
};

void TestSpeech::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestSpeech::init()
{
    a11y::events().clear();
}

// What a screen reader is given for each text of the game's that it does not
// get as shown, against the words pinned for it.
void TestSpeech::pinnedTextsHeard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paragraph");
    QTest::addColumn<QString>("heard");
    for (const pinned::Text &t : pinned::texts()) {
        if (t.how != pinned::Heard::AsShown)
            QTest::newRow(t.name) << gameText(t.game) << (t.how == pinned::Heard::Paragraph)
                                  << QString::fromUtf8(t.heard);
    }
}

void TestSpeech::pinnedTextsHeard()
{
    QFETCH(QString, text);
    QFETCH(bool, paragraph);
    QFETCH(QString, heard);
    QCOMPARE(paragraph ? ui::spokenParagraph(text) : ui::spokenLine(text), heard);
}

void TestSpeech::spokenLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("secret at the start") << "1234是答案" << "1 2 3 4 是答案";
    QTest::newRow("guess beginning with 0") << "0123" << "0 1 2 3";
    QTest::newRow("three and five digits stay numbers") << "共有123時 12345秒"
                                                       << "共有123時 12345秒";
    QTest::newRow("two four-digit numbers") << "1234,5678" << "1 2 3 4 , 5 6 7 8";
    QTest::newRow("a time keeps its colons") << "0:12:5" << "0:12:5";
    QTest::newRow("colon after digits, before a word") << "12: 警告" << "12 警告";
    QTest::newRow("tildes") << "安ㄚ~~感謝你玩這遊戲~~這" << "安ㄚ 感謝你玩這遊戲 這";
    QTest::newRow("credit line") << "作者 : 猜數字遊戲開發團隊" << "作者 猜數字遊戲開發團隊";
    QTest::newRow("full-width marks") << "提示：＞答案～～" << "提示 答案";
    QTest::newRow("only decoration") << " : > ~~ " << "";
    QTest::newRow("empty") << "" << "";
}

void TestSpeech::spokenLine()
{
    QFETCH(QString, line);
    QFETCH(QString, spoken);
    QCOMPARE(ui::spokenLine(line), spoken);
}

void TestSpeech::eachKindOfLineAnnounced_data()
{
    // What is typed before each press (empty: OK without a new game first),
    // the log lines the last press adds, and what a screen reader is told of
    // them (nothing when the press ends the game: the box says it all, see
    // tst_accessibility's gameEndHeardInTheBox).
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QStringList>("told");

    using namespace game::text;
    const std::string secret = "1234";
    QTest::newRow("no game yet") << QStringList{QString()} << QStringList{gameText(kNoGame)}
                                 << QStringList{heardLine(kNoGame)};
    QTest::newRow("too short") << QStringList{"new", "12"} << QStringList{gameText(kTooShort)}
                               << QStringList{heardLine(kTooShort)};
    QTest::newRow("repeated digit") << QStringList{"new", "1123"}
                                    << QStringList{gameText(kRepeated)}
                                    << QStringList{heardLine(kRepeated)};
    QTest::newRow("hint") << QStringList{"new", "1243"} << QStringList{gameText(hintLine(2, 2))}
                          << QStringList{heardLine(hintLine(2, 2))};
    QTest::newRow("win") << QStringList{"new", "1234"}
                         << QStringList{gameText(hintLine(4, 0)), gameText(kWinLog + secret)}
                         << QStringList{};
    QStringList tenMisses{"new"};
    for (int i = 0; i < 10; ++i)
        tenMisses.append(QStringLiteral("5678"));
    QTest::newRow("loss") << tenMisses
                          << QStringList{gameText(hintLine(0, 0)), gameText(kLossTaunt),
                                         gameText(kLossLog + secret)}
                          << QStringList{};
}

void TestSpeech::eachKindOfLineAnnounced()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, logged);
    QFETCH(QStringList, told);
    Fixture f;
    QVERIFY(f.showActive());
    settle();
    for (const QString &entry : entries) {
        if (entry == QLatin1String("new")) {
            f.action("NEWGAME")->trigger();
        } else {
            f.text1()->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(f.text1(), entry);
            f.command1()->setFocus(Qt::TabFocusReason);
            a11y::events().clear();
            QTest::keyClick(f.command1(), Qt::Key_Space);
        }
        settle();
    }
    // The log shows the game's lines as they are...
    const int n = f.list1()->count();
    QCOMPARE(n >= logged.size(), true);
    for (int i = 0; i < logged.size(); ++i)
        QCOMPARE(f.list1()->line(n - logged.size() + i), logged[i]);
    // ...and a reader hears them plainly, once, the focus staying on 確定.
    QCOMPARE(a11y::announcements(), told);
    QCOMPARE(QApplication::focusWidget(), f.command1());
    QVERIFY(a11y::focusEvents().empty());
}

void TestSpeech::boxTextSpokenPlainly_data()
{
    // The box's text, what the window has a reader hear of it (nothing: the
    // text as spoken), and what the reader hears.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("About") << Stare1::aboutText() << QString()
                           << QString::fromUtf8(pinnedText("about").heard);
    const pinned::Text won = pinnedText("win box");
    const pinned::Text lost = pinnedText("loss box");
    QTest::newRow("win") << gameText(won.game) << QString() << QString::fromUtf8(won.heard);
    QTest::newRow("loss") << gameText(lost.game) << QString() << QString::fromUtf8(lost.heard);
    const QString lostAndHint = QString::fromUtf8(lost.heard) + QLatin1Char(' ')
        + heardLine(game::text::hintLine(0, 1));
    QTest::newRow("with the press's other lines") << gameText(lost.game) << lostAndHint
                                                  << lostAndHint;
}

void TestSpeech::boxTextSpokenPlainly()
{
    QFETCH(QString, text);
    QFETCH(QString, heard);
    QFETCH(QString, spoken);
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // The real box, read while it is open.
    BoxText seen;
    bool opened = false;
    QTimer::singleShot(0, &parent, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        opened = true;
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(box);
        seen.role = dialog->role();
        seen.name = dialog->text(QAccessible::Name);
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.shown = label->text();
            QAccessibleInterface *text = QAccessible::queryAccessibleInterface(label);
            seen.spoken = text->text(QAccessible::Name);
            seen.labelIsChild = dialog->indexOfChild(text) >= 0 && text->parent() == dialog;
        }
        box->accept();
    });
    ui::showMessageBox(&parent, text, QStringLiteral("標題"), game::MessageStyle::Plain, heard);
    QVERIFY(opened);
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(seen.shown, shown);
    QCOMPARE(seen.spoken, spoken);
    // A dialog, named by its title, with the text in a label of its own: Orca
    // (43 and 48) puts a dialog's labels on the braille display with its title,
    // and an alert's (QMessageBox's own role) not at all.
    QCOMPARE(seen.role, QAccessible::Dialog);
    QCOMPARE(seen.name, QStringLiteral("標題"));
    QVERIFY(seen.labelIsChild);
}

void TestSpeech::firstLineHeardAtTheStart()
{
    Fixture f;
    QVERIFY(f.showActive());
    settle();
    QCOMPARE(a11y::announcements(), QStringList{heardLine(game::text::kStartLog)});
    // Heard, not focused: the focus stays on the board, nothing is selected.
    QCOMPARE(QApplication::focusWidget(), f.picture1());
    for (const a11y::Event &e : a11y::focusEvents())
        QVERIFY(e.object != f.list1());
    QCOMPARE(f.list1()->selectionModel()->selectedIndexes().size(), 0);

    // Only once: not when the window becomes active again.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    settle();
    QCOMPARE(a11y::announcements().size(), 1);
}

void TestSpeech::focusToldWhenAMenuCloses_data()
{
    // The control with the focus, and whether another menu is open when the
    // Game menu closes (then the keyboard is still in the menus).
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("otherMenuOpen");
    QTest::newRow("board") << "Picture1" << false;
    QTest::newRow("entry box") << "Text1" << false;
    QTest::newRow("OK button") << "Command1" << false;
    QTest::newRow("clock") << "Picture3" << false;
    QTest::newRow("log") << "List1" << false;
    QTest::newRow("board, moving to the next menu") << "Picture1" << true;
}

void TestSpeech::focusToldWhenAMenuCloses()
{
    QFETCH(QString, control);
    QFETCH(bool, otherMenuOpen);
    Fixture f;
    QVERIFY(f.showActive());
    QWidget *target = f.get<QWidget>(qPrintable(control));
    target->setFocus(Qt::TabFocusReason);
    QMenu *say = f.get<QMenu>("SAY");
    if (otherMenuOpen) {
        say->popup(f.window->mapToGlobal(QPoint(60, 0)));
        QTRY_COMPARE(QApplication::activePopupWidget(), say);
    }
    settle();
    a11y::events().clear();

    // A menu closing on X11 leaves the window active and the focus where it
    // was (the offscreen platform activates the menu's own window instead, so
    // the closing is given here as it comes on a desktop).
    Q_EMIT f.get<QMenu>("GAME")->aboutToHide();
    settle();
    const auto focus = a11y::focusEvents();
    if (otherMenuOpen) {
        QVERIFY(focus.empty());
        say->close();
        return;
    }
    QCOMPARE(focus.size(), size_t(1));
    QCOMPARE(focus[0].object.data(), static_cast<QObject *>(target));
    QCOMPARE(focus[0].child, -1);
    QCOMPARE(QApplication::focusWidget(), target);
}

void TestSpeech::newGameFromTheKeyboardEndsOnTheControl()
{
    // The whole way, as the player does it: F10, Enter on 新遊戲.
    Fixture f;
    QVERIFY(f.showActive());
    f.command1()->setFocus(Qt::TabFocusReason);
    settle();
    a11y::events().clear();
    newGameByKeyboard(f);
    if (QTest::currentTestFailed())
        return;
    settle();
    QVERIFY(f.running());
    const auto focus = a11y::focusEvents();
    QVERIFY(!focus.empty());
    QCOMPARE(focus.back().object.data(), static_cast<QObject *>(f.command1()));
}

void TestSpeech::newGameIsTold_data()
{
    // How 新遊戲 is chosen, and whether a game is under way then.
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("midGame");
    QTest::newRow("first game, F10 and Enter") << true << false;
    QTest::newRow("mid-game, F10 and Enter") << true << true;
    QTest::newRow("mid-game, the item's action") << false << true;
}

void TestSpeech::newGameIsTold()
{
    // The board and the clock are emptied without a word on screen; a reader
    // is told that a new game has started, and the log gets no line.
    QFETCH(bool, keyboard);
    QFETCH(bool, midGame);
    Fixture f;
    QVERIFY(f.showActive());
    if (midGame) {
        f.action("NEWGAME")->trigger();
        f.guess("5678");
        f.guess("1243");
        QCOMPARE(f.picture1()->lines().size(), 2);
    }
    f.command1()->setFocus(Qt::TabFocusReason);
    settle();
    const int lines = f.list1()->count();
    a11y::events().clear();

    if (keyboard) {
        newGameByKeyboard(f);
        if (QTest::currentTestFailed())
            return;
    } else {
        f.action("NEWGAME")->trigger();
    }
    settle();
    QVERIFY(f.running());
    QCOMPARE(f.picture1()->lines().size(), 0);
    QCOMPARE(f.list1()->count(), lines);
    QCOMPARE(a11y::announcements(), QStringList{gameText(game::text::kNewGameStarted)});
    if (keyboard) {
        // First where the keyboard is, then that the game has begun.
        const auto &events = a11y::events();
        qsizetype focus = -1;
        qsizetype told = -1;
        for (qsizetype i = 0; i < qsizetype(events.size()); ++i) {
            if (events[i].type == QAccessible::Focus && events[i].object == f.command1())
                focus = i;
            if (events[i].type == QAccessible::ObjectShow
                && events[i].role == QAccessible::Notification)
                told = i;
        }
        QVERIFY(focus >= 0);
        QVERIFY(told > focus);
    }
}

void TestSpeech::nextMenuKeepsTheReaderInTheMenu()
{
    // From the Game menu to the next one with Right: the toolkit gives the
    // window's control the focus back for a moment, and tells readers so; the
    // last word must be the item highlighted in the menu now open.
    Fixture f;
    QVERIFY(f.showActive());
    f.command1()->setFocus(Qt::TabFocusReason);
    settle();
    a11y::events().clear();
    QTest::keyClick(f.command1(), Qt::Key_F10);
    auto *game = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(game);
    QTest::keyClick(game, Qt::Key_Right);
    settle();
    auto *say = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(say);
    QVERIFY(say != game);
    QVERIFY(say->activeAction());
    const auto focus = a11y::focusEvents();
    QVERIFY(!focus.empty());
    QCOMPARE(focus.back().object.data(), static_cast<QObject *>(say));
    QCOMPARE(focus.back().name, say->activeAction()->text());

    QTest::keyClick(say, Qt::Key_Escape);
    QTest::keyClick(f.window->menuBar(), Qt::Key_Escape);
    settle();
    QCOMPARE(a11y::focusEvents().back().object.data(), static_cast<QObject *>(f.command1()));
}

QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
