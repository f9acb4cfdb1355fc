// The guess entry box as screen readers read and edit it.

#include "accessibility/interfaces.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibletext.h"
#include "entrybox.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QStyle>

#include <algorithm>

namespace {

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
        if (EntryBox::isDigitsOnly(text) && text != box()->text())
            box()->setText(text);
    }
};

} // namespace

namespace ui {

void installEntryBoxAccessible()
{
    installAccessible<EntryBox, EntryBoxAccessible>();
}

} // namespace ui
