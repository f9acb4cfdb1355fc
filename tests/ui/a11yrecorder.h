#pragma once
// Accessibility switched on without a platform bridge (the offscreen platform
// has none), and the events that a bridge would get recorded in its place by
// an update handler.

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

// One event as a bridge would have seen it: what the event says, and what the
// interface it is about answered at that moment.
struct Event {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;  // the widget, or nullptr for an object without one
    int child = -1;

    // The interface the event is about, resolved as the bridge resolves it.
    QAccessible::Id id = 0;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString value;
    QString text;  // the whole text, when the interface has a text interface
    bool focused = false;  // whether the interface said it had the focus

    QPointer<QWidget> focus;  // the focus widget when the event was raised

    QString message;  // what an announcement event tells (Qt 6.8 and later)
    QString notice;   // what a notification holds in its labels, one per line

    // Table changes
    int modelChange = -1;
    int firstRow = -1;
    int lastRow = -1;

    // Text changes, and where a caret event puts the caret
    int position = -1;
    QString removed;
    QString inserted;
};

inline std::vector<Event> &events()
{
    static std::vector<Event> seen;
    return seen;
}

// Everything read here only reads: the interface is the one Qt has already
// resolved before it calls the handler, and its children are registered by
// whoever made them, so asking for their id finds it and makes nothing new.
inline void record(QAccessibleEvent *event)
{
    Event e;
    e.type = event->type();
    e.object = event->object();
    e.child = event->child();
    e.focus = QApplication::focusWidget();
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        e.id = QAccessible::uniqueId(iface);
        e.role = iface->role();
        e.name = iface->text(QAccessible::Name);
        e.description = iface->text(QAccessible::Description);
        e.value = iface->text(QAccessible::Value);
        e.focused = iface->state().focused;
        if (QAccessibleTextInterface *text = iface->textInterface())
            e.text = text->text(0, text->characterCount());
        if (e.role == QAccessible::Notification) {
            QStringList labels;
            for (int i = 0; i < iface->childCount(); ++i) {
                if (QAccessibleInterface *child = iface->child(i))
                    labels.append(child->text(QAccessible::Name));
            }
            e.notice = labels.join(QLatin1Char('\n'));
        }
    }
    switch (event->type()) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case QAccessible::Announcement:
        e.message = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
        break;
#endif
    case QAccessible::TableModelChanged: {
        auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        e.modelChange = change->modelChangeType();
        e.firstRow = change->firstRow();
        e.lastRow = change->lastRow();
        break;
    }
    case QAccessible::TextCaretMoved:
        e.position = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
        break;
    case QAccessible::TextInserted: {
        auto *change = static_cast<QAccessibleTextInsertEvent *>(event);
        e.position = change->changePosition();
        e.inserted = change->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *change = static_cast<QAccessibleTextRemoveEvent *>(event);
        e.position = change->changePosition();
        e.removed = change->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto *change = static_cast<QAccessibleTextUpdateEvent *>(event);
        e.position = change->changePosition();
        e.removed = change->textRemoved();
        e.inserted = change->textInserted();
        break;
    }
    default:
        break;
    }
    events().push_back(e);
}

// Widgets raise events only while accessibility is active. Call from
// initTestCase; false if accessibility cannot be switched on.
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

// The events that pass keep(event), in order.
template <typename Keep>
std::vector<Event> where(Keep keep)
{
    std::vector<Event> out;
    for (const Event &e : events()) {
        if (keep(e))
            out.push_back(e);
    }
    return out;
}

// The events about one object, in order.
inline std::vector<Event> from(const QObject *object)
{
    return where([object](const Event &e) { return e.object == object; });
}

// The events of one type about one object, in order.
inline std::vector<Event> from(const QObject *object, QAccessible::Event type)
{
    return where([object, type](const Event &e) { return e.object == object && e.type == type; });
}

inline std::vector<Event> focusEvents()
{
    return where([](const Event &e) { return e.type == QAccessible::Focus; });
}

// What screen readers were told by announcements, in order: a notification
// shown (its name and its labels' text), or on Qt 6.8 an announcement event.
inline QStringList announcements()
{
    QStringList told;
    for (const Event &e : events()) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification) {
            QStringList parts{e.name, e.notice};
            parts.removeAll(QString());
            told.append(parts.join(QLatin1Char('\n')));
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (e.type == QAccessible::Announcement)
            told.append(e.message);
#endif
    }
    return told;
}

} // namespace a11y
