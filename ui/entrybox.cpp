#include "entrybox.h"

#include "accessibility/interfaces.h"
#include "modal.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxLength = 4;

// The last guard of the box's text. QLineEdit hands every change of its text to
// the validator, whatever made it: typing, paste, drop, Undo and Redo, the context
// menu, setText and the accessibility interface (whose insertText and replaceText
// go through setText). What QLineEdit does with an Invalid answer depends on the
// path: an edit is taken back, but after Undo, Redo or setText the text is kept as
// it is. So this validator never answers Invalid: a text that is not 0 to 4 ASCII
// digits is replaced by the text the box held before the change, which refuses
// the change whole on every path. QLineEdit then tells of a change back to that
// text, after having told of the refused one; so the pastes a player makes are
// checked by the box before QLineEdit acts on them, as a screen reader's edits
// are by the accessible interface, and only changes made from code meet this
// guard alone. Undo and Redo can also leave the caret past the end of the text,
// where the next insertion would pad the text with spaces; the caret is put back
// within the text.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        if (EntryBox::isDigitsOnly(input)) {
            m_held = input;
        } else {
            // Refused: the text held before, the caret where the change began.
            const auto unchanged =
                std::mismatch(m_held.cbegin(), m_held.cend(), input.cbegin(), input.cend()).first;
            pos = std::min(pos, static_cast<int>(unchanged - m_held.cbegin()));
            input = m_held;
        }
        pos = std::clamp(pos, 0, static_cast<int>(input.size()));
        return Acceptable;
    }

private:
    // Every text the box takes passes through validate() first, so this is the
    // box's current text between two changes.
    mutable QString m_held;
};

} // namespace

EntryBox::EntryBox(QWidget *parent) : QLineEdit(parent)
{
    ui::installEntryBoxAccessible();
    setMaxLength(kMaxLength);
    setValidator(new DigitsOnly(this));
    setAcceptDrops(false);
}

bool EntryBox::isDigitsOnly(const QString &text)
{
    return text.size() <= kMaxLength
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int EntryBox::keyAsciiOf(const QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() &
        (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);

    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    default:
        break;
    }
    if (mods == Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key - Qt::Key_A + 1;
        // Ctrl with any other key types nothing; QLineEdit inserts nothing for it
        // either, and keeps shortcuts such as Ctrl+Left.
        return -1;
    }
    // Keys outside the Unicode range (arrows, Home, End, Delete with its "\x7f",
    // Insert, Tab, F-keys, lone modifiers) type no character.
    if (key >= Qt::Key_Escape && key != Qt::Key_unknown)
        return -1;
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    return text.at(0).unicode();
}

void EntryBox::Text1_KeyPress(std::int16_t &KeyAscii)
{
    const QString typed(QChar(static_cast<char16_t>(KeyAscii)));
    static const char *const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (const char *digit : digits) {
        if (typed == QLatin1String(digit))
            return;
    }
    KeyAscii = 0;
}

void EntryBox::Text1_GotFocus()
{
    setSelection(0, text().length());
}

void EntryBox::keyPressEvent(QKeyEvent *event)
{
    const int code = keyAsciiOf(event);
    if (code < 0) {
        // Shift+Insert and the other paste keys type no character; QLineEdit pastes
        // the selection of X11 for Ctrl+Shift+Insert, the clipboard for the others.
        if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
            const bool x11Selection = event->key() == Qt::Key_Insert
                && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
            if (!pasteKeepsDigits(x11Selection ? QClipboard::Selection : QClipboard::Clipboard,
                                  false)) {
                event->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // One event can carry several characters; each one must pass the filter.
    const QString text = event->text();
    const int count = qMax<qsizetype>(1, text.size());
    for (int i = 0; i < count; ++i) {
        std::int16_t keyAscii = static_cast<std::int16_t>(i == 0 ? code : text.at(i).unicode());
        Text1_KeyPress(keyAscii);
        if (keyAscii == 0) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

QVariant EntryBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The box composes nothing, as a password field: an input method then leaves
    // the keys to the box, and Zhuyin's keys 1 to 4 arrive as the digits they are
    // instead of building syllables that the box would never show. Qt asks again
    // each time the focus moves into the box.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void EntryBox::inputMethodEvent(QInputMethodEvent *event)
{
    // An input method that commits text all the same (an on-screen keyboard, an
    // engine that ignores the answer above) types it: each character goes through
    // Text1_KeyPress, and those it lets through go in as typed digits do, in place
    // of the selection and as far as the box has room, in one edit. What the
    // input method composes, and its requests to replace text around the caret or
    // to move the caret, change nothing.
    event->accept();
    if (isReadOnly())
        return;
    QString typed;
    for (QChar c : event->commitString()) {
        std::int16_t keyAscii = static_cast<std::int16_t>(c.unicode());
        Text1_KeyPress(keyAscii);
        if (keyAscii != 0)
            typed += QChar(static_cast<char16_t>(keyAscii));
    }
    typed.truncate(room(true));
    if (!typed.isEmpty())
        insert(typed);
}

void EntryBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Any other focus-in, such as the one after a right-click's context menu,
    // ends what a mouse press began.
    m_focusClick = event->reason() == Qt::MouseFocusReason;
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        // The focus only comes back after a menu, a context menu, a dialog or
        // another window: the player's digits and caret stay as they were, so
        // the next digit typed is added, not put in place of them.
        return;
    default:
        Text1_GotFocus();
    }
}

void EntryBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the selection of X11 where the press put the caret,
    // dropping the box's own selection first; when the box would refuse the
    // paste, the click only drops the selection.
    if (event->button() == Qt::MiddleButton && !isReadOnly()
        && QGuiApplication::clipboard()->supportsSelection()
        && !pasteKeepsDigits(QClipboard::Selection, true)) {
        m_focusClick = false;
        deselect();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // The press placed the caret; a click that brought the focus into the box
    // selects the whole text as Tab does, unless the player dragged a selection.
    const bool focusClick = std::exchange(m_focusClick, false);
    if (focusClick && event->button() == Qt::LeftButton && !hasSelectedText())
        Text1_GotFocus();
}

void EntryBox::contextMenuEvent(QContextMenuEvent *event)
{
    // QLineEdit's own menu, shown as QLineEdit shows it; its Paste goes through
    // the box's check first.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString redo = QLineEdit::tr("&Redo");
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(redo)) {
            connect(action, &QAction::triggered, this, &EntryBox::dropSelectionOutsideText);
        } else if (action->text().startsWith(paste)) {
            // Qt connects the entry to paste() by its signature or by its address,
            // depending on the version: every connection to the box goes.
            disconnect(action, nullptr, this, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (pasteKeepsDigits(QClipboard::Clipboard, false))
                    QLineEdit::paste();
            });
        }
    }
    menu->popup(event->globalPos());
}

bool EntryBox::pasteKeepsDigits(QClipboard::Mode mode, bool dropSelection) const
{
    // QLineEdit puts the pasted text in place of the selection and keeps of it what
    // fits in the room left. The box holds digits, so the paste leaves digits when
    // what it adds is digits.
    return isDigitsOnly(QGuiApplication::clipboard()->text(mode).left(room(!dropSelection)));
}

qsizetype EntryBox::room(bool replacingSelection) const
{
    const qsizetype replaced = replacingSelection ? selectedText().size() : 0;
    return std::max<qsizetype>(0, maxLength() - (text().size() - replaced));
}

// Redoing the removal of a selection that was made leftwards (Shift+Left, a drag
// to the left) leaves QLineEdit with a selection that starts before the text; the
// next digit typed or pasted would then replace the wrong characters.
void EntryBox::dropSelectionOutsideText()
{
    if (hasSelectedText() && (selectionStart() < 0 || selectionEnd() > text().size()))
        deselect();
}

void EntryBox::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void EntryBox::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void EntryBox::dropEvent(QDropEvent *event)
{
    event->ignore();
}
