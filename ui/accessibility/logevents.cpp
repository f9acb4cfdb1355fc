// What the log tells screen readers as it changes: its selection and its
// current line while it has the keyboard focus, and otherwise the new lines,
// announced without moving the reader's focus. The list and line interfaces
// readers ask through are in logaccessible.cpp.

#include "accessibility/spoken.h"
#include "logview.h"
#include "modal.h"

#include <QAccessible>

#include <utility>

void LogView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The accessible list's items are its rows. Readers present a list's
    // selection only while they are in it (Orca only for the item with the
    // focus), and the accessibility bridge sends every selection event over
    // the bus whether anyone listens or not: two messages for each OK press
    // (their cost is measured in bench/README.md). So the log tells of its
    // selection while it has the focus; a reader coming to it later reads the
    // lines' state as it is.
    if (QAccessible::isActive() && hasKeyboardFocus()) {
        const auto announce = [this](const QItemSelection &selection, QAccessible::Event type) {
            if (selection.isEmpty())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(selection.first().top());
            QAccessible::updateAccessibility(&event);
        };
        announce(selected, QAccessible::SelectionAdd);
        announce(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

bool LogView::hasKeyboardFocus() const
{
    return ui::hasKeyboardFocus(this) || ui::hasKeyboardFocus(viewport());
}

void LogView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid()) {
        if (hasKeyboardFocus()) {
            // Not while the focus arrives: the line is named after the log's own
            // focus event (focusInEvent()).
            if (!m_focusArriving)
                tellCurrentLine();
        } else if (!m_appendingTold) {
            // A focus event here would claim the focus for the line while the
            // keyboard stays on another control.
            announce(current.data().toString());
        }
    }
    QAbstractItemView::currentChanged(current, previous);
}

void LogView::focusInEvent(QFocusEvent *event)
{
    // The keyboard makes the first line current if none is (Qt's item views
    // do so); the focus event that names it is raised here, after the log's
    // own, so that a reader ends on the line, whether it was current before
    // or has just become so.
    m_focusArriving = true;
    QListView::focusInEvent(event);
    m_focusArriving = false;
    if (currentIndex().isValid() && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &LogView::tellCurrentLine, Qt::QueuedConnection);
}

void LogView::tellCurrentLine()
{
    const int row = currentRow();
    if (row < 0 || row >= count() || !QAccessible::isActive() || !hasKeyboardFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void LogView::announce(const QString &line)
{
    if (!QAccessible::isActive())
        return;
    m_unannounced.append(line);
    if (!m_announceQueued) {
        m_announceQueued = true;
        QMetaObject::invokeMethod(this, &LogView::announcePending, Qt::QueuedConnection);
    }
}

void LogView::announcePending()
{
    m_announceQueued = false;
    if (m_unannounced.isEmpty() || !QAccessible::isActive())
        return;
    // All lines of one OK press in one announcement: a reader that gets two
    // in a row may speak only the second. What is said is the lines without
    // their decoration; what is shown stays as it is.
    const QString text = ui::spokenLines(std::exchange(m_unannounced, {}));
    m_notices.show(text);
}
