#pragma once
// A private D-Bus connection inside the test program, in place of the
// accessibility bus: the program's end carries the bridge's connection name,
// "a11y", and the caller's end sends what a screen reader would.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusServer>
#include <QTemporaryDir>
#include <QTest>

class PeerBus {
public:
    static QString bridgeName() { return QStringLiteral("a11y"); }

    // Connects both ends; an empty string, or why it could not.
    QString open()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder for the bus");
        m_server = new QDBusServer(QStringLiteral("unix:dir=") + m_dir.path());
        if (!m_server->isConnected())
            return m_server->lastError().message();
        m_server->setAnonymousAuthenticationAllowed(true);
        QObject::connect(m_server, &QDBusServer::newConnection, m_server,
                         [this](const QDBusConnection &connection) { m_caller = connection; });
        const QDBusConnection bridgeEnd = QDBusConnection::connectToPeer(m_server->address(), bridgeName());
        if (!bridgeEnd.isConnected())
            return bridgeEnd.lastError().message();
        if (!QTest::qWaitFor([this] { return m_caller.isConnected(); }))
            return QStringLiteral("the caller's end never connected");
        return QString();
    }

    // Both ends closed and the server gone before the program ends: left to
    // the exit, QtDBus's thread may still be handling the server's connection
    // while it is torn down (and abort the run).
    void close()
    {
        const QString caller = m_caller.name();
        m_caller = QDBusConnection(QString());
        QDBusConnection::disconnectFromPeer(caller);
        QDBusConnection::disconnectFromPeer(bridgeName());
        delete m_server;
        m_server = nullptr;
    }

    QDBusConnection bridgeEnd() const { return QDBusConnection(bridgeName()); }
    QDBusConnection &caller() { return m_caller; }

private:
    QTemporaryDir m_dir;
    QDBusServer *m_server = nullptr;
    QDBusConnection m_caller{QString()};
};
