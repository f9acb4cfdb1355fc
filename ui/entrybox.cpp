#include "entrybox.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxLength = 4;

bool isDigitsOnly(const QString &text)
{
    return text.size() <= kMaxLength
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The one guard of the box's text. QLineEdit hands every change of its text to
// the validator, whatever made it: typing, input methods, paste of any kind, drop,
// Undo and Redo, the context menu, setText and the accessibility interface (whose
// insertText and replaceText go through setText). What QLineEdit does with an
// Invalid answer depends on the path: an edit is taken back, but after Undo, Redo
// or setText the text is kept as it is. So this validator never answers Invalid:
// a text that is not 0 to 4 ASCII digits is replaced by the text the box held
// before the change, which refuses the change whole on every path. Undo and Redo
// can also leave the caret past the end of the text, where the next insertion
// would pad the text with spaces; the caret is put back within the text.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        if (isDigitsOnly(input)) {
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
    setMaxLength(kMaxLength);
    setValidator(new DigitsOnly(this));
    setAcceptDrops(false);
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

void EntryBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Nothing an input method composes or commits gets into the box.
    event->accept();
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
    QLineEdit::mouseReleaseEvent(event);
    // The press placed the caret; a click that brought the focus into the box
    // selects the whole text as Tab does, unless the player dragged a selection.
    const bool focusClick = std::exchange(m_focusClick, false);
    if (focusClick && event->button() == Qt::LeftButton && !hasSelectedText())
        Text1_GotFocus();
}

void EntryBox::contextMenuEvent(QContextMenuEvent *event)
{
    // QLineEdit's own menu, shown as QLineEdit shows it.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString redo = QLineEdit::tr("&Redo");
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(redo))
            connect(action, &QAction::triggered, this, &EntryBox::dropSelectionOutsideText);
    }
    menu->popup(event->globalPos());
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
