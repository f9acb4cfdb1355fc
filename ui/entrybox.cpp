#include "entrybox.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibletext.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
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

// The box as a screen reader reads and edits it. It answers as Qt's own
// interface for a line edit does, with three differences. Every offset is
// checked: reads keep inside the text, an edit or a caret move with offsets
// outside it is refused or kept inside it, so a request can neither overflow nor
// leave the caret outside the text. An edit is made only when its result is a
// text the box may hold, and then by one setText(), so the one change event the
// box raises tells the text it really holds: nothing is raised for a refused
// edit. And nothing changes the box, its caret or the focus while a modal box
// keeps the mouse and the keyboard away from it.
class EntryBoxAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit EntryBoxAccessible(EntryBox *box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    EntryBox *box() const { return static_cast<EntryBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = box()->isReadOnly();
        state.focused = ui::hasKeyboardFocus(box());
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        QString text = type == QAccessible::Value ? box()->text() : QString();
        if (text.isEmpty())
            text = QAccessibleWidget::text(type);
        if (text.isEmpty() && type == QAccessible::Description)
            text = box()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text type, const QString &text) override
    {
        if (type != QAccessible::Value) {
            QAccessibleWidget::setText(type, text);
            return;
        }
        // A value is the whole text: one the box may not hold is refused whole.
        if (!refused())
            change(text);
    }

    void doAction(const QString &action) override
    {
        if (!ui::blockedByModal(box()))
            QAccessibleWidget::doAction(action);
    }

    // Text
    QString text(int startOffset, int endOffset) const override
    {
        return ui::accessibletext::slice(box()->text(), startOffset, endOffset);
    }
    int characterCount() const override { return int(box()->text().size()); }
    int cursorPosition() const override
    {
        return ui::accessibletext::clampOffset(box()->cursorPosition(), box()->text());
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return ui::accessibletext::textAtOffset(box()->text(), offset, cursorPosition(), boundary,
                                                startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return ui::accessibletext::textBeforeOffset(box()->text(), offset, cursorPosition(),
                                                    boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return ui::accessibletext::textAfterOffset(box()->text(), offset, cursorPosition(),
                                                   boundary, startOffset, endOffset);
    }

    // The place of a character; at the end of the text, where no character
    // stands, the caret's (after the last digit typed, or in the empty box), so
    // that a magnifier asking where the caret is finds it.
    QRect characterRect(int offset) const override
    {
        const QString text = box()->text();
        if (offset < 0 || offset > text.size())
            return QRect();
        // Measured from the caret, which QLineEdit places: its rectangle reaches
        // 5 pixels left of the caret line.
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetricsF metrics(box()->font());
        const qreal left = caret.x() + 5 + metrics.horizontalAdvance(text.left(offset))
            - metrics.horizontalAdvance(text.left(cursorPosition()));
        const qreal width = offset < text.size() ? metrics.horizontalAdvance(text.at(offset))
                                                 : caretWidth();
        const QRectF local(left, caret.y(), width, metrics.height());
        const QRect shown = local.toAlignedRect().intersected(box()->rect());
        return shown.isEmpty() ? QRect() : QRect(box()->mapToGlobal(shown.topLeft()), shown.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int i = 0; i < characterCount(); ++i) {
            if (characterRect(i).contains(point))
                return i;
        }
        return -1;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0)
            return;
        if (!box()->hasSelectedText()) {
            // No selection: the bridge then reports the caret.
            *startOffset = *endOffset = -1;
            return;
        }
        const QString text = box()->text();
        *startOffset = ui::accessibletext::clampOffset(box()->selectionStart(), text);
        *endOffset = ui::accessibletext::clampOffset(box()->selectionEnd(), text);
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0 && !ui::blockedByModal(box()))
            box()->deselect();
    }
    // The caret ends at endOffset, as after a selection made with Shift and the
    // arrows; both ends are kept inside the text.
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0 || ui::blockedByModal(box()))
            return;
        const QString text = box()->text();
        const int from = ui::accessibletext::clampOffset(startOffset, text);
        const int to = ui::accessibletext::clampOffset(endOffset, text);
        box()->setSelection(from, to - from);
    }
    void setCursorPosition(int position) override
    {
        if (!ui::blockedByModal(box()))
            box()->setCursorPosition(ui::accessibletext::clampOffset(position, box()->text()));
    }
    // Four digits always fit: the whole text is in view.
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text, wherever it is asked.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // Editable text. What does not fit in the box is left out, as when pasting.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override
    {
        if (offset < 0 || offset > characterCount())
            return;
        replaceText(offset, offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (refused())
            return;
        const QString held = box()->text();
        const int from = ui::accessibletext::clampOffset(startOffset, held);
        const int to = ui::accessibletext::clampOffset(endOffset, held);
        if (to < from)
            return;
        const qsizetype kept = held.size() - (to - from);
        const qsizetype room = std::max<qsizetype>(0, box()->maxLength() - kept);
        change(QString(held).replace(from, to - from, text.left(room)));
    }

private:
    // The caret line's width, as the style draws it (at least a pixel).
    qreal caretWidth() const
    {
        return std::max(1, box()->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, box()));
    }

    bool refused() const
    {
        return ui::blockedByModal(box()) || !box()->isEnabled() || box()->isReadOnly();
    }

    void change(const QString &text)
    {
        if (isDigitsOnly(text) && text != box()->text())
            box()->setText(text);
    }
};

} // namespace

EntryBox::EntryBox(QWidget *parent) : QLineEdit(parent)
{
    ui::installAccessible<EntryBox, EntryBoxAccessible>();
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
