#include "clockpanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>

#include <utility>

namespace {

class ClockAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ClockAccessible(ClockPanel *clock) : QAccessibleWidget(clock, QAccessible::StaticText)
    {
    }

    ClockPanel *clock() const { return static_cast<ClockPanel *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override
    {
        return clock()->shownTime().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(clock()->shownTime().size()); }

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

    // Nothing on the panel can be selected, and it has no caret.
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
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
};

QAccessibleInterface *clockFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ClockPanel") && object && object->isWidgetType())
        return new ClockAccessible(static_cast<ClockPanel *>(object));
    return nullptr;
}

} // namespace

ClockPanel::ClockPanel(QWidget *parent) : PrintArea(parent)
{
    static const bool installed = (QAccessible::installFactory(clockFactory), true);
    Q_UNUSED(installed);
}

QString ClockPanel::shownTime() const
{
    const QString line = lines().value(0);
    return line.startsWith(QLatin1Char('\t')) ? line.mid(1) : line;
}

QPointF ClockPanel::timeOrigin() const
{
    const QRect area = contentsRect();
    const bool tab = lines().value(0).startsWith(QLatin1Char('\t'));
    return QPointF(area.left() + (tab ? tabStop() : 0), area.top());
}

void ClockPanel::linesChanged()
{
    // A tick clears the panel and then prints the new time: wait for both.
    if (!m_settlePending) {
        m_settlePending = true;
        QMetaObject::invokeMethod(this, &ClockPanel::timeSettled, Qt::QueuedConnection);
    }
}

void ClockPanel::timeSettled()
{
    m_settlePending = false;
    const QString time = shownTime();
    if (time == m_settledTime)
        return;
    const QString before = std::exchange(m_settledTime, time);
    if (!hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent changed(this, 0, before, time);
    QAccessible::updateAccessibility(&changed);
}
