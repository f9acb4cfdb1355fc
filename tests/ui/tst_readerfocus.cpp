// Where a screen reader finds the focus: the control Tab brings it to, then
// the cell or line within it that is current, in that order; and no control of
// the window while a menu holds the keyboard, although the toolkit keeps one
// as its focus widget and hands it the focus again as the menu bar moves from
// one menu to the next.

#include "a11yrecorder.h"
#include "historyboard.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

void settle()
{
    QCoreApplication::processEvents();
}

// The focus events since the last clear, one a line: object, child, name.
QStringList focusTold()
{
    QStringList told;
    for (const a11y::Event &e : a11y::focusEvents()) {
        told.append(QStringLiteral("%1 %2 %3")
                        .arg(e.object ? e.object->objectName() : QStringLiteral("?"))
                        .arg(e.child)
                        .arg(e.name));
    }
    return told;
}

// Plays the guesses after starting a game (none: the game is not started).
void play(Fixture &f, const QStringList &guesses)
{
    if (!guesses.isEmpty())
        f.action("NEWGAME")->trigger();
    for (const QString &g : guesses)
        f.guess(qPrintable(g));
    settle();
}

} // namespace

class TestReaderFocus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void tabTellsControlThenItsItem_data();
    void tabTellsControlThenItsItem();
    void menusHoldTheKeyboard_data();
    void menusHoldTheKeyboard();
};

void TestReaderFocus::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestReaderFocus::init()
{
    a11y::events().clear();
}

void TestReaderFocus::tabTellsControlThenItsItem_data()
{
    QTest::addColumn<QStringList>("guesses");
    // The control the focus starts on, and the key that moves it on.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    // Keys pressed on the control before, and the key back to it.
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("told");

    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const QString board = gameText(game::text::kBoardName);
    const QString log = gameText(game::text::kLogName);
    QTest::newRow("board without rows")
        << QStringList{} << "Text1" << backtab << "Picture1"
        << QStringList{"Picture1 -1 " + board};
    QTest::newRow("board with rows: the first cell")
        << QStringList{"5678", "1243"} << "Text1" << backtab << "Picture1"
        << QStringList{"Picture1 -1 " + board, "Picture1 0 1"};
    QTest::newRow("log before a press: the first line")
        << QStringList{} << "Picture3" << tab << "List1"
        << QStringList{"List1 -1 " + log, "List1 0 " + heardLine(game::text::kStartLog)};
    QTest::newRow("log during a game: the newest line")
        << QStringList{"5678", "12"} << "Picture3" << tab << "List1"
        << QStringList{"List1 -1 " + log, "List1 2 " + heardLine(game::text::kTooShort)};
    QTest::newRow("clock") << QStringList{"5678"} << "Command1" << tab << "Picture3"
                           << QStringList{"Picture3 -1 " + gameText(game::text::kClockCaption)};
}

// A reader hears the control first, then the item the keyboard is on in it:
// the focus event naming the cell or the line comes after the control's own.
void TestReaderFocus::tabTellsControlThenItsItem()
{
    QFETCH(QStringList, guesses);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QStringList, told);

    Fixture f;
    QVERIFY(f.showActive());
    play(f, guesses);
    QWidget *start = f.get<QWidget>(qPrintable(from));
    start->setFocus(Qt::TabFocusReason);
    settle();
    a11y::events().clear();

    QTest::keyClick(start, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    settle();
    QCOMPARE(QApplication::focusWidget(), f.get<QWidget>(qPrintable(to)));
    QCOMPARE(focusTold(), told);
    // Each of them says it has the focus when it is told, and the reader
    // finds the last one as the control's focus child.
    for (const a11y::Event &e : a11y::focusEvents())
        QVERIFY2(e.focused, qPrintable(e.name));
    QAccessibleInterface *control = accessible(f.get<QWidget>(qPrintable(to)));
    QCOMPARE(control->focusChild()->text(QAccessible::Name), a11y::focusEvents().back().name);

    // The same again when the focus comes back after leaving.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    a11y::events().clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    QCOMPARE(QApplication::focusWidget(), f.get<QWidget>(qPrintable(to)));
    const QStringList again = focusTold();
    QVERIFY2(again.size() >= told.size(), qPrintable(again.join(u'|')));
    QCOMPARE(again.mid(again.size() - told.size()), told);
}

void TestReaderFocus::menusHoldTheKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("board") << "Picture1";
    QTest::newRow("entry box") << "Text1";
    QTest::newRow("clock") << "Picture3";
    QTest::newRow("log") << "List1";
    QTest::newRow("OK button") << "Command1";
}

// F10 opens the Game menu, Right moves to the Help menu, two Escapes close the
// menus: while a menu is open the control under it says it has no focus (the
// toolkit's own button excepted), and readers are told of no focus but the
// menus'; the last word is the highlighted item. Closed, the control has the
// focus again and readers are told so.
void TestReaderFocus::menusHoldTheKeyboard()
{
    QFETCH(QString, control);
    Fixture f;
    QVERIFY(f.showActive());
    play(f, {"5678", "1243"});
    QWidget *target = f.get<QWidget>(qPrintable(control));
    target->setFocus(Qt::TabFocusReason);
    settle();
    QAccessibleInterface *iface = accessible(target);
    QVERIFY(iface->state().focused);
    if (control == u"Picture1") {
        QTest::keyClick(target, Qt::Key_Down);
        QVERIFY(iface->focusChild()->state().focused);
    }
    a11y::events().clear();

    QTest::keyClick(target, Qt::Key_F10);
    auto *game = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(game);
    QCOMPARE(QApplication::focusWidget(), target);
    const bool ours = control != u"Command1";
    if (ours) {
        QVERIFY(!iface->state().focused);
        QVERIFY(!iface->focusChild()->state().focused);
    }

    QTest::keyClick(game, Qt::Key_Right);
    settle();
    auto *help = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(help && help != game);
    QCOMPARE(QApplication::focusWidget(), target);
    if (ours)
        QVERIFY(!iface->state().focused);
    // The toolkit gave the control the focus again on the way; readers were
    // told of the menus alone (the menu bar's items and the menus' items).
    QObject *bar = f.window->menuBar();
    for (const a11y::Event &e : a11y::focusEvents()) {
        QVERIFY2(e.object == game || e.object == help || e.object == bar,
                 qPrintable(QStringLiteral("%1 child %2").arg(e.name).arg(e.child)));
    }
    QCOMPARE(a11y::focusEvents().back().object.data(), static_cast<QObject *>(help));
    QVERIFY(a11y::focusEvents().back().focused);

    a11y::events().clear();
    QTest::keyClick(help, Qt::Key_Escape);
    QTest::keyClick(f.window->menuBar(), Qt::Key_Escape);
    settle();
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(iface->state().focused);
    const auto back = a11y::focusEvents();
    QVERIFY(!back.empty());
    QCOMPARE(back.back().object.data(), static_cast<QObject *>(target));
    QVERIFY(back.back().focused);
}

QTEST_MAIN(TestReaderFocus)
#include "tst_readerfocus.moc"
