#include "busguard.h"

#include "devicepixels.h"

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
#include <limits>
#include <utility>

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

const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kText = QStringLiteral("org.a11y.atspi.Text");

// AT-SPI's coordinate types: places on the screen, or relative to the top-left
// corner of the object's window or of its parent.
constexpr uint kScreen = 0;
constexpr uint kWindow = 1;
constexpr uint kParent = 2;

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// The object that places of the given type are relative to, found as Qt's
// bridge (6.8) finds it: none for the screen; for the window, the nearest
// window or dialog above, or the top object below the application; the parent.
QAccessibleInterface *relativeTo(QAccessibleInterface *object, uint type)
{
    if (type == kParent)
        return object->parent();
    if (type != kWindow)
        return nullptr;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface *window = object;
    for (int depth = 0; window && depth < 64; ++depth) {
        const QAccessible::Role role = window->role();
        QAccessibleInterface *up = window->parent();
        if (role == QAccessible::Window || role == QAccessible::Dialog || up == application)
            return window;
        window = up;
    }
    return nullptr;
}

// A rectangle of an object in the toolkit's coordinates, in the screen's
// device pixels.
QRect onScreen(QAccessibleInterface *object, const QRect &rect)
{
    return devicepixels::toDevice(rect, object->window());
}

// The top-left corner that places of the given type are relative to, in
// device pixels.
QPoint originFor(QAccessibleInterface *object, uint type)
{
    QAccessibleInterface *upper = relativeTo(object, type);
    return upper ? onScreen(upper, upper->rect()).topLeft() : QPoint();
}

// A rectangle of an object, as a client asked for it: in device pixels,
// relative to the corner of the coordinate type. Nowhere stays nowhere.
QRect place(QAccessibleInterface *object, const QRect &rect, uint type)
{
    if (rect.isNull())
        return QRect();
    const QRect device = onScreen(object, rect);
    const QPoint origin = originFor(object, type);
    return QRect(clampToInt(qint64(device.x()) - origin.x()),
                 clampToInt(qint64(device.y()) - origin.y()), device.width(), device.height());
}

// A point a client sent, relative to the corner of the coordinate type, on
// the screen in device pixels.
QPoint devicePoint(QAccessibleInterface *object, int x, int y, uint type)
{
    const QPoint origin = originFor(object, type);
    return QPoint(clampToInt(qint64(x) + origin.x()), clampToInt(qint64(y) + origin.y()));
}

// The characters from start up to end (-1: the end of the text), both kept in
// the text, in the toolkit's coordinates; nothing for an empty range.
QRect rangeRect(QAccessibleTextInterface *text, int start, int end)
{
    const int count = std::max(0, text->characterCount());
    const int from = std::clamp(start, 0, count);
    const int to = end == -1 ? count : std::clamp(end, 0, count);
    QRect range;
    for (int i = from; i < to; ++i)
        range |= text->characterRect(i);
    return range;
}

QVariantList corners(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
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
    if (verdict == Verdict::AnswerPlace) {
        connection.send(message.createReply(std::exchange(m_answer, {})));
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
    return vetPlace(message, interface, member);
}

BusGuard::Verdict BusGuard::vetPlace(QDBusMessage &message, const QString &interface,
                                     const QString &member)
{
    const bool component = interface == kComponent;
    const bool text = interface == kText;
    const bool size = component && member == QLatin1String("GetSize");
    const bool extents = (component
                          && (member == QLatin1String("GetExtents")
                              || member == QLatin1String("GetPosition")))
        || (text
            && (member == QLatin1String("GetCharacterExtents")
                || member == QLatin1String("GetRangeExtents")));
    const bool point = (component
                        && (member == QLatin1String("Contains")
                            || member == QLatin1String("GetAccessibleAtPoint")))
        || (text && member == QLatin1String("GetOffsetAtPoint"));
    if (!size && !extents && !point)
        return Verdict::Pass;

    // The arguments are those the method takes (vet() checked them), the
    // coordinate type last.
    QList<QVariant> args = message.arguments();
    const uint type = size ? kScreen : args.constLast().toUInt();
    if (type != kScreen && type != kWindow && type != kParent)
        return Verdict::Refuse;
    // An object the bridge does not know, it refuses itself.
    QAccessibleInterface *object = objectAt(message.path());
    if (!object || !object->isValid())
        return Verdict::Pass;
    QAccessibleTextInterface *characters = object->textInterface();
    if (text && !characters)
        return Verdict::Pass;

    if (point) {
        const QPoint device = devicePoint(object, args.at(0).toInt(), args.at(1).toInt(), type);
        if (member == QLatin1String("Contains")) {
            m_answer = {place(object, object->rect(), kScreen).contains(device)};
            return Verdict::AnswerPlace;
        }
        // The bridge looks for the object or the character there, given the
        // point on the screen in its own coordinates.
        const QPoint at = devicepixels::fromDevice(device, object->window());
        args[0] = at.x();
        args[1] = at.y();
        args[2] = kScreen;
        message.setArguments(args);
        return Verdict::Pass;
    }

    if (size) {
        const QRect whole = place(object, object->rect(), kScreen);
        m_answer = {whole.width(), whole.height()};
        return Verdict::AnswerPlace;
    }
    if (member == QLatin1String("GetExtents")) {
        m_answer = {QVariant::fromValue(place(object, object->rect(), type))};
    } else if (member == QLatin1String("GetPosition")) {
        const QRect whole = place(object, object->rect(), type);
        m_answer = {whole.x(), whole.y()};
    } else if (member == QLatin1String("GetCharacterExtents")) {
        m_answer = corners(place(object, characters->characterRect(args.at(0).toInt()), type));
    } else {
        // As the bridge answers an empty range.
        const QRect range = rangeRect(characters, args.at(0).toInt(), args.at(1).toInt());
        m_answer = range.isNull() ? QVariantList{-1, -1, 0, 0} : corners(place(object, range, type));
    }
    return Verdict::AnswerPlace;
}

void BusGuard::clampCounts(QDBusMessage &message, const QString &interface,
                           const QString &member) const
{
    QList<QVariant> args = message.arguments();
    // (Text.GetRangeExtents, whose range the bridge would walk one offset at a
    // time however long, the guard answers itself: vetPlace().)
    if (interface == kAtspi + QLatin1String("EditableText")
               && member == QLatin1String("InsertText")) {
        // The bridge sizes the text to the length given before inserting it,
        // padding it with whatever memory holds: insert the text that was sent.
        const int length = int(std::min<qsizetype>(args.at(1).toString().size(), INT_MAX));
        args[2] = std::clamp(args.at(2).toInt(), 0, length);
        message.setArguments(args);
    }
}

} // namespace ui
