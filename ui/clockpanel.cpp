#include "clockpanel.h"

#include "game.h"

#include "accessibility/interfaces.h"
#include "modal.h"

#include <QAccessible>
#include <QFocusEvent>

ClockPanel::ClockPanel(QWidget *parent) : PrintArea(parent)
{
    ui::installClockAccessible();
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

void ClockPanel::linesChanged()
{
    // A tick clears the panel and prints the new time, one after the other:
    // readers are told once both are done.
    if (!m_tellQueued && QAccessible::isActive() && ui::hasKeyboardFocus(this)) {
        m_tellQueued = true;
        QMetaObject::invokeMethod(this, &ClockPanel::tellTimeChanged, Qt::QueuedConnection);
    }
}

void ClockPanel::focusInEvent(QFocusEvent *event)
{
    // Taking the focus, the panel is read whole: the time read then is the one told.
    m_timeTold = shownTime();
    PrintArea::focusInEvent(event);
}

void ClockPanel::tellTimeChanged()
{
    m_tellQueued = false;
    if (shownTime() == m_timeTold || !QAccessible::isActive() || !ui::hasKeyboardFocus(this))
        return;
    m_timeTold = shownTime();
    // No text-change event: for a text control with the focus, readers speak
    // inserted text in some cases (after a Ctrl key, one character at a time),
    // and a time spoken every second would talk over the game. Readers take
    // a caret event at the place they last saw the caret in (the panel's is
    // always at 0) for nothing to say; it is still an event of the panel, and
    // Orca (43) keeps the text it read for where-am-I until the next event it
    // handles, so the time read next is the one shown.
    QAccessibleTextCursorEvent moved(this, 0);
    QAccessible::updateAccessibility(&moved);
}
