#pragma once
// Switches accessibility on without a platform bridge (the offscreen platform
// has none) and hands every event the widgets raise to a recorder installed as
// the update handler, where Qt's AT-SPI bridge would otherwise take them.

#include <QAccessible>
#include <QPointer>
#include <QTest>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <vector>

// One event as the handler saw it.
struct SeenEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;  // the widget, or nullptr for an object without one
    int child = -1;
    // The interface the event is about, resolved as the bridge resolves it.
    QAccessible::Id id = 0;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

inline std::vector<SeenEvent> &seenEvents()
{
    static std::vector<SeenEvent> seen;
    return seen;
}

inline void recordEvent(QAccessibleEvent *event)
{
    SeenEvent s;
    s.type = event->type();
    s.object = event->object();
    s.child = event->child();
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        s.id = QAccessible::uniqueId(iface);
        s.role = iface->role();
        s.name = iface->text(QAccessible::Name);
    }
    seenEvents().push_back(s);
}

// Call from initTestCase.
inline bool switchAccessibilityOn()
{
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        return false;
    platform->setActive(true);
    QAccessible::installUpdateHandler(recordEvent);
    return QAccessible::isActive();
}

// The events of one type about one object, in order.
inline std::vector<SeenEvent> seenFrom(const QObject *object, QAccessible::Event type)
{
    std::vector<SeenEvent> out;
    for (const SeenEvent &s : seenEvents()) {
        if (s.object == object && s.type == type)
            out.push_back(s);
    }
    return out;
}
