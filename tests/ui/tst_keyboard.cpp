// Playing from the keyboard, with real key and mouse events: the entry box keeps
// the player's digits when the focus only comes back to it, and selects them
// when the focus moves into it; Enter presses the focused OK button and nothing
// else; F10 opens the first menu, as a key press screen readers hear.

#include "messagebox.h"
#include "stare1fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalSpy>

namespace {

// Sends Escape to the next popup (menu) that opens, once it is on screen, and
// sets the flag.
void escapePopupWhenShown(QObject *context, bool *seen)
{
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, context, [poll, seen] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            poll->deleteLater();
            *seen = true;
            QTest::keyClick(popup, Qt::Key_Escape);
        }
    });
    poll->start();
}

// Types the keys into whatever has the focus, as a keyboard does.
void typeIntoFocus(const char *keys)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, keys);
}

// What the window makes of a right-click; Qt Test hands mouse events to the
// widget itself, past the window, so none comes of them.
void openContextMenu(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &menuEvent);
}

QPoint titleCentre(QMenuBar *bar, QMenu *menu)
{
    return bar->actionGeometry(menu->menuAction()).center();
}

enum class Return {
    MenuByMouse,
    MenuByEscape,
    F10Menu,
    ContextMenu,
    AboutBox,
    OtherWindow,
};

enum class Move {
    Tab,
    Backtab,
    Click,
    ClickWhileFocused,
    ClickAfterContextMenu,
};

} // namespace

Q_DECLARE_METATYPE(Return)
Q_DECLARE_METATYPE(Move)

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void focusReturnKeepsDigits_data();
    void focusReturnKeepsDigits();
    void focusMoveSelectsDigits_data();
    void focusMoveSelectsDigits();
    void enterPressesOnlyFocusedOk_data();
    void enterPressesOnlyFocusedOk();
    void f10OpensGameMenu_data();
    void f10OpensGameMenu();
    void f10ReachesScreenReadersAsAKeyPress();
    void f10InAnOpenMenuChangesNothing();
};

void TestKeyboard::focusReturnKeepsDigits_data()
{
    QTest::addColumn<Return>("how");
    QTest::newRow("說明 menu opened and closed by mouse") << Return::MenuByMouse;
    QTest::newRow("說明 menu closed by Escape") << Return::MenuByEscape;
    QTest::newRow("F10 menu closed by Escape") << Return::F10Menu;
    QTest::newRow("context menu of the box") << Return::ContextMenu;
    QTest::newRow("About box") << Return::AboutBox;
    QTest::newRow("another window and back") << Return::OtherWindow;
}

void TestKeyboard::focusReturnKeepsDigits()
{
    QFETCH(Return, how);
    Fixture f;
    QVERIFY(f.showActive());
    QMenuBar *bar = f.window->menuBar();
    QMenu *say = f.get<QMenu>("SAY");

    QTest::mouseClick(f.text1(), Qt::LeftButton);
    typeIntoFocus("12");
    QCOMPARE(f.text1()->text(), QStringLiteral("12"));

    switch (how) {
    case Return::MenuByMouse:
        QTest::mouseClick(bar, Qt::LeftButton, {}, titleCentre(bar, say));
        QTRY_VERIFY(say->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, titleCentre(bar, say));
        QTRY_VERIFY(!say->isVisible());
        break;
    case Return::MenuByEscape:
        QTest::mouseClick(bar, Qt::LeftButton, {}, titleCentre(bar, say));
        QTRY_VERIFY(say->isVisible());
        QTest::keyClick(say, Qt::Key_Escape);
        QTRY_VERIFY(!say->isVisible());
        // The menu bar keeps the keyboard until a second Escape.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Return::F10Menu:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QTRY_VERIFY(f.get<QMenu>("GAME")->isVisible());
        QTest::keyClick(f.get<QMenu>("GAME"), Qt::Key_Escape);
        QTRY_VERIFY(!f.get<QMenu>("GAME")->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Return::ContextMenu: {
        bool seen = false;
        escapePopupWhenShown(this, &seen);
        openContextMenu(f.text1());
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        break;
    }
    case Return::AboutBox: {
        bool shown = false;
        f.onBox = [&](const ShownBox &box) {
            QTimer::singleShot(0, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                shown = qobject_cast<QMessageBox *>(modal) != nullptr;
                if (modal)
                    QTest::keyClick(modal, Qt::Key_Return);
            });
            ui::showMessageBox(f.window.get(), box.text, box.title, box.style);
        };
        f.action("ABOUT")->trigger();
        QVERIFY(shown);
        // The window manager gives the main window its activation back.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        break;
    }
    case Return::OtherWindow: {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!f.text1()->hasFocus());
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        break;
    }
    }

    QTRY_COMPARE(QApplication::focusWidget(), f.text1());
    QVERIFY(!f.text1()->hasSelectedText());
    typeIntoFocus("3");
    QCOMPARE(f.text1()->text(), QStringLiteral("123"));
}

void TestKeyboard::focusMoveSelectsDigits_data()
{
    QTest::addColumn<Move>("how");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("afterTyping5");
    QTest::newRow("Tab from the board") << Move::Tab << "12" << "5";
    QTest::newRow("Shift+Tab from 確定") << Move::Backtab << "12" << "5";
    QTest::newRow("click from 確定") << Move::Click << "12" << "5";
    // A click in a box that already has the focus only places the caret.
    QTest::newRow("click in the focused box") << Move::ClickWhileFocused << "" << "125";
    QTest::newRow("click after a right-click's context menu")
        << Move::ClickAfterContextMenu << "" << "125";
}

void TestKeyboard::focusMoveSelectsDigits()
{
    QFETCH(Move, how);
    QFETCH(QString, selected);
    QFETCH(QString, afterTyping5);
    Fixture f;
    QVERIFY(f.showActive());
    f.text1()->setText(QStringLiteral("12"));
    f.text1()->setCursorPosition(1);

    switch (how) {
    case Move::Tab:
        QCOMPARE(QApplication::focusWidget(), f.picture1());
        QTest::keyClick(f.picture1(), Qt::Key_Tab);
        break;
    case Move::Backtab:
        f.command1()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.command1(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Move::Click:
        f.command1()->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(f.text1(), Qt::LeftButton);
        break;
    case Move::ClickWhileFocused:
        QTest::mouseClick(f.text1(), Qt::LeftButton);
        f.text1()->setCursorPosition(1);
        // Right of the text: the caret goes to its end.
        QTest::mouseClick(f.text1(), Qt::LeftButton, {}, f.text1()->rect().center());
        break;
    case Move::ClickAfterContextMenu: {
        // The right button's press brings the focus; its release goes to the
        // menu, which is closed before the next click.
        f.command1()->setFocus(Qt::TabFocusReason);
        QTest::mousePress(f.text1(), Qt::RightButton);
        bool seen = false;
        escapePopupWhenShown(this, &seen);
        openContextMenu(f.text1());
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.text1()->setCursorPosition(1);
        QTest::mouseClick(f.text1(), Qt::LeftButton, {}, f.text1()->rect().center());
        break;
    }
    }

    QCOMPARE(QApplication::focusWidget(), f.text1());
    QCOMPARE(f.text1()->selectedText(), selected);
    typeIntoFocus("5");
    QCOMPARE(f.text1()->text(), afterTyping5);
}

void TestKeyboard::enterPressesOnlyFocusedOk_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("presses");

    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Return on 確定") << "Command1" << int(Qt::Key_Return) << none << 0 << 1;
    QTest::newRow("keypad Enter on 確定") << "Command1" << int(Qt::Key_Enter) << keypad << 0 << 1;
    QTest::newRow("Space on 確定") << "Command1" << int(Qt::Key_Space) << none << 0 << 1;
    QTest::newRow("Return held on 確定") << "Command1" << int(Qt::Key_Return) << none << 3 << 1;
    QTest::newRow("Return in the box") << "Text1" << int(Qt::Key_Return) << none << 0 << 0;
    QTest::newRow("keypad Enter in the box") << "Text1" << int(Qt::Key_Enter) << keypad << 0 << 0;
    QTest::newRow("Return on the board") << "Picture1" << int(Qt::Key_Return) << none << 0 << 0;
    QTest::newRow("Return on the clock") << "Picture3" << int(Qt::Key_Return) << none << 0 << 0;
    QTest::newRow("Return in the log") << "List1" << int(Qt::Key_Return) << none << 0 << 0;
    QTest::newRow("keypad Enter in the log") << "List1" << int(Qt::Key_Enter) << keypad << 0 << 0;
}

void TestKeyboard::enterPressesOnlyFocusedOk()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, repeats);
    QFETCH(int, presses);
    Fixture f;
    QVERIFY(f.showActive());
    QVERIFY(!f.command1()->autoDefault());
    QVERIFY(!f.command1()->isDefault());
    f.action("NEWGAME")->trigger();
    QSignalSpy clicked(f.command1(), &QAbstractButton::clicked);
    const int logLines = f.list1()->count();

    auto *target = f.window->findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    const auto k = Qt::Key(key);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QTest::keyPress(target, k, mods);
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, k, mods, QString(), true);
        QApplication::sendEvent(target, &repeat);
    }
    QTest::keyRelease(target, k, mods);

    QCOMPARE(clicked.count(), presses);
    // Each press is one OK press of the game: one warning line, here.
    QCOMPARE(f.list1()->count(), logLines + presses);
    QCOMPARE(f.timer1()->isActive(), presses > 0);
    QCOMPARE(QApplication::focusWidget(), target);
}

void TestKeyboard::f10OpensGameMenu_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("from the box") << "Text1";
    QTest::newRow("from 確定") << "Command1";
    QTest::newRow("from the log") << "List1";
}

void TestKeyboard::f10OpensGameMenu()
{
    QFETCH(QString, focus);
    Fixture f;
    QVERIFY(f.showActive());
    auto *target = f.window->findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    QMenu *gameMenu = f.get<QMenu>("GAME");

    QTest::keyClick(target, Qt::Key_F10);
    QTRY_VERIFY(gameMenu->isVisible());
    QVERIFY(!f.get<QMenu>("SAY")->isVisible());
    QCOMPARE(f.window->menuBar()->activeAction(), gameMenu->menuAction());
    QCOMPARE(gameMenu->activeAction(), f.action("NEWGAME"));

    // The highlighted item is chosen with Enter, and the focus goes back.
    QTest::keyClick(gameMenu, Qt::Key_Return);
    QTRY_VERIFY(!gameMenu->isVisible());
    QVERIFY(f.running());
    QTRY_COMPARE(QApplication::focusWidget(), target);
}

void TestKeyboard::f10ReachesScreenReadersAsAKeyPress()
{
    // Qt's accessibility bridge watches the application's key presses with an
    // event filter and hands them to screen readers, which stop talking when
    // a key is pressed. A key that a shortcut takes never reaches the filter,
    // so F10 is no shortcut: the window has none, and a filter on the
    // application sees F10 go by on its way to opening the menu.
    Fixture f;
    QVERIFY(f.showActive());
    QVERIFY(f.window->findChildren<QShortcut *>().isEmpty());
    f.command1()->setFocus(Qt::TabFocusReason);

    struct KeyWatch : QObject {
        QList<int> pressed;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && event->spontaneous())
                pressed.append(static_cast<QKeyEvent *>(event)->key());
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QTest::keyClick(f.command1(), Qt::Key_F10);
    qApp->removeEventFilter(&watch);

    QVERIFY(watch.pressed.contains(Qt::Key_F10));
    QMenu *gameMenu = f.get<QMenu>("GAME");
    QTRY_VERIFY(gameMenu->isVisible());
    QCOMPARE(gameMenu->activeAction(), f.action("NEWGAME"));
    QTest::keyClick(gameMenu, Qt::Key_Escape);
    QTest::keyClick(f.window->menuBar(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // With a modifier F10 opens nothing.
    QTest::keyClick(f.command1(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::qWait(50);
    QVERIFY(!gameMenu->isVisible());
}

void TestKeyboard::f10InAnOpenMenuChangesNothing()
{
    // In the 說明 menu F10 neither closes it nor switches to the first menu.
    Fixture f;
    QVERIFY(f.showActive());
    f.command1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.command1(), Qt::Key_F10);
    auto *gameMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(gameMenu);
    QTest::keyClick(gameMenu, Qt::Key_Right);
    QMenu *sayMenu = f.get<QMenu>("SAY");
    QTRY_COMPARE(QApplication::activePopupWidget(), sayMenu);

    QTest::keyClick(sayMenu, Qt::Key_F10);
    QTest::qWait(50);
    QCOMPARE(QApplication::activePopupWidget(), sayMenu);
    QVERIFY(!gameMenu->isVisible());
    QCOMPARE(sayMenu->activeAction(), f.action("ABOUT"));
    QTest::keyClick(sayMenu, Qt::Key_Escape);
    QTest::keyClick(f.window->menuBar(), Qt::Key_Escape);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
