// The clock panel as screen readers read it: a read-only text whose text is
// the time shown, in words.

#include "accessibility/interfaces.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibletext.h"
#include "accessibility/spoken.h"
#include "clockpanel.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>

#include <utility>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The time as a reader gets it, and for each of its characters the character
// of the time on screen it stands for: a digit for the same digit, 時 and 分
// for the colons. 秒, which nothing on screen stands for, stands after the
// last digit (the length of the time shown).
struct ReaderTime {
    QString text;
    QList<int> shownAt;
};

ReaderTime readerTime(const QString &shown)
{
    ReaderTime time{ui::spokenTime(shown), {}};
    int next = 0;
    for (QChar c : std::as_const(time.text)) {
        const bool digit = isAsciiDigit(c);
        while (next < shown.size() && isAsciiDigit(shown.at(next)) != digit)
            ++next;
        time.shownAt.append(next);
        if (next < shown.size())
            ++next;
    }
    return time;
}

// The panel as a read-only text: Orca speaks the text of a text control with its
// name when it takes the focus and on where-am-I, while for a label with a name
// it speaks the name alone. The panel has no caret (offset 0 stands for it) and
// nothing in it can be selected.
class ClockAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ClockAccessible(ClockPanel *clock)
        : QAccessibleWidget(clock, QAccessible::EditableText)
    {
    }

    ClockPanel *clock() const { return static_cast<ClockPanel *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.focused = ui::hasKeyboardFocus(clock());
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return time();
        return QAccessibleWidget::text(type);
    }

    // A focus request is refused while a modal box keeps the mouse and the
    // keyboard away from the panel.
    void doAction(const QString &action) override
    {
        if (ui::blockedByModal(clock()))
            return;
        QAccessibleWidget::doAction(action);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return ui::accessibletext::slice(time(), startOffset, endOffset);
    }
    int characterCount() const override { return int(time().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return ui::accessibletext::textAtOffset(time(), offset, 0, boundary, startOffset,
                                                endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return ui::accessibletext::textBeforeOffset(time(), offset, 0, boundary, startOffset,
                                                    endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return ui::accessibletext::textAfterOffset(time(), offset, 0, boundary, startOffset,
                                                   endOffset);
    }

    // Where the character of the time on screen that a reader's character
    // stands for is drawn; 秒 lies just after the time, as wide as a digit.
    QRect characterRect(int offset) const override
    {
        const QString shown = clock()->shownTime();
        const ReaderTime reader = readerTime(shown);
        if (offset < 0 || offset >= reader.text.size())
            return QRect();
        const int at = reader.shownAt.at(offset);
        const QFontMetricsF metrics(clock()->font());
        const QPointF origin = clock()->timeOrigin();
        const qreal width = at < shown.size() ? metrics.horizontalAdvance(shown.at(at))
                                              : metrics.horizontalAdvance(QLatin1Char('0'));
        const QRectF local(origin.x() + metrics.horizontalAdvance(shown.left(at)), origin.y(),
                           width, clock()->lineHeight());
        const QRect drawn = local.toAlignedRect().intersected(clock()->contentsRect());
        return drawn.isEmpty() ? QRect()
                               : QRect(clock()->mapToGlobal(drawn.topLeft()), drawn.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int i = 0; i < characterCount(); ++i) {
            if (characterRect(i).contains(point))
                return i;
        }
        return -1;
    }

    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The whole time is always in view.
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text, wherever it is asked.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    QString time() const { return ui::spokenTime(clock()->shownTime()); }
};

} // namespace

namespace ui {

void installClockAccessible()
{
    installAccessible<ClockPanel, ClockAccessible>();
}

} // namespace ui
