#pragma once
// A check in front of Qt's bridge to the accessibility bus (AT-SPI on Linux).
//
// Screen readers and any other program on the accessibility bus call the
// program's accessible objects over D-Bus; Qt's bridge turns each call into a
// request to the objects' accessible interfaces. The bridge itself trusts what
// it is sent: a call that lacks its arguments (or Properties.GetAll) makes it read
// past the end of the argument list and crash; GetRangeExtents up to INT_MAX
// loops two thousand million times; InsertText with a huge length allocates
// gigabytes (and a length beyond the text inserts uninitialised characters).
// The guard takes the bridge's place on the bus and hands it only calls that it
// can answer: too few arguments and GetAll are refused (the caller gets the
// usual D-Bus error), text ranges and lengths are brought within the text.

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>

namespace ui {

class AtSpiGuard final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // bridge: the object that answers the calls that pass.
    explicit AtSpiGuard(QDBusVirtualObject *bridge, QObject *parent = nullptr);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

    // The call as the bridge may be given it: the message itself or one with
    // its arguments brought within range; or, when it is refused (false), why.
    static bool admit(const QDBusMessage &message, QDBusMessage *admitted, QString *refusal);

private:
    QPointer<QDBusVirtualObject> m_bridge;
};

// Puts the guard in front of the bridge as soon as accessibility comes on (at
// once if it is on already). Call once, after the application object exists.
void guardAccessibilityBus();

} // namespace ui
