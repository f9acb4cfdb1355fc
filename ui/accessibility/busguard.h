#pragma once
// A gatekeeper in front of Qt's AT-SPI bridge on Linux. The bridge reads a
// request's arguments without checking that they were sent: a method called
// with too few arguments, or Properties.GetAll (which it reads as Get), makes
// it read past the end of the argument list and crash the game. It also trusts
// a few arguments it then loops or allocates over (a text range of two billion
// characters, an inserted text claimed to be two billion characters long).
//
// Once the bridge has put its object tree on the accessibility bus, the guard
// takes the tree's place and hands the bridge only requests whose arguments
// match the method's signature as the bridge itself publishes it, with those
// few counts clamped to what the text holds. Anything else is answered with a
// D-Bus error, as for a method that does not exist. The one request the bridge
// takes but never answers (Text.GetBoundedRanges, whose empty reply it cannot
// put on the bus) the guard answers itself, with the same empty list. The program's own
// accessible interfaces still check every value they are given; the guard only
// keeps the bridge from failing before they are asked.
//
// Places on the screen it answers itself, for every object, ours and the
// toolkit's alike: the bridge gives them in the toolkit's device-independent
// pixels, half the screen's at a scale factor of 2, and the guard gives them in
// the screen's pixels (devicepixels.h). Extents of objects, characters and
// ranges are worked out from the objects; a point a client sends (to find the
// object or the character there) is turned into the toolkit's coordinates
// before the bridge looks.

#include <QDBusVirtualObject>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QDBusMessage;

namespace ui {

class BusGuard final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Watches for the bridge and puts a guard in front of it once it is on the
    // bus. Call once, after the application object exists; does nothing where
    // there is no AT-SPI bridge.
    static void install();
    // Puts a guard in front of the bridge's tree on the accessibility bus
    // connection, if the bridge is there; true once a guard is in place.
    static bool guardBridge();

    // The guard in front of bridge, which must be a QDBusVirtualObject.
    explicit BusGuard(QDBusVirtualObject *bridge, QObject *parent = nullptr);

    // What the guard does with a request: pass it on (perhaps narrowed), refuse
    // it, answer with an empty list, or answer where something is on the screen.
    enum class Verdict { Pass, Refuse, AnswerEmpty, AnswerPlace };
    // Checks the request, and may narrow its counts in place (message shares its
    // data with the copy it was taken from). Public for the tests.
    Verdict vet(QDBusMessage &message);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    // Reads the methods and properties of the interfaces in the bridge's
    // description of an object, those not read before.
    void learn(const QString &xml);
    void clampCounts(QDBusMessage &message, const QString &interface, const QString &method) const;
    // For a request about places on the screen: AnswerPlace when the guard
    // answers it, Refuse for a coordinate type that does not exist, Pass
    // (points given in the toolkit's coordinates) otherwise.
    Verdict vetPlace(QDBusMessage &message, const QString &interface, const QString &method);

    QPointer<QDBusVirtualObject> m_bridge;
    // "interface.method" -> input signature and "interface:Property" -> "r" or
    // "rw", as the bridge publishes them.
    QHash<QString, QString> m_signatures;
    QSet<QString> m_interfacesRead;
    // The answer vet() worked out for AnswerPlace.
    QVariantList m_answer;
};

} // namespace ui
