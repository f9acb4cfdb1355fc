// The guess entry box: only the ten digits get in, at most four, by any route.

#include "boxedits.h"
#include "contextmenu.h"
#include "entrybox.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <climits>

// Each private slot ending in _data fills the table that the slot of the same name reads row by
// row through QFETCH. Every test builds its own window and box, so tests share nothing but the
// application clipboard, which each test that pastes or copies sets first.
class TestEntryBox : public QObject {
    Q_OBJECT

private slots:
    void keyPress_data();
    void keyPress();
    void keyAsciiCodes_data();
    void keyAsciiCodes();
    void typedSequenceKeepsDigitsOnly();
    void fifthDigitRefusedByLimit();
    void inputMethodHostileEvents_data();
    void inputMethodHostileEvents();
    void inputMethodQueries_data();
    void inputMethodQueries();
    void tabIntoBoxSelectsWholeText();
    void shortcutPasteRefused_data();
    void shortcutPasteRefused();
    void playersPasteTellsOnlyRealChanges_data();
    void playersPasteTellsOnlyRealChanges();
    void pasteKeepsDigitsOnly_data();
    void pasteKeepsDigitsOnly();
    void dropRefused();
    void ctrlCopiesNothing();
    void menuUndoRedoKeepDigitsOnly_data();
    void menuUndoRedoKeepDigitsOnly();
    void textSetOutsideTypingKeepsDigitsOnly_data();
    void textSetOutsideTypingKeepsDigitsOnly();
};

namespace {

// One entry box alone in a shown window, with the focus and the caret where the row asks. The box
// is a child of window, so the window deletes it when a Box goes out of scope.
struct Box {
    QWidget window;
    EntryBox *box;

    explicit Box(const QString &text, int cursor)
    {
        // The text is set before the window is shown and before the box takes the focus. The
        // constructor then moves the caret after setFocus, so the selection made on gaining focus
        // is gone when a test starts.
        box = new EntryBox(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        box->setText(text);
        window.show();
        window.activateWindow();
        // Tests that need real keyboard focus check active first. A window that never became
        // active fails there rather than at some later comparison.
        active = QTest::qWaitForWindowActive(&window);
        box->setFocus();
        // Gaining the focus selected the whole text; start from a plain caret.
        box->setCursorPosition(cursor);
    }
    // Its default initializer runs before the constructor body even though it is declared after
    // box, so the result of qWaitForWindowActive stored in the body is the value that stays.
    bool active = false;
};

// An entry box below another line edit, as in the main window.
struct BelowAnother {
    QWidget window;
    // Members are built in declaration order, so window exists before other and box are given it
    // as their parent. Declaring window after them would hand them a parent not yet constructed.
    QLineEdit *other = new QLineEdit(&window);
    EntryBox *box = new EntryBox(&window);

    // The layout is built here rather than in a constructor. The return value is whether the
    // window became active, which callers wrap in QVERIFY. No focus is set here; each test sets it
    // to suit its own steps.
    bool show()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

void TestEntryBox::keyPress_data()
{
    // The columns are: text before, caret before, the key code, the modifiers, the text the event
    // carries, and the expected text and caret. Keys and modifiers are stored as ints and cast
    // back when the event is sent.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    // Digits are inserted at the caret: "12" with the caret at 2 plus Key_3 gives "123", with the
    // caret at 3.
    QTest::newRow("digit") << "12" << 2 << int(Qt::Key_3) << none << "3" << "123" << 3;
    QTest::newRow("zero") << "" << 0 << int(Qt::Key_0) << none << "0" << "0" << 1;
    QTest::newRow("keypad digit") << "1" << 1 << int(Qt::Key_7) << keypad << "7" << "17" << 2;
    // Each refused character must leave both the text and the caret exactly as they were, not just
    // the text.
    QTest::newRow("letter") << "12" << 2 << int(Qt::Key_A) << none << "a" << "12" << 2;
    QTest::newRow("capital letter") << "12" << 2 << int(Qt::Key_A) << int(Qt::ShiftModifier)
                                    << "A" << "12" << 2;
    QTest::newRow("space") << "12" << 2 << int(Qt::Key_Space) << none << " " << "12" << 2;
    QTest::newRow("minus") << "12" << 2 << int(Qt::Key_Minus) << none << "-" << "12" << 2;
    // Unlike a plain QLineEdit, Backspace is refused here too: "12" stays "12".
    QTest::newRow("backspace deletes nothing")
        << "12" << 2 << int(Qt::Key_Backspace) << none << "\b" << "12" << 2;
    QTest::newRow("enter") << "12" << 2 << int(Qt::Key_Return) << none << "\r" << "12" << 2;
    QTest::newRow("keypad enter")
        << "12" << 2 << int(Qt::Key_Enter) << keypad << "\r" << "12" << 2;
    QTest::newRow("escape") << "12" << 2 << int(Qt::Key_Escape) << none << "\x1b" << "12" << 2;
    // The key code is 0 and only the event's text is set, as for a character that no key maps to.
    // A full-width digit is refused even though Unicode counts it as a digit.
    QTest::newRow("full-width digit")
        << "12" << 2 << 0 << none << QString(QChar(0xFF13)) << "12" << 2;
    QTest::newRow("chinese character")
        << "12" << 2 << 0 << none << QStringLiteral("猜") << "12" << 2;
    // These editing shortcuts are refused as well. The caret starts at 1, inside the text, so a
    // selection or a cut would have shown up in the result.
    QTest::newRow("ctrl+a selects nothing")
        << "12" << 1 << int(Qt::Key_A) << ctrl << "a" << "12" << 1;
    QTest::newRow("ctrl+x cuts nothing") << "12" << 1 << int(Qt::Key_X) << ctrl << "x" << "12" << 1;
    QTest::newRow("ctrl+z undoes nothing")
        << "12" << 2 << int(Qt::Key_Z) << ctrl << "z" << "12" << 2;
    // Ctrl+H arrives here with the control character as its text, as the row name says X11 sends
    // it. It must not delete either.
    QTest::newRow("ctrl+h as X11 sends it")
        << "12" << 2 << int(Qt::Key_H) << ctrl << "\x08" << "12" << 2;
    // Delete carries a control character as its text but still deletes: "123" with the caret at 1
    // becomes "13", with the caret at 1.
    QTest::newRow("delete removes the next character")
        << "123" << 1 << int(Qt::Key_Delete) << none << "\x7f" << "13" << 1;
    // The navigation keys carry empty text and move the caret as in any line edit.
    QTest::newRow("left moves the caret") << "12" << 2 << int(Qt::Key_Left) << none << "" << "12" << 1;
    QTest::newRow("home moves the caret") << "12" << 2 << int(Qt::Key_Home) << none << "" << "12" << 0;
    QTest::newRow("end moves the caret") << "12" << 0 << int(Qt::Key_End) << none << "" << "12" << 2;
}

void TestEntryBox::keyPress()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);

    Box b(before, cursor);
    QVERIFY(b.active);
    // sendKeyEvent with Click sends a press and a release carrying the row's text as given. The
    // box therefore sees exactly the text column, not a text Qt Test would derive from the key.
    QTest::sendKeyEvent(QTest::Click, b.box, Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(b.box->text(), after);
    QCOMPARE(b.box->cursorPosition(), cursorAfter);
}

void TestEntryBox::keyAsciiCodes_data()
{
    // The expected code from EntryBox::keyAsciiOf, with -1 where the event gives none.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << 8;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r" << 13;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << 13;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b" << 27;
    // With Control, a letter gives its place in the alphabet: A gives 1, V gives 22, Z gives 26,
    // with or without Shift.
    QTest::newRow("ctrl+a") << int(Qt::Key_A) << int(Qt::ControlModifier) << "a" << 1;
    // The same 22 comes whether the event's text is the plain letter, as Qt Test sends it, or the
    // control character, as X11 sends it.
    QTest::newRow("ctrl+v from Qt Test") << int(Qt::Key_V) << int(Qt::ControlModifier) << "v" << 22;
    QTest::newRow("ctrl+v from X11") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << 22;
    QTest::newRow("ctrl+shift+z") << int(Qt::Key_Z)
                                  << int(Qt::ControlModifier | Qt::ShiftModifier) << "Z" << 26;
    QTest::newRow("digit") << int(Qt::Key_5) << 0 << "5" << int('5');
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << " " << 32;
    // A character outside ASCII still gives its own code point (0xFF10 here), not -1.
    QTest::newRow("full-width digit") << 0 << 0 << QString(QChar(0xFF10)) << 0xFF10;
    // Delete, Tab, Right and Shift+Insert give -1, even where the event carries control text.
    QTest::newRow("delete with X11 text") << int(Qt::Key_Delete) << 0 << "\x7f" << -1;
    QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "\t" << -1;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << "" << -1;
    QTest::newRow("shift+insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "" << -1;
}

void TestEntryBox::keyAsciiCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    // The event is built directly and never sent to a widget, because keyAsciiOf is called on
    // EntryBox itself with only the event.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(EntryBox::keyAsciiOf(&event), code);
}

void TestEntryBox::typedSequenceKeepsDigitsOnly()
{
    Box b(QString(), 0);
    // keyClicks sends one key click per character. "1a2 34" keeps its four digits in order and
    // drops the letter and the space.
    QTest::keyClicks(b.box, "1a2 34");
    QCOMPARE(b.box->text(), QStringLiteral("1234"));
}

void TestEntryBox::fifthDigitRefusedByLimit()
{
    Box b(QString(), 0);
    // The fifth digit is dropped. The test also requires maxLength to be 4, so the cap is
    // QLineEdit's own length limit.
    QTest::keyClicks(b.box, "12345");
    QCOMPARE(b.box->text(), QStringLiteral("1234"));
    QCOMPARE(b.box->maxLength(), 4);
}

void TestEntryBox::inputMethodHostileEvents_data()
{
    // An input method event is built from a preedit string, an optional attribute, and a commit
    // string with a replacement range. The box can first be given a selection and made read-only.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replaceFrom");
    QTest::addColumn<int>("replaceLength");
    // The three ints form one QInputMethodEvent::Attribute: its type, start and length.
    QTest::addColumn<QList<int>>("attribute"); // type, start, length; or empty
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    const QList<int> none;
    const int selection = QInputMethodEvent::Selection;
    const int cursor = QInputMethodEvent::Cursor;
    // The box selects nothing unless selectLength says so; its caret is at the end.
    QTest::newRow("a digit in place of the selection")
        << "1234" << 0 << 4 << false << "" << "5" << 0 << 0 << none << "5" << 1;
    // With "23" selected in "1234", committing "5678" replaces the selection with as many digits
    // as fit in four: "1" + "56" + "4" gives "1564", with the caret at 3.
    QTest::newRow("digits in place of part of the selection, up to four")
        << "1234" << 1 << 2 << false << "" << "5678" << 0 << 0 << none << "1564" << 3;
    // A commit without digits must leave the selection in place; the test checks the selected text
    // afterwards.
    QTest::newRow("a letter leaves the selection")
        << "1234" << 0 << 4 << false << "" << "a" << 0 << 0 << none << "1234" << 4;
    // Only four of the thousand digits get in.
    QTest::newRow("a thousand digits") << "" << 0 << 0 << false << "" << QString(1000, u'7')
                                      << 0 << 0 << none << "7777" << 4;
    QTest::newRow("a lone surrogate, a NUL and a BOM")
        << "12" << 0 << 0 << false << "" << QString(QChar(0xd800)) + QChar(0) + QChar(0xfeff)
        << 0 << 0 << none << "12" << 2;
    // The surrogate pair is dropped whole while the ASCII 3 after it is kept: "12" becomes "123".
    QTest::newRow("a digit after a surrogate pair")
        << "12" << 0 << 0 << false << "" << QStringLiteral("𝟙3") << 0 << 0 << none << "123" << 3;
    // The replacement range is ignored. An empty commit asking to delete the two digits before the
    // caret deletes nothing.
    QTest::newRow("deleting around the caret")
        << "1234" << 0 << 0 << false << "" << "" << -2 << 2 << none << "1234" << 4;
    // Asked to replace the two digits before the caret with "3", the box just inserts the 3 at the
    // caret, as a typed digit would be: "123".
    QTest::newRow("replacing around the caret")
        << "12" << 0 << 0 << false << "" << "3" << -2 << 2 << none << "123" << 3;
    // Extreme ranges are handled like the small ones above.
    QTest::newRow("replacing from far out")
        << "12" << 0 << 0 << false << "" << "3" << INT_MIN << INT_MAX << none << "123" << 3;
    QTest::newRow("replacing far past the end")
        << "12" << 0 << 0 << false << "" << "" << INT_MAX << INT_MAX << none << "12" << 2;
    QTest::newRow("a selection asked from far out")
        << "123" << 0 << 0 << false << "" << "" << 0 << 0
        << QList<int>{selection, INT_MIN, INT_MAX} << "123" << 3;
    // A selection attribute of start 3 and length -3 selects nothing, so the committed 4 lands at
    // the caret at the end.
    QTest::newRow("a selection asked backwards")
        << "123" << 0 << 0 << false << "" << "4" << 0 << 0 << QList<int>{selection, 3, -3}
        << "1234" << 4;
    // The preedit text and its out-of-range caret attribute change neither the text nor the caret.
    QTest::newRow("a preedit caret far out")
        << "12" << 0 << 0 << false << "ㄅ" << "" << 0 << 0 << QList<int>{cursor, INT_MAX, 1}
        << "12" << 2;
    // A read-only box refuses even a committed digit.
    QTest::newRow("a read-only box") << "12" << 0 << 0 << true << "" << "3" << 0 << 0 << none
                                     << "12" << 2;
}

// Whatever an input method sends, only the digits of its commit string get in,
// as typed; what it composes is never shown, and nothing it asks moves the caret.
void TestEntryBox::inputMethodHostileEvents()
{
    QFETCH(QString, before);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);
    QFETCH(bool, readOnly);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(int, replaceFrom);
    QFETCH(int, replaceLength);
    QFETCH(QList<int>, attribute);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    // The caret starts at the end of the text, as the rows assume.
    Box b(before, before.size());
    QVERIFY(b.active);
    // setSelection is called only when there is something to select, so rows without a selection
    // keep the plain caret.
    if (selectLength)
        b.box->setSelection(selectFrom, selectLength);
    // This is called on every row, but only the last row makes the box read-only.
    b.box->setReadOnly(readOnly);
    // The spy starts after setup, so it counts only what the event changes.
    QSignalSpy changes(b.box, &QLineEdit::textChanged);
    QList<QInputMethodEvent::Attribute> attributes;
    if (!attribute.isEmpty()) {
        attributes.append({QInputMethodEvent::AttributeType(attribute.at(0)), attribute.at(1),
                           attribute.at(2)});
    }
    QInputMethodEvent event(preedit, attributes);
    // The commit and its replacement range are set after construction; sendEvent delivers the
    // event synchronously, so the checks can follow at once.
    event.setCommitString(commit, replaceFrom, replaceLength);
    QCoreApplication::sendEvent(b.box, &event);

    QCOMPARE(b.box->text(), after);
    // displayText matching text shows that no preedit was painted into the box.
    QCOMPARE(b.box->displayText(), after);
    QCOMPARE(b.box->cursorPosition(), caretAfter);
    // A change is told exactly once, even when a commit brings in several digits or replaces a
    // selection.
    QCOMPARE(changes.count(), after == before ? 0 : 1);
    // When nothing was let in, the selection must survive as well as the text.
    if (after == before && selectLength)
        QCOMPARE(b.box->selectedText(), before.mid(selectFrom, selectLength));
}

void TestEntryBox::inputMethodQueries_data()
{
    // queries is the set of queries sent; query is the one whose answer is read back. An invalid
    // answer is not compared itself. asPlainLineEdit says whether the answer must match or differ
    // from a plain line edit given the same query.
    QTest::addColumn<int>("queries");
    QTest::addColumn<int>("query");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<bool>("asPlainLineEdit");

    // What an input method asks when the focus moves into the box, and later. The
    // box takes no input method, as a password field; everything else is answered
    // as by a plain line edit holding the same text.
    QTest::newRow("enabled") << int(Qt::ImEnabled) << int(Qt::ImEnabled) << QVariant(false)
                             << false;
    // ImEnabled must come back false even when it is asked as part of ImQueryAll.
    QTest::newRow("enabled among all") << int(Qt::ImQueryAll) << int(Qt::ImEnabled)
                                       << QVariant(false) << false;
    QTest::newRow("surrounding text") << int(Qt::ImSurroundingText)
                                      << int(Qt::ImSurroundingText) << QVariant("12") << true;
    QTest::newRow("caret") << int(Qt::ImCursorPosition) << int(Qt::ImCursorPosition)
                           << QVariant(2) << true;
    QTest::newRow("hints") << int(Qt::ImHints) << int(Qt::ImHints) << QVariant() << true;
    // Here answer is invalid, so only agreement with the plain line edit is checked.
    QTest::newRow("a query that does not exist")
        << int(0x40000000) << int(0x40000000) << QVariant() << true;
}

void TestEntryBox::inputMethodQueries()
{
    QFETCH(int, queries);
    QFETCH(int, query);
    QFETCH(QVariant, answer);
    QFETCH(bool, asPlainLineEdit);

    Box b(QStringLiteral("12"), 2);
    QVERIFY(b.active);
    // The plain line edit holds the same "12" in the same window but has no focus. Constructing it
    // with text leaves its caret at the end, matching the box's caret at 2.
    auto *plain = new QLineEdit(QStringLiteral("12"), &b.window);
    QInputMethodQueryEvent asked(Qt::InputMethodQueries::fromInt(queries));
    QCoreApplication::sendEvent(b.box, &asked);
    QInputMethodQueryEvent plainAsked(Qt::InputMethodQueries::fromInt(queries));
    QCoreApplication::sendEvent(plain, &plainAsked);

    const QVariant got = asked.value(Qt::InputMethodQuery(query));
    if (answer.isValid())
        QCOMPARE(got, answer);
    if (asPlainLineEdit)
        QCOMPARE(got, plainAsked.value(Qt::InputMethodQuery(query)));
    else
        QVERIFY(got != plainAsked.value(Qt::InputMethodQuery(query)));
    // Asking inputMethodQuery directly must give the same answer as the query event.
    QCOMPARE(b.box->inputMethodQuery(Qt::InputMethodQuery(query)), got);
}

void TestEntryBox::tabIntoBoxSelectsWholeText()
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *box = new EntryBox(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    box->setText(QStringLiteral("12"));
    // The caret is put at 1 beforehand, so a selection of the whole text after Tab cannot be left
    // over from setup.
    box->setCursorPosition(1);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QVERIFY(!box->hasFocus());

    // Tab is sent to the line edit above, so focus moves along the window's tab chain as it would
    // for a player.
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->selectedText(), QStringLiteral("12"));
    QCOMPARE(box->selectionStart(), 0);

    QTest::keyClick(box, Qt::Key_5);
    // The typed digit replaces the whole selection, leaving "5" alone.
    QCOMPARE(box->text(), QStringLiteral("5"));

    // Going back with Shift+Tab and returning selects again.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());
    // The text is emptied while the focus is elsewhere. Returning by Tab to an empty box then
    // gives no selection and a caret at 0.
    box->setText(QString());
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QVERIFY(!box->hasSelectedText());
    QCOMPARE(box->cursorPosition(), 0);
}

void TestEntryBox::shortcutPasteRefused_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The clipboard text to set before the key, and the text expected after the box started with
    // "12" and the caret at its end.
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    // Ctrl+V is a typed character (22) and is discarded; Shift+Insert pastes, but
    // only a text of digits.
    QTest::newRow("ctrl+v digits") << int(Qt::Key_V) << int(Qt::ControlModifier) << "34" << "12";
    QTest::newRow("ctrl+v letters") << int(Qt::Key_V) << int(Qt::ControlModifier) << "ab" << "12";
    QTest::newRow("shift+insert letters")
        << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "a3" << "12";
    QTest::newRow("shift+insert full-width")
        << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << QString(QChar(0xFF13)) << "12";
    QTest::newRow("shift+insert digits")
        << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "34" << "1234";
}

void TestEntryBox::shortcutPasteRefused()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    // The clipboard is read back to confirm it took the text before the box is made, since each
    // row's result depends on it.
    QGuiApplication::clipboard()->setText(clipboard);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    Box b(QStringLiteral("12"), 2);
    QVERIFY(b.active);
    // keyClick goes through the shortcut override that QLineEdit uses for its own
    // editing shortcuts, as a real key press does.
    QTest::keyClick(b.box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(b.box->text(), after);
}

void TestEntryBox::playersPasteTellsOnlyRealChanges_data()
{
    // how is "menu" for QLineEdit's context menu Paste entry, or "shift+insert" for the key.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    // The box holds 12, typed, with the caret between the two digits.
    QTest::newRow("menu, letters") << "menu" << "ab" << "12";
    QTest::newRow("menu, full-width digits") << "menu" << QStringLiteral("３４") << "12";
    QTest::newRow("menu, a digit then a letter") << "menu" << "3a" << "12";
    // The clipboard digits are inserted at the caret at 1: "1" + "34" + "2" gives "1342".
    QTest::newRow("menu, digits") << "menu" << "34" << "1342";
    // Unlike "3a", which is refused whole, "34ab" gives "1342": the two digits fill the box to
    // four and the letters are not taken.
    QTest::newRow("menu, digits, then letters that do not fit")
        << "menu" << "34ab" << "1342";
    QTest::newRow("shift+insert, letters") << "shift+insert" << "x" << "12";
    QTest::newRow("shift+insert, a digit") << "shift+insert" << "5" << "152";
}

// A paste the box refuses changes nothing and tells nothing: no signal, the caret
// where it was, Undo as it was. A paste it takes tells of its change once.
void TestEntryBox::playersPasteTellsOnlyRealChanges()
{
    QFETCH(QString, how);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    BelowAnother window;
    QVERIFY(window.show());
    EntryBox *box = window.box;
    // The focus comes in by Tab reason, as a player's would. The two typed digits then leave "12"
    // with Left placing the caret between them.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "12");
    QTest::keyClick(box, Qt::Key_Left);
    QGuiApplication::clipboard()->setText(clipboard);
    // These three spies start after the typing, so they count only the paste.
    QSignalSpy changed(box, &QLineEdit::textChanged);
    QSignalSpy edited(box, &QLineEdit::textEdited);
    QSignalSpy moved(box, &QLineEdit::cursorPositionChanged);

    if (how == u"menu") {
        // The test requires a menu, an enabled Paste entry found by its label, and a click that
        // clickEntry reports as done.
        QMenu *menu = openContextMenu(box, QPoint(5, 5));
        QVERIFY(menu);
        QAction *paste = lineEditEntry(menu, "&Paste");
        QVERIFY(paste && paste->isEnabled());
        QVERIFY(clickEntry(menu, paste));
    } else {
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    }

    QCOMPARE(box->text(), after);
    if (after == u"12") {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(box->cursorPosition(), 1);
        // Undo is still available from the typing, so a refused paste does not clear the undo
        // history.
        QVERIFY(box->isUndoAvailable());
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), after);
        // One undo brings back "12", so an accepted paste is a single undoable step.
        box->undo();
        QCOMPARE(box->text(), QStringLiteral("12"));
    }
}

void TestEntryBox::pasteKeepsDigitsOnly_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    // The box starts empty. A clipboard with any character that is not an ASCII digit is refused
    // whole rather than filtered: even " 12" gives nothing.
    QTest::newRow("letters") << "ab" << "";
    QTest::newRow("digits and letters") << "1a2" << "";
    QTest::newRow("spaces") << " 12" << "";
    QTest::newRow("full-width digits") << QStringLiteral("１２") << "";
    QTest::newRow("digits") << "98" << "98";
    // Six digits are cut to the first four.
    QTest::newRow("too many digits") << "987654" << "9876";
}

void TestEntryBox::pasteKeepsDigitsOnly()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QGuiApplication::clipboard()->setText(clipboard);
    Box b(QString(), 0);
    // Called from code, past the checks of the player's ways to paste: the
    // validator alone keeps the text to digits.
    b.box->paste();
    QCOMPARE(b.box->text(), after);
}

void TestEntryBox::dropRefused()
{
    Box b(QStringLiteral("1"), 1);
    // The box accepts no drops, and the drag-enter event below must not be accepted either.
    QVERIFY(!b.box->acceptDrops());

    QMimeData data;
    data.setText(QStringLiteral("ab"));
    const QPointF pos(5, 5);
    // QDragEnterEvent takes an integer point and QDropEvent a QPointF, hence toPoint here.
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b.box, &enter);
    QVERIFY(!enter.isAccepted());

    // The drop is sent straight to the box even though the drag was refused; it must change
    // nothing, whether it carries letters or a digit.
    QDropEvent drop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b.box, &drop);
    QCOMPARE(b.box->text(), QStringLiteral("1"));

    data.setText(QStringLiteral("2"));
    QDropEvent digitDrop(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b.box, &digitDrop);
    QCOMPARE(b.box->text(), QStringLiteral("1"));
}

void TestEntryBox::ctrlCopiesNothing()
{
    // The clipboard holds a marker first, so a copy by Ctrl+C would show as a change.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Box b(QStringLiteral("12"), 2);
    QVERIFY(b.active);
    b.box->selectAll();
    // Ctrl+C is the typed character 3 and is discarded.
    QTest::keyClick(b.box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // The selection is still whole after Ctrl+C, so that key neither copied nor replaced anything.
    QCOMPARE(b.box->selectedText(), QStringLiteral("12"));
    // Ctrl+Insert types nothing and keeps its copy.
    QTest::keyClick(b.box, Qt::Key_Insert, Qt::ControlModifier);
    // Ctrl+Insert is the copy route left open: the clipboard now holds the selected "12".
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
}

namespace {

// The box holds 0 to 4 ASCII digits and the caret stands within them.
bool holdsDigitsWithCaretInside(const EntryBox *box)
{
    const QString text = box->text();
    // The comparison is against the ASCII range only, so a digit from another script or a
    // full-width digit makes this false. An empty text with the caret at 0 passes.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return text.size() <= 4 && box->cursorPosition() >= 0 && box->cursorPosition() <= text.size();
}

} // namespace

void TestEntryBox::menuUndoRedoKeepDigitsOnly_data()
{
    // Each row is a list of steps run in order, followed by the expected text and caret.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");

    // Steps: "type <keys>", "paste <clipboard>" (the menu's Paste), "undo" and
    // "redo" (the menu's entries), and the keys "home" and "shift+left".
    QTest::newRow("redo that would leave the caret past the end")
        << QStringList{"paste 5", "type 0", "home", "undo", "undo", "redo", "type 7"}
        << "57" << 2;
    // Shift+Left selects the 2, the typed 3 replaces it with "13", and undo and redo bring back
    // "13". The typed 4 then makes "134", with the caret at 3.
    QTest::newRow("redo of a selection replaced leftwards, then a digit")
        << QStringList{"type 12", "shift+left", "type 3", "undo", "redo", "type 4"} << "134" << 3;
    QTest::newRow("redo of a selection replaced leftwards, then a paste")
        << QStringList{"type 12", "shift+left", "type 3", "undo", "redo", "paste a"} << "13" << 2;
    // After the redo restores "4978", pasting a fifth digit is refused, leaving "4978" with the
    // caret at 4.
    QTest::newRow("redo of a selection replaced leftwards, then digits pasted")
        << QStringList{"type 4975", "shift+left", "type 8", "undo", "redo", "paste 1"} << "4978"
        << 4;
    QTest::newRow("typed digits undone and redone")
        << QStringList{"type 12", "undo", "redo"} << "12" << 2;
    QTest::newRow("a paste undone")
        << QStringList{"type 1", "paste 23", "undo"} << "1" << 1;
    // The refused paste leaves the caret at 0, where Home put it.
    QTest::newRow("a refused paste leaves the caret where it was")
        << QStringList{"type 12", "home", "paste ab"} << "12" << 0;
    // The undo removes the typed 8, not the refused paste, leaving "7" with the caret at 1.
    QTest::newRow("undo after a refused paste")
        << QStringList{"paste 7", "paste x", "type 8", "undo"} << "7" << 1;
}

void TestEntryBox::menuUndoRedoKeepDigitsOnly()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);

    // The focus stays on another box, so closing a menu does not bring it into
    // this one (which would select its text); keys go to the box directly.
    BelowAnother window;
    QVERIFY(window.show());
    QLineEdit *other = window.other;
    EntryBox *box = window.box;
    other->setFocus();

    for (const QString &step : steps) {
        // This is everything after the first space: the keys or the clipboard text. It is empty
        // for steps without an argument.
        const QString argument = step.section(u' ', 1);
        if (step.startsWith(u"type ")) {
            QTest::keyClicks(box, argument);
        } else if (step == u"home") {
            QTest::keyClick(box, Qt::Key_Home);
        } else if (step == u"shift+left") {
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        } else {
            // Any step that is not undo or redo uses the Paste entry.
            const char *label = step == u"undo" ? "&Undo" : step == u"redo" ? "&Redo" : "&Paste";
            // The clipboard is set only for paste steps; undo and redo use whatever it holds.
            if (step.startsWith(u"paste "))
                QGuiApplication::clipboard()->setText(argument);
            QMenu *menu = openContextMenu(box, QPoint(5, 5));
            QVERIFY2(menu, qPrintable(step));
            QAction *entry = lineEditEntry(menu, label);
            QVERIFY2(entry && entry->isEnabled(), qPrintable(step));
            QVERIFY2(clickEntry(menu, entry), qPrintable(step + QStringLiteral(": not triggered")));
        }
        // The invariant is checked after every step, and a failure names the step, the text and
        // the caret.
        QVERIFY2(holdsDigitsWithCaretInside(box),
                 qPrintable(QStringLiteral("after %1: \"%2\" caret %3")
                                .arg(step, box->text())
                                .arg(box->cursorPosition())));
    }
    QCOMPARE(box->text(), after);
    QCOMPARE(box->cursorPosition(), cursorAfter);
}

void TestEntryBox::textSetOutsideTypingKeepsDigitsOnly_data()
{
    // The columns come from boxedits.h. fetchBoxEdit unpacks them as before text, how, from, to,
    // text and expected text.
    addBoxEditColumns();

    // "insert", "replace" and "delete" are a screen reader's or an automation
    // tool's edits through the accessible editable-text interface; "value" sets
    // its value; "setText" is the program's own; "commit" and "preedit" come from
    // an input method.
    QTest::newRow("insert letters") << "" << "insert" << 0 << 0 << "ab" << "";
    QTest::newRow("insert letters and spaces") << "12" << "insert" << 1 << 1 << "x y!" << "12";
    QTest::newRow("insert a NUL") << "12" << "insert" << 2 << 2 << QString(QChar(0)) << "12";
    QTest::newRow("insert full-width digits")
        << "12" << "insert" << 0 << 0 << QStringLiteral("３４") << "12";
    // Inserting at 3, past the end of "12", leaves the text unchanged.
    QTest::newRow("insert past the end pads with spaces")
        << "12" << "insert" << 3 << 3 << "3" << "12";
    QTest::newRow("insert digits") << "12" << "insert" << 1 << 1 << "3" << "132";
    // "345" inserted at the end of "12" keeps only the digits that fit: "1234".
    QTest::newRow("insert digits beyond four") << "12" << "insert" << 2 << 2 << "345" << "1234";
    QTest::newRow("replace by letters") << "12" << "replace" << 0 << 1 << "ab" << "12";
    QTest::newRow("replace by letters and spaces") << "1234" << "replace" << 0 << 4 << "x y!" << "1234";
    QTest::newRow("replace by a digit") << "12" << "replace" << 0 << 1 << "9" << "92";
    QTest::newRow("delete") << "123" << "delete" << 0 << 1 << "" << "23";
    QTest::newRow("value of letters") << "12" << "value" << 0 << 0 << "ab" << "12";
    QTest::newRow("value of digits") << "12" << "value" << 0 << 0 << "98" << "98";
    QTest::newRow("setText letters") << "12" << "setText" << 0 << 0 << "1a" << "12";
    // Digits of another script are refused whole by setText.
    QTest::newRow("setText other digits")
        << "12" << "setText" << 0 << 0 << QStringLiteral("١٢") << "12";
    QTest::newRow("setText digits") << "12" << "setText" << 0 << 0 << "0987" << "0987";
    QTest::newRow("setText empty") << "12" << "setText" << 0 << 0 << "" << "";
    // An input method's text: its ASCII digits get in as typed ones do.
    QTest::newRow("commit of digits") << "12" << "commit" << 0 << 0 << "34" << "1234";
    QTest::newRow("commit of digits beyond four") << "12" << "commit" << 0 << 0 << "345" << "1234";
    // Only the ASCII digits 1, 3 and 4 get in. The space, the letter, the full-width 2 and the
    // full-width comma are all dropped.
    QTest::newRow("commit of digits among other characters")
        << "" << "commit" << 0 << 0 << QStringLiteral("1 a２3，4") << "134";
    QTest::newRow("commit of full-width digits")
        << "12" << "commit" << 0 << 0 << QStringLiteral("３４") << "12";
    QTest::newRow("commit of Backspace and Enter") << "12" << "commit" << 0 << 0 << "\b\r" << "12";
    // As with a direct input method event, the replacement range is ignored and the 3 is added at
    // the caret: "123".
    QTest::newRow("commit replacing the digits before the caret")
        << "12" << "commit" << -2 << 2 << "3" << "123";
    // Preedit text never enters the box, whether it is digits or other characters.
    QTest::newRow("preedit of digits") << "12" << "preedit" << 0 << 0 << "34" << "12";
    QTest::newRow("preedit of Zhuyin") << "12" << "preedit" << 0 << 0 << QStringLiteral("ㄅㄚ") << "12";
}

void TestEntryBox::textSetOutsideTypingKeepsDigitsOnly()
{
    // A structured binding over the row's six values, in the order the columns were added.
    const auto [before, how, from, to, text, after] = fetchBoxEdit();

    // The caret starts at the end of the text before the edit.
    Box b(before, before.size());
    QCOMPARE(b.box->text(), before);
    // editBox must report that it carried out the edit before the result is compared.
    QVERIFY(editBox(b.box, how, from, to, text));

    QCOMPARE(b.box->text(), after);
    // Beyond the exact text, the caret must also stay within the digits after any edit.
    QVERIFY(holdsDigitsWithCaretInside(b.box));
}

// The test class is declared in this .cpp, so its moc output is included here. QTEST_MAIN builds
// the application that the widgets and the clipboard need.
QTEST_MAIN(TestEntryBox)
#include "tst_entrybox.moc"
