#include "busguard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>

namespace ui {

namespace {

// One range of AT-SPI's bounded-ranges answer, "(iisv)": start, end, text and
// attributes. Only its empty list is ever sent.
struct TextRange {
    int start = 0;
    int end = 0;
    QString content;
    QDBusVariant attributes;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TextRange &range)
{
    argument.beginStructure();
    argument << range.start << range.end << range.content << range.attributes;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TextRange &range)
{
    argument.beginStructure();
    argument >> range.start >> range.end >> range.content >> range.attributes;
    argument.endStructure();
    return argument;
}

// Where Qt's bridge puts the accessible objects, one path below this each.
const QString kTreePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kBusName = QStringLiteral("a11y");
const QString kAtspi = QStringLiteral("org.a11y.atspi.");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Keys of the signature table: "interface.method" for a method's input
// signature, "interface:Property" for a property (value "r" or "rw").
QString methodKey(const QString &interface, const QString &method)
{
    return interface + QLatin1Char('.') + method;
}

QString propertyKey(const QString &interface, const QString &property)
{
    return interface + QLatin1Char(':') + property;
}

bool publishes(const QString &xml, const QString &interface)
{
    return xml.contains(QLatin1String("<interface name=\"") + interface + QLatin1String("\">"));
}

// The accessible object a path of the tree names, as the bridge finds it.
QAccessibleInterface *objectAt(const QString &path)
{
    if (path == kRootPath)
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    if (!path.startsWith(kTreePath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = path.mid(kTreePath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

} // namespace

bool BusGuard::guardBridge()
{
    QDBusConnection bus(kBusName);
    if (!bus.isConnected())
        return false;
    QObject *registered = bus.objectRegisteredAt(kTreePath);
    if (qobject_cast<BusGuard *>(registered))
        return true;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(registered);
    if (!bridge)
        return false;
    // A child of the bridge, so it goes when the bridge goes.
    auto *guard = new BusGuard(bridge, bridge);
    bus.unregisterObject(kTreePath);
    if (!bus.registerVirtualObject(kTreePath, guard, QDBusConnection::SubPath)) {
        // Put the bridge back rather than leave the tree off the bus.
        bus.registerVirtualObject(kTreePath, bridge, QDBusConnection::SubPath);
        delete guard;
        return false;
    }
    return true;
}

namespace {

// The bridge puts its tree on the bus right after it switches accessibility
// on; try then, and a few times more in case the bus connection comes later.
void guardSoon(int triesLeft)
{
    QTimer::singleShot(triesLeft == 20 ? 0 : 500, QCoreApplication::instance(), [triesLeft] {
        if (!BusGuard::guardBridge() && triesLeft > 1 && QAccessible::isActive())
            guardSoon(triesLeft - 1);
    });
}

class Activation final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            guardSoon(20);
    }
};

} // namespace

void BusGuard::install()
{
    if (!QCoreApplication::instance())
        return;
    static Activation activation;
    static const bool observing = (QAccessible::installActivationObserver(&activation), true);
    Q_UNUSED(observing);
    if (QAccessible::isActive())
        guardSoon(20);
}

BusGuard::BusGuard(QDBusVirtualObject *bridge, QObject *parent)
    : QDBusVirtualObject(parent), m_bridge(bridge)
{
}

QString BusGuard::introspect(const QString &path) const
{
    return m_bridge ? m_bridge->introspect(path) : QString();
}

bool BusGuard::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (!m_bridge)
        return false;
    QDBusMessage vetted = message;
    const Verdict verdict = vet(vetted);
    if (verdict == Verdict::AnswerEmpty) {
        static const bool registered = (qDBusRegisterMetaType<TextRange>(),
                                        qDBusRegisterMetaType<QList<TextRange>>(), true);
        Q_UNUSED(registered);
        connection.send(message.createReply(QVariant::fromValue(QList<TextRange>())));
        return true;
    }
    if (verdict == Verdict::Refuse) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("%1.%2 does not take (%3) here")
                .arg(message.interface(), message.member(), message.signature())));
        return true;
    }
    return m_bridge->handleMessage(vetted, connection);
}

void BusGuard::learn(const QString &xml)
{
    // Each interface's description is the same text on every object, so it is
    // read once, from the first object that publishes it.
    QXmlStreamReader reader(xml.startsWith(QLatin1String("<node"))
                                ? xml
                                : QLatin1String("<node>") + xml + QLatin1String("</node>"));
    QString interface;
    QString method;
    bool skip = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            if (reader.isEndElement() && reader.name() == QLatin1String("method"))
                method.clear();
            continue;
        }
        const auto attributes = reader.attributes();
        const auto name = reader.name();
        if (name == QLatin1String("interface")) {
            interface = attributes.value(QLatin1String("name")).toString();
            skip = m_interfacesRead.contains(interface);
            m_interfacesRead.insert(interface);
        } else if (skip) {
            continue;
        } else if (name == QLatin1String("method")) {
            method = attributes.value(QLatin1String("name")).toString();
            m_signatures.insert(methodKey(interface, method), QLatin1String(""));
        } else if (name == QLatin1String("arg") && !method.isEmpty()) {
            const auto direction = attributes.value(QLatin1String("direction"));
            if (direction.isEmpty() || direction == QLatin1String("in"))
                m_signatures[methodKey(interface, method)] +=
                    attributes.value(QLatin1String("type"));
        } else if (name == QLatin1String("property")) {
            const bool writable = attributes.value(QLatin1String("access")).contains(u'w');
            m_signatures.insert(
                propertyKey(interface, attributes.value(QLatin1String("name")).toString()),
                writable ? QStringLiteral("rw") : QStringLiteral("r"));
        }
    }
}

BusGuard::Verdict BusGuard::vet(QDBusMessage &message)
{
    const QString interface = message.interface();
    const bool property = interface == kProperties;
    if (!property && !interface.startsWith(kAtspi))
        return Verdict::Pass;  // Introspection and the like: the bridge takes no arguments of them.

    // What the object publishes is what the bridge can serve on it; asked for
    // another interface (a table's methods on one of its cells, say), the bridge
    // would call into an interface the object lacks.
    const QString xml = m_bridge->introspect(message.path());
    learn(xml);
    const QString signature = message.signature();
    const QString member = message.member();

    if (property) {
        // Get and Set reach the bridge as the methods "Get<Name>" and
        // "Set<Name>", whose arguments it then reads from Get's or Set's:
        // only the properties the interface publishes are safe to ask for.
        const QList<QVariant> args = message.arguments();
        const bool get = member == QLatin1String("Get") && signature == QLatin1String("ss");
        const bool set = member == QLatin1String("Set") && signature == QLatin1String("ssv");
        if (!get && !set)
            return Verdict::Refuse;  // GetAll among them, which the bridge reads as Get.
        const QString target = args.at(0).toString();
        const QString kind = m_signatures.value(propertyKey(target, args.at(1).toString()));
        if (!publishes(xml, target) || kind.isEmpty() || (set && kind != QLatin1String("rw")))
            return Verdict::Refuse;
        return Verdict::Pass;
    }

    if (!publishes(xml, interface))
        return Verdict::Refuse;
    const auto expected = m_signatures.constFind(methodKey(interface, member));
    if (expected == m_signatures.cend()) {
        // Unpublished names the bridge answers (GetInterfaces, the "Get<Name>"
        // form of properties) take no arguments; none that does is safe.
        return signature.isEmpty() ? Verdict::Pass : Verdict::Refuse;
    }
    if (signature != *expected)
        return Verdict::Refuse;
    // The bridge reads this method's value where the property setter has it,
    // third, past the end of the method's one argument; the property serves.
    if (interface == kAtspi + QLatin1String("Value") && member == QLatin1String("SetCurrentValue"))
        return Verdict::Refuse;
    // The bridge finds no ranges, but its empty list is of a type it never
    // taught D-Bus, so no reply leaves and the reader waits in vain.
    if (interface == kAtspi + QLatin1String("Text") && member == QLatin1String("GetBoundedRanges"))
        return Verdict::AnswerEmpty;
    clampCounts(message, interface, member);
    return Verdict::Pass;
}

void BusGuard::clampCounts(QDBusMessage &message, const QString &interface,
                           const QString &member) const
{
    QList<QVariant> args = message.arguments();
    if (interface == kAtspi + QLatin1String("Text") && member == QLatin1String("GetRangeExtents")) {
        // The bridge joins the rectangle of every offset from start to end, one
        // at a time: keep the range within the text.
        QAccessibleInterface *object = objectAt(message.path());
        QAccessibleTextInterface *text = object ? object->textInterface() : nullptr;
        const int count = text ? std::max(0, text->characterCount()) : 0;
        const int start = args.at(0).toInt();
        const int end = args.at(1).toInt();
        args[0] = std::clamp(start, 0, count);
        if (end != -1)  // -1 stands for the end of the text
            args[1] = std::clamp(end, 0, count);
        message.setArguments(args);
    } else if (interface == kAtspi + QLatin1String("EditableText")
               && member == QLatin1String("InsertText")) {
        // The bridge sizes the text to the length given before inserting it,
        // padding it with whatever memory holds: insert the text that was sent.
        const int length = int(std::min<qsizetype>(args.at(1).toString().size(), INT_MAX));
        args[2] = std::clamp(args.at(2).toInt(), 0, length);
        message.setArguments(args);
    }
}

} // namespace ui
