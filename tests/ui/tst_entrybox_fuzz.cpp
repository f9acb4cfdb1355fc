// A randomized driver of the entry box. It sends real key, input-method, mouse,
// drag-and-drop and clipboard events, triggers the context menu's actions, edits
// through the accessibility interface and calls the box from code, in random
// order. After every step the box must hold 0 to 4 ASCII digits with the caret
// inside the text; after an input method's commit, what typing the commit's
// digits would have left.
//
// The seed and the number of steps are fixed for CI; for a longer run:
//   ENTRYBOX_FUZZ_SEED=7 ENTRYBOX_FUZZ_STEPS=500000 ./tst_entrybox_fuzz
// A failure prints the seed, the step and the steps that led to it.

#include "contextmenu.h"
#include "entrybox.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <array>
#include <algorithm>
#include <deque>
#include <optional>
#include <random>

class TestEntryBoxFuzz : public QObject {
    Q_OBJECT

private slots:
    void randomEventsKeepFourDigitsAtMost();
};

namespace {

// Seed and step count used when the matching environment variable is unset or does not parse as an
// unsigned number; CI relies on these being fixed so a run can be repeated exactly.
constexpr quint64 kDefaultSeed = 20240610;
constexpr quint64 kDefaultSteps = 20000;
// Only this many of the latest steps are kept for the failure report, so memory stays flat however
// long the run is.
constexpr std::size_t kStepsShownOnFailure = 16;

// The variable is read as an unsigned 64-bit number; if it is unset or not a number, `ok` stays
// false and the fallback is used. A set value of 0 is accepted, so a zero step count runs no
// steps.
quint64 fromEnvironment(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// The offscreen platform warns each time a menu pops up; thousands of those lines
// would bury a failure report.
QtMessageHandler g_defaultHandler = nullptr;
void dropPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings with this exact prefix are dropped; every other message, including test
    // failures, goes on to the handler that was installed before.
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"))
        return;
    g_defaultHandler(type, context, message);
}

// An empty text passes, since the box may hold no digits at all. The size check counts UTF-16
// units, so a character outside the BMP counts as two.
bool holdsDigitsOnly(const QString &text)
{
    if (text.size() > 4)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The text with everything outside printable ASCII written as \x{...}, so a
// failure shows what got in.
QString shown(const QString &text)
{
    QString out;
    for (QChar c : text) {
        // Only 0x20 to 0x7e is printed as it stands; each other UTF-16 unit, surrogate halves
        // included, gets its own hex escape, so a character outside the BMP shows as two escapes.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += c;
        else
            out += QStringLiteral("\\x{%1}").arg(c.unicode(), 0, 16);
    }
    return u'"' + out + u'"';
}

// Owns a window holding the box and a plain line edit, and performs random steps on the box; every
// random choice comes from one seeded generator.
class Driver {
public:
    explicit Driver(quint64 seed) : m_rng(seed)
    {
        // The second line edit exists only so that focus can leave the box and come back.
        m_other = new QLineEdit(&m_window);
        m_box = new EntryBox(&m_window);
        auto *layout = new QVBoxLayout(&m_window);
        layout->addWidget(m_other);
        layout->addWidget(m_box);
        // The window must be shown and active before key events and focus reach the box as they
        // would for a user. Whether it became active is stored in `m_active`, and the test stops
        // early on that check.
        m_window.show();
        m_window.activateWindow();
        m_active = QTest::qWaitForWindowActive(&m_window);
        m_box->setFocus();
    }

    bool active() const { return m_active; }
    EntryBox *box() const { return m_box; }
    const std::deque<QString> &recent() const { return m_recent; }

    // Performs one random step and remembers what it did.
    void step()
    {
        using Action = void (Driver::*)();
        // Each action is picked with probability weight over total; the weights sum to 103, so key
        // events take about 29% of steps.
        struct Weighted {
            int weight;
            Action action;
        };
        static const std::array<Weighted, 11> actions = {{
            {30, &Driver::keyEvent},
            {8, &Driver::inputMethod},
            {10, &Driver::paste},
            {4, &Driver::drop},
            {10, &Driver::contextMenuAction},
            {10, &Driver::accessibleEdit},
            {6, &Driver::fromCode},
            {10, &Driver::mouse},
            {6, &Driver::caretAndSelection},
            {6, &Driver::undoRedo},
            {3, &Driver::focus},
        }};
        int total = 0;
        for (const auto &a : actions)
            total += a.weight;
        // Walks the table, subtracting each weight until the roll falls inside one. For example, a
        // roll of 40 passes keyEvent (40 to 10), then inputMethod (10 to 2), and stops at paste,
        // since 2 is below 10.
        int roll = pick(0, total - 1);
        for (const auto &a : actions) {
            if (roll < a.weight) {
                (this->*a.action)();
                break;
            }
            roll -= a.weight;
        }
        // In about one step in twenty, pending events are delivered, so posted work sometimes runs
        // between steps and sometimes piles up across several.
        if (chance(0.05))
            QCoreApplication::processEvents();
    }

private:
    // Both bounds are inclusive, so pick(0, 3) yields one of four values; hi must not be below lo.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <typename T, std::size_t N> const T &oneOf(const std::array<T, N> &items)
    {
        // Each entry is equally likely. In randomCharacter the ASCII digit range is listed twice,
        // which doubles its share.
        return items[pick(0, static_cast<int>(N) - 1)];
    }

    // Newest at the back; once more than kStepsShownOnFailure entries exist, the oldest is
    // dropped.
    void note(const QString &what)
    {
        m_recent.push_back(what);
        if (m_recent.size() > kStepsShownOnFailure)
            m_recent.pop_front();
    }

    // Length in UTF-16 units, the same unit that cursor and selection offsets use.
    int length() const { return static_cast<int>(m_box->text().size()); }
    QPoint somewhere()
    {
        // A point inside the box's own rectangle, in widget coordinates, for clicks, drags and
        // drops.
        return QPoint(pick(0, m_box->width() - 1), pick(0, m_box->height() - 1));
    }

    // A character from one of the kinds that must never get in, or an ASCII digit.
    QString randomCharacter()
    {
        struct Range {
            char32_t first;
            char32_t last;
        };
        static const std::array<Range, 16> ranges = {{
            {U'0', U'9'},          // ASCII digits
            {U'0', U'9'},
            {0x20, 0x7e},          // printable ASCII
            {0x00, 0x1f},          // control characters
            {0x7f, 0x9f},          // DEL and the C1 controls
            {0x0660, 0x0669},      // Arabic-Indic digits
            {0x0966, 0x096f},      // Devanagari digits
            {0xff10, 0xff19},      // full-width digits
            {0x2460, 0x2473},      // circled numbers
            {0x00b2, 0x00b3},      // superscript digits
            {0x2028, 0x2029},      // line and paragraph separators
            {0x200b, 0x200f},      // zero-width and direction marks
            {0x4e00, 0x9fff},      // CJK ideographs
            {0x1d7ce, 0x1d7ff},    // mathematical digits, outside the BMP
            {0x1f600, 0x1f64f},    // emoji, outside the BMP
            {0xd800, 0xdfff},      // lone surrogate halves
        }};
        const Range &r = oneOf(ranges);
        // The offset is inclusive, so both ends of each range can come up, for example either 0xb2
        // or 0xb3 for the superscripts.
        const char32_t c = r.first + pick(0, static_cast<int>(r.last - r.first));
        // A surrogate code point is not a valid scalar for fromUcs4, so the half is placed
        // directly as one UTF-16 unit to get an unpaired surrogate into the text.
        if (c >= 0xd800 && c <= 0xdfff)
            return QString(QChar(static_cast<char16_t>(c)));
        // Code points above 0xffff come out as a surrogate pair, so one character can add two to
        // the length.
        return QString::fromUcs4(&c, 1);
    }

    QString randomText()
    {
        QString text;
        // Up to six characters, more than the box's four, so truncation paths get exercised.
        const int n = pick(0, 6);
        // About a third of texts are pure ASCII digits, so the box also receives input it should
        // accept and fills up toward four digits.
        const bool digitsOnly = chance(0.35);
        for (int i = 0; i < n; ++i)
            text += digitsOnly ? QString(QChar(u'0' + pick(0, 9))) : randomCharacter();
        return text;
    }

    Qt::KeyboardModifiers randomModifiers()
    {
        // Each modifier is added independently with 15% probability, so combinations such as
        // Ctrl+Shift also occur.
        Qt::KeyboardModifiers mods;
        for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                       Qt::MetaModifier, Qt::KeypadModifier})
            if (chance(0.15))
                mods |= m;
        return mods;
    }

    void keyEvent()
    {
        static const std::array<int, 40> keys = {{
            Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
            Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X,
            Qt::Key_Y, Qt::Key_Z, Qt::Key_K, Qt::Key_U, Qt::Key_Space, Qt::Key_Minus,
            Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
            Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
            Qt::Key_End, Qt::Key_Insert, Qt::Key_Up, Qt::Key_Down, Qt::Key_Paste, Qt::Key_Cut,
            Qt::Key_Copy, Qt::Key_F10, Qt::Key_Shift, Qt::Key_unknown,
        }};
        // One key in ten is a random code between 0x20 and 0x2fff, which may name no key on the
        // list.
        const int key = chance(0.1) ? pick(0x20, 0x2fff) : oneOf(keys);
        const Qt::KeyboardModifiers mods = randomModifiers();
        QString text;
        switch (pick(0, 3)) {
        case 0: // what a keyboard would send with the key
            // Keys below Qt::Key_Escape are the Unicode-valued keys, whose code is the character
            // itself.
            if (key < Qt::Key_Escape)
                text = QString(QChar(char16_t(key)));
            else if (key == Qt::Key_Backspace)
                text = QStringLiteral("\b");
            else if (key == Qt::Key_Delete)
                text = QStringLiteral("\x7f");
            else if (key == Qt::Key_Return || key == Qt::Key_Enter)
                text = QStringLiteral("\r");
            else if (key == Qt::Key_Tab)
                text = QStringLiteral("\t");
            // Ctrl with a letter gives the matching control character. For example, Key_V is 0x56,
            // so 0x56 - 0x41 + 1 = 0x16, the same text the paste step sends for Ctrl+V.
            if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
                text = QString(QChar(char16_t(key - Qt::Key_A + 1)));
            break;
        case 1:
            text = randomText();
            break;
        case 2:
            text = randomCharacter();
            break;
        // The fourth case sends the key with no text at all.
        default:
            break;
        }
        note(QStringLiteral("key 0x%1 mods 0x%2 text %3")
                 .arg(key, 0, 16)
                 .arg(mods.toInt(), 0, 16)
                 .arg(shown(text)));
        // Click sends a press and then a release of the same key.
        QTest::sendKeyEvent(QTest::Click, m_box, Qt::Key(key), text, mods);
    }

    void inputMethod()
    {
        QList<QInputMethodEvent::Attribute> attributes;
        // A cursor attribute with start -1 to 5 and length 0 or 1; a selection attribute with
        // start -2 to 6 and a length that may be negative. Both can point outside the text.
        if (chance(0.4))
            attributes.append({QInputMethodEvent::Cursor, pick(-1, 5), pick(0, 1)});
        if (chance(0.3))
            attributes.append({QInputMethodEvent::Selection, pick(-2, 6), pick(-3, 3)});
        const QString preedit = chance(0.5) ? randomText() : QString();
        QInputMethodEvent event(preedit, attributes);
        QString commit;
        int from = 0;
        int replaced = 0;
        if (chance(0.7)) {
            commit = randomText();
            from = chance(0.3) ? pick(-3, 3) : 0;
            replaced = chance(0.3) ? pick(0, 4) : 0;
            // The commit replaces `replaced` characters starting `from` characters from the caret;
            // both can reach past either end of the text.
            event.setCommitString(commit, from, replaced);
        }
        note(QStringLiteral("input method preedit %1 commit %2 at %3 replacing %4")
                 .arg(shown(preedit), shown(commit))
                 .arg(from)
                 .arg(replaced));
        // The expected text must be computed before the event is sent, because the event changes
        // the text, caret and selection that afterTyping reads.
        const std::optional<QString> typed = afterTyping(commit);
        QCoreApplication::sendEvent(m_box, &event);
        if (typed) {
            // A failed check only returns from inputMethod; the main loop sees the failure through
            // QTest::currentTestFailed and prints the recent steps.
            QVERIFY2(m_box->text() == *typed,
                     qPrintable(QStringLiteral("the input method's commit left %1, typing its "
                                               "digits would have left %2")
                                    .arg(shown(m_box->text()), shown(*typed))));
        }
    }

    // The text the box holds once the ASCII digits of the text are typed: in place
    // of the selection, as far as the box has room. Nothing when the selection
    // reaches outside the text (see EntryBox::dropSelectionOutsideText), where
    // QLineEdit's own typing is no model.
    std::optional<QString> afterTyping(const QString &typedText) const
    {
        QString digits;
        // Only ASCII digits count; full-width, Arabic-Indic and other digits are dropped, just as
        // typing them would drop them.
        for (QChar c : typedText)
            if (c >= u'0' && c <= u'9')
                digits += c;
        QString text = m_box->text();
        // No digits means typing leaves the text unchanged, even with a selection present.
        if (digits.isEmpty())
            return text;
        int at = m_box->cursorPosition();
        if (m_box->hasSelectedText()) {
            if (m_box->selectionStart() < 0 || m_box->selectionEnd() > text.size())
                return std::nullopt;
            at = m_box->selectionStart();
            text.remove(at, m_box->selectionEnd() - at);
        }
        // Fills only the room left. For "12" with the first character selected and digits "789",
        // removal leaves "2", so left(3) inserts "789", giving "7892". std::max keeps the count at
        // zero or more, since left() with a negative count returns the whole string.
        text.insert(at, digits.left(std::max<qsizetype>(0, 4 - text.size())));
        return text;
    }

    void paste()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        const QString text = randomText();
        // Indexes 0 to 5 of these names match the `way` cases below, and only serve the log line.
        static const char *const ways[] = {"paste()",  "Shift+Insert", "Ctrl+V",
                                           "Paste key", "the menu",     "middle click"};
        const int way = pick(0, 5);
        note(QStringLiteral("paste %1 by %2").arg(shown(text), QLatin1String(ways[way])));
        // The middle-click path sets the selection clipboard, not the normal one. The click is
        // sent even where selection is unsupported, so the box still gets a middle click.
        if (way == 5) {
            // The X11 selection: a middle click pastes it where supported.
            if (clipboard->supportsSelection())
                clipboard->setText(text, QClipboard::Selection);
            QTest::mouseClick(m_box, Qt::MiddleButton, {}, somewhere());
            return;
        }
        // The main clipboard is set before every other way, the menu way included, so its Paste
        // entry has this text to insert.
        clipboard->setText(text);
        switch (way) {
        case 0:
            m_box->paste();
            break;
        case 1:
            QTest::sendKeyEvent(QTest::Click, m_box, Qt::Key_Insert, QString(), Qt::ShiftModifier);
            break;
        case 2:
            QTest::sendKeyEvent(QTest::Click, m_box, Qt::Key_V, QStringLiteral("\x16"),
                                Qt::ControlModifier);
            break;
        case 3:
            QTest::sendKeyEvent(QTest::Click, m_box, Qt::Key_Paste, QString(), Qt::NoModifier);
            break;
        default:
            chooseFromMenu("&Paste");
            break;
        }
    }

    void drop()
    {
        QMimeData data;
        const QString text = randomText();
        if (chance(0.8))
            data.setText(text);
        else
            data.setHtml(text);
        const QPoint pos = somewhere();
        const Qt::DropActions actions = chance(0.5) ? Qt::CopyAction : Qt::MoveAction;
        note(QStringLiteral("drop %1 at %2,%3").arg(shown(text)).arg(pos.x()).arg(pos.y()));
        // Enter, move and drop are sent in the order a real drag delivers them, all at the same
        // point and with the same allowed action.
        QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_box, &enter);
        QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_box, &move);
        QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_box, &drop);
    }

    // Opens the box's context menu and clicks the entry with the given QLineEdit
    // label, or for nullptr a random enabled entry; sometimes the menu is closed
    // with nothing chosen.
    void chooseFromMenu(const char *label)
    {
        QMenu *menu = openContextMenu(m_box, somewhere());
        // On failure, QVERIFY2 returns from chooseFromMenu only; the main loop detects the failure
        // afterwards.
        QVERIFY2(menu, "the context menu did not open");
        QList<QAction *> enabled;
        // Separators, disabled entries and submenus are left out of the random choice.
        for (QAction *action : menu->actions())
            if (!action->isSeparator() && action->isEnabled() && !action->menu())
                enabled.append(action);
        QAction *chosen = nullptr;
        // A named entry is taken whether or not it is enabled, so it is checked again before
        // clicking; a disabled one just closes the menu.
        if (label)
            chosen = lineEditEntry(menu, label);
        else if (!enabled.isEmpty() && !chance(0.05))
            chosen = enabled.at(pick(0, static_cast<int>(enabled.size()) - 1));
        // Paste through the menu has already been logged by paste(), so only random choices are
        // logged here.
        if (!label)
            note(QStringLiteral("menu %1").arg(chosen ? chosen->text() : QStringLiteral("closed")));
        if (chosen && chosen->isEnabled())
            clickEntry(menu, chosen);
        else
            closeMenu(menu);
    }

    void contextMenuAction()
    {
        // Half the time the clipboard is refilled first; the log records whatever the clipboard
        // then holds, since Paste depends on it.
        if (chance(0.5))
            QGuiApplication::clipboard()->setText(randomText());
        note(QStringLiteral("clipboard %1").arg(shown(QGuiApplication::clipboard()->text())));
        chooseFromMenu(nullptr);
    }

    void accessibleEdit()
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_box);
        QAccessibleEditableTextInterface *edit = iface->editableTextInterface();
        QAccessibleTextInterface *text = iface->textInterface();
        // Offsets are mostly inside the text, sometimes just outside it.
        const int a = pick(-1, length() + 1);
        const int b = pick(-1, length() + 1);
        const QString t = randomText();
        switch (pick(0, 5)) {
        case 0:
            note(QStringLiteral("accessible insertText %1 %2").arg(a).arg(shown(t)));
            edit->insertText(a, t);
            break;
        case 1:
            note(QStringLiteral("accessible replaceText %1 %2 %3").arg(a).arg(b).arg(shown(t)));
            edit->replaceText(a, b, t);
            break;
        case 2:
            note(QStringLiteral("accessible deleteText %1 %2").arg(a).arg(b));
            edit->deleteText(a, b);
            break;
        case 3:
            note(QStringLiteral("accessible set value %1").arg(shown(t)));
            iface->setText(QAccessible::Value, t);
            break;
        case 4:
            note(QStringLiteral("accessible setCursorPosition %1").arg(a));
            // Cursor and selection offsets are clamped into 0..length, so only the editing calls
            // see offsets outside the text.
            text->setCursorPosition(qBound(0, a, length()));
            break;
        default:
            note(QStringLiteral("accessible setSelection %1 %2").arg(a).arg(b));
            // Selection number 0 is replaced with the clamped range; the end may come before the
            // start.
            text->setSelection(0, qBound(0, a, length()), qBound(0, b, length()));
            break;
        }
    }

    void fromCode()
    {
        const QString t = randomText();
        switch (pick(0, 3)) {
        case 0:
            note(QStringLiteral("setText %1").arg(shown(t)));
            // These calls go straight to the box's own methods, not through any event or menu
            // path.
            m_box->setText(t);
            break;
        case 1:
            note(QStringLiteral("insert %1").arg(shown(t)));
            m_box->insert(t);
            break;
        case 2:
            note(QStringLiteral("backspace"));
            m_box->backspace();
            break;
        default:
            note(QStringLiteral("del"));
            m_box->del();
            break;
        }
    }

    void mouse()
    {
        const QPoint pos = somewhere();
        // Shift is held one time in five, so clicks and drags also extend an existing selection.
        const Qt::KeyboardModifiers mods = chance(0.2) ? Qt::ShiftModifier : Qt::NoModifier;
        switch (pick(0, 3)) {
        case 0:
            note(QStringLiteral("click %1,%2").arg(pos.x()).arg(pos.y()));
            QTest::mouseClick(m_box, Qt::LeftButton, mods, pos);
            break;
        case 1:
            note(QStringLiteral("double click %1,%2").arg(pos.x()).arg(pos.y()));
            QTest::mouseDClick(m_box, Qt::LeftButton, mods, pos);
            break;
        case 2: {
            const QPoint to = somewhere();
            note(QStringLiteral("drag %1,%2 to %3,%4").arg(pos.x()).arg(pos.y()).arg(to.x()).arg(to.y()));
            QTest::mousePress(m_box, Qt::LeftButton, mods, pos);
            QTest::mouseMove(m_box, to);
            QTest::mouseRelease(m_box, Qt::LeftButton, mods, to);
            break;
        }
        default:
            note(QStringLiteral("middle click %1,%2").arg(pos.x()).arg(pos.y()));
            QTest::mouseClick(m_box, Qt::MiddleButton, mods, pos);
            break;
        }
    }

    void caretAndSelection()
    {
        const int a = pick(0, length());
        // A negative count selects to the left of `a`; the range is bounded by the length, so it
        // can reach past the start of the text.
        const int n = pick(-length(), length());
        switch (pick(0, 3)) {
        case 0:
            note(QStringLiteral("setCursorPosition %1").arg(a));
            m_box->setCursorPosition(a);
            break;
        case 1:
            note(QStringLiteral("setSelection %1 %2").arg(a).arg(n));
            m_box->setSelection(a, n);
            break;
        case 2:
            note(QStringLiteral("selectAll"));
            m_box->selectAll();
            break;
        default:
            note(QStringLiteral("deselect"));
            m_box->deselect();
            break;
        }
    }

    void undoRedo()
    {
        if (chance(0.5)) {
            note(QStringLiteral("undo"));
            m_box->undo();
        } else {
            note(QStringLiteral("redo"));
            m_box->redo();
        }
    }

    void focus()
    {
        // Moving focus between the box and the other edit exercises focus-out and focus-in while
        // text or a preedit may be pending.
        if (chance(0.5)) {
            note(QStringLiteral("focus elsewhere"));
            m_other->setFocus();
        } else {
            note(QStringLiteral("focus the box"));
            m_box->setFocus();
        }
    }

    // Declared before the widgets and seeded in the constructor's initializer list, so the whole
    // sequence of choices follows from the seed.
    std::mt19937_64 m_rng;
    // The window is held by value; the two edits and the layout are its children and are deleted
    // with it.
    QWidget m_window;
    QLineEdit *m_other = nullptr;
    EntryBox *m_box = nullptr;
    bool m_active = false;
    std::deque<QString> m_recent;
};

} // namespace

void TestEntryBoxFuzz::randomEventsKeepFourDigitsAtMost()
{
    const quint64 seed = fromEnvironment("ENTRYBOX_FUZZ_SEED", kDefaultSeed);
    const quint64 steps = fromEnvironment("ENTRYBOX_FUZZ_STEPS", kDefaultSteps);
    // The previous handler is kept so that dropPlatformNotices can pass messages on to it, and so
    // it can be put back.
    g_defaultHandler = qInstallMessageHandler(dropPlatformNotices);
    // The guard puts the old handler back on every exit, including the early return and QFAIL.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_defaultHandler); });
    Driver driver(seed);
    QVERIFY(driver.active());

    for (quint64 step = 1; step <= steps; ++step) {
        driver.step();
        // A QVERIFY inside a step returns only from the driver's method, so its failure is picked
        // up here and the step history is printed instead of running on.
        if (QTest::currentTestFailed()) {
            QString report = QStringLiteral("seed %1, step %2; the last steps:").arg(seed).arg(step);
            for (const QString &line : driver.recent())
                report += QStringLiteral("\n  ") + line;
            qWarning("%s", qPrintable(report));
            return;
        }
        const QString text = driver.box()->text();
        const int cursor = driver.box()->cursorPosition();
        // The invariant after each step: at most four ASCII digits, with the caret from 0 to the
        // text length inclusive.
        if (holdsDigitsOnly(text) && cursor >= 0 && cursor <= text.size())
            continue;
        QString report = QStringLiteral("seed %1, step %2: text %3, caret %4; the last steps:")
                             .arg(seed)
                             .arg(step)
                             .arg(shown(text))
                             .arg(cursor);
        for (const QString &line : driver.recent())
            report += QStringLiteral("\n  ") + line;
        QFAIL(qPrintable(report));
    }
    // The seed and step count are printed on success too, so a passing run can be repeated or
    // lengthened.
    qInfo("seed %llu, %llu steps", seed, steps);
}

QTEST_MAIN(TestEntryBoxFuzz)
#include "tst_entrybox_fuzz.moc"
