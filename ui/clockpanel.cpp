#include "clockpanel.h"

#include "game.h"

#include "accessiblefactory.h"
#include "accessibletext.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>

namespace {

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
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return clock()->shownTime();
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
        return ui::accessibletext::slice(clock()->shownTime(), startOffset, endOffset);
    }
    int characterCount() const override { return int(clock()->shownTime().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return ui::accessibletext::textAtOffset(clock()->shownTime(), offset, 0, boundary,
                                                startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return ui::accessibletext::textBeforeOffset(clock()->shownTime(), offset, 0, boundary,
                                                    startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return ui::accessibletext::textAfterOffset(clock()->shownTime(), offset, 0, boundary,
                                                   startOffset, endOffset);
    }

    QRect characterRect(int offset) const override
    {
        const QString time = clock()->shownTime();
        if (offset < 0 || offset >= time.size())
            return QRect();
        const QFontMetricsF metrics(clock()->font());
        const QPointF origin = clock()->timeOrigin();
        const QRectF local(origin.x() + metrics.horizontalAdvance(time.left(offset)), origin.y(),
                           metrics.horizontalAdvance(time.at(offset)), clock()->lineHeight());
        const QRect shown = local.toAlignedRect().intersected(clock()->contentsRect());
        return shown.isEmpty() ? QRect()
                               : QRect(clock()->mapToGlobal(shown.topLeft()), shown.size());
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
};

} // namespace

ClockPanel::ClockPanel(QWidget *parent) : PrintArea(parent)
{
    ui::installAccessible<ClockPanel, ClockAccessible>();
}

void ClockPanel::printTime(const game::ClockLine &line)
{
    // Cleared since the last time printed: this is the panel's first line.
    if (lines().isEmpty())
        m_time = QString::fromStdString(line.time);
    printLine(QString::fromStdString(game::text::printed(line)));
}

QString ClockPanel::shownTime() const
{
    return lines().isEmpty() ? QString() : m_time;
}

QPointF ClockPanel::timeOrigin() const
{
    const QRect area = contentsRect();
    return QPointF(area.left() + (lines().isEmpty() ? 0 : tabStop()), area.top());
}
