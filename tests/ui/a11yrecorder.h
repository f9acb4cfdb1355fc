#pragma once
// Accessibility switched on without a platform bridge, and the events that a
// bridge would get recorded in its place.

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <vector>

namespace a11y {

// One event as a bridge would have seen it.
struct Event {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;             // the widget, or nullptr for an item
    QAccessible::Role role = QAccessible::NoRole;
    QString name;                          // of the interface, or the announced text
    int child = -1;
    QPointer<QWidget> focus;               // the focus widget when it was raised
};

inline std::vector<Event> &events()
{
    static std::vector<Event> seen;
    return seen;
}

inline void record(QAccessibleEvent *event)
{
    Event e;
    e.type = event->type();
    e.object = event->object();
    e.child = event->child();
    e.focus = QApplication::focusWidget();
    // Asking for the interface is what a bridge does first: it makes the
    // interface of an item the event names.
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        e.role = iface->role();
        e.name = iface->text(QAccessible::Name);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        e.name = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
    events().push_back(e);
}

// Widgets raise events only while accessibility is active; the offscreen
// platform has no bridge that would switch it on. False if it cannot be.
inline bool start()
{
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    platform->setActive(true);
    QAccessible::installUpdateHandler(record);
    return QAccessible::isActive();
}

// What screen readers were told by announcements, in order: a notification
// shown, or on Qt 6.8 an announcement event.
inline QStringList announcements()
{
    QStringList told;
    for (const Event &e : events()) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
            told.append(e.name);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (e.type == QAccessible::Announcement)
            told.append(e.name);
#endif
    }
    return told;
}

inline std::vector<Event> focusEvents()
{
    std::vector<Event> out;
    for (const Event &e : events()) {
        if (e.type == QAccessible::Focus)
            out.push_back(e);
    }
    return out;
}

} // namespace a11y
