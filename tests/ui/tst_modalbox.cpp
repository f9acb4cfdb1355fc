// While a modal box is open, nothing that comes by another way than the mouse
// or the keyboard (a screen reader's actions and focus requests, a click sent
// by another program) reaches the main window behind it; and once the box is
// closed, the game goes on as it should. Real boxes, real accessible actions.

#include "a11yrecorder.h"
#include "stare1fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

enum class Box {
    EndOfGame, // the game's own box, after a winning guess
    Other,     // a window-modal box opened on the window from outside the game
};

enum class Route {
    NewGameItem,
    NewGameTriggered,
    OkButtonAction,
    OkButtonClicked,
    AboutItem,
    ExitItem,
    GameMenuOpened,
    LogLineToggled,
    LogRowSelected,
    EntryBoxFocused,
    BoardFocused,
};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The accessible item of an action in its menu (or of a menu in the menu bar).
QAccessibleInterface *menuItem(QWidget *owner, QAction *action)
{
    QAccessibleInterface *menu = accessible(owner);
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *item = menu->child(i);
        if (item && item->text(QAccessible::Name) == action->text())
            return item;
    }
    return nullptr;
}

bool act(QAccessibleInterface *iface, const QString &action)
{
    if (!iface || !iface->actionInterface()
        || !iface->actionInterface()->actionNames().contains(action))
        return false;
    iface->actionInterface()->doAction(action);
    return true;
}

// A main window whose message boxes are the real ones, the secret 1234.
struct RealBoxes {
    FakeRandom random{secret1234()};
    FakeClock clock;
    Stare1 window{&random, &clock};

    template <typename T> T *get(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    LogView *log() const { return get<LogView>("List1"); }
    PrintArea *board() const { return get<PrintArea>("Picture1"); }
    QPushButton *ok() const { return get<QPushButton>("Command1"); }
    EntryBox *entry() const { return get<EntryBox>("Text1"); }

    void press(const QString &digits)
    {
        entry()->setText(digits);
        ok()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ok(), Qt::Key_Space);
    }
};

} // namespace

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Route)

class TestModalBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void nothingReachesTheWindowBehind_data();
    void nothingReachesTheWindowBehind();
};

void TestModalBox::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestModalBox::nothingReachesTheWindowBehind_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<Route>("route");
    const std::vector<std::pair<const char *, Route>> routes = {
        {"新遊戲 by its action", Route::NewGameItem},
        {"新遊戲 triggered", Route::NewGameTriggered},
        {"確定 by its action", Route::OkButtonAction},
        {"確定 clicked", Route::OkButtonClicked},
        {"關於此遊戲 by its action", Route::AboutItem},
        {"離開 by its action", Route::ExitItem},
        {"遊戲 menu opened by its action", Route::GameMenuOpened},
        {"log line toggled", Route::LogLineToggled},
        {"log row selected", Route::LogRowSelected},
    };
    for (const auto &[name, route] : routes) {
        QTest::addRow("end of game, %s", name) << Box::EndOfGame << route;
        QTest::addRow("other box, %s", name) << Box::Other << route;
    }
    // The game's boxes put the focus back where it was when they close.
    QTest::addRow("end of game, entry box focused by its action")
        << Box::EndOfGame << Route::EntryBoxFocused;
    QTest::addRow("end of game, board focused by its action")
        << Box::EndOfGame << Route::BoardFocused;
}

void TestModalBox::nothingReachesTheWindowBehind()
{
    QFETCH(Box, box);
    QFETCH(Route, route);
    RealBoxes w;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QMenu *gameMenu = w.get<QMenu>("GAME");
    QMenu *sayMenu = w.get<QMenu>("SAY");

    w.get<QAction>("NEWGAME")->trigger();
    w.press(QStringLiteral("5678"));

    // What the window holds when the box opens.
    int lines = -1;
    QStringList boardRows;
    bool running = false;
    int selected = -1;
    bool boxSeen = false;
    bool routeFound = false;
    int otherBoxes = 0;

    QTimer::singleShot(0, &w.window, [&] {
        auto *modal = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!modal)
            return;
        boxSeen = true;
        lines = w.log()->count();
        boardRows = w.board()->lines();
        running = w.window.game().isRunning();
        selected = w.log()->currentRow();
        // A box opened by the request would wait for its own close: closed at
        // once and counted.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *now = QApplication::activeModalWidget();
            if (now && now != modal) {
                ++otherBoxes;
                static_cast<QDialog *>(now)->reject();
            }
        });
        watch.start(5);

        switch (route) {
        case Route::NewGameItem:
            routeFound = act(menuItem(gameMenu, w.get<QAction>("NEWGAME")),
                             QAccessibleActionInterface::pressAction());
            break;
        case Route::NewGameTriggered:
            w.get<QAction>("NEWGAME")->trigger();
            routeFound = true;
            break;
        case Route::OkButtonAction:
            routeFound = act(accessible(w.ok()), QAccessibleActionInterface::pressAction());
            break;
        case Route::OkButtonClicked:
            w.ok()->click();
            routeFound = true;
            break;
        case Route::AboutItem:
            routeFound = act(menuItem(sayMenu, w.get<QAction>("ABOUT")),
                             QAccessibleActionInterface::pressAction());
            break;
        case Route::ExitItem:
            routeFound = act(menuItem(gameMenu, w.get<QAction>("EXITGAME")),
                             QAccessibleActionInterface::pressAction());
            break;
        case Route::GameMenuOpened:
            routeFound = act(menuItem(w.window.menuBar(), gameMenu->menuAction()),
                             QAccessibleActionInterface::showMenuAction());
            break;
        case Route::LogLineToggled:
            routeFound = act(accessible(w.log())->child(0),
                             QAccessibleActionInterface::toggleAction());
            break;
        case Route::LogRowSelected:
            routeFound = !accessible(w.log())->tableInterface()->selectRow(0);
            break;
        case Route::EntryBoxFocused:
            routeFound = act(accessible(w.entry()), QAccessibleActionInterface::setFocusAction());
            break;
        case Route::BoardFocused:
            routeFound = act(accessible(w.board()), QAccessibleActionInterface::setFocusAction());
            break;
        }
        // Long enough for an animated click (100 ms) to come through.
        QTest::qWait(250);
        watch.stop();
        modal->accept();
    });

    if (box == Box::EndOfGame) {
        w.press(QStringLiteral("1234"));
    } else {
        QMessageBox other(QMessageBox::NoIcon, QStringLiteral("標題"), QStringLiteral("內容"),
                          QMessageBox::Ok, &w.window);
        other.setWindowModality(Qt::WindowModal);
        other.exec();
    }
    QVERIFY(boxSeen);
    QVERIFY(routeFound);
    QCoreApplication::processEvents();

    // Nothing of it reached the window: no line, no row, no new game, no
    // other box, no menu, no selection, and the window is still there.
    QCOMPARE(w.log()->count(), lines);
    QCOMPARE(w.board()->lines(), boardRows);
    QCOMPARE(otherBoxes, 0);
    QVERIFY(!gameMenu->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(w.window.isVisible());
    QCOMPARE(w.log()->currentRow(), selected);
    QCOMPARE(w.log()->selectionModel()->selectedIndexes(),
             QModelIndexList{w.log()->model()->index(selected, 0)});
    QCOMPARE(w.window.game().isRunning(), box == Box::EndOfGame ? false : running);

    // The keyboard is back where it was, on 確定.
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.ok()));

    // And the game goes on: a new game takes the next guess as its first row.
    w.get<QAction>("NEWGAME")->trigger();
    w.press(QStringLiteral("5678"));
    QCOMPARE(w.board()->lines().size(), 1);
    QCOMPARE(w.log()->line(w.log()->count() - 1), gameText(game::text::hintLine(0, 0)));
}

QTEST_MAIN(TestModalBox)
#include "tst_modalbox.moc"
