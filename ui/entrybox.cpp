#include "entrybox.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <utility>

EntryBox::EntryBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(4);
    // Pasting (context menu, Shift+Insert, the X11 selection) bypasses the key
    // filter; the validator refuses any result that is not digits only.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,4}")), this));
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
