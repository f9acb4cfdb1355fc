#include "atspiguard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QHash>

#include <algorithm>

namespace ui {

namespace {

// Where Qt's bridge serves the accessible objects, and the name of its
// connection to the accessibility bus (the same in Qt 6.4 and 6.8).
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kConnectionName = QStringLiteral("a11y");

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");

// How many arguments the bridge reads, without looking, for each call that
// takes any (Qt 6.4.2 and 6.8.2, src/gui/accessible/linux/atspiadaptor.cpp).
const QHash<QString, int> &argumentsRead()
{
    static const QHash<QString, int> table = [] {
        struct Entry {
            const char *interface;
            const char *member;
            int arguments;
        };
        static const Entry entries[] = {
            {"Accessible", "GetChildAtIndex", 1},
            {"Action", "DoAction", 1},
            {"Action", "GetDescription", 1},
            {"Action", "GetKeyBinding", 1},
            {"Action", "GetName", 1},
            {"Action", "GetLocalizedName", 1},
            {"Component", "Contains", 3},
            {"Component", "GetAccessibleAtPoint", 3},
            {"Component", "GetExtents", 1},
            {"Component", "GetPosition", 1},
            {"Component", "SetExtents", 5},
            {"Component", "SetPosition", 3},
            {"Component", "SetSize", 2},
            {"Component", "ScrollTo", 1},
            {"Component", "ScrollToPoint", 3},
            {"EditableText", "CopyText", 2},
            {"EditableText", "CutText", 2},
            {"EditableText", "DeleteText", 2},
            {"EditableText", "InsertText", 3},
            {"EditableText", "PasteText", 1},
            {"EditableText", "SetTextContents", 1},
            {"Selection", "DeselectChild", 1},
            {"Selection", "DeselectSelectedChild", 1},
            {"Selection", "GetSelectedChild", 1},
            {"Selection", "IsChildSelected", 1},
            {"Selection", "SelectChild", 1},
            {"Table", "AddColumnSelection", 1},
            {"Table", "AddRowSelection", 1},
            {"Table", "GetAccessibleAt", 2},
            {"Table", "GetColumnAtIndex", 1},
            {"Table", "GetColumnDescription", 1},
            {"Table", "GetColumnExtentAt", 2},
            {"Table", "GetColumnHeader", 1},
            {"Table", "GetIndexAt", 2},
            {"Table", "GetRowAtIndex", 1},
            {"Table", "GetRowColumnExtentsAtIndex", 1},
            {"Table", "GetRowDescription", 1},
            {"Table", "GetRowExtentAt", 2},
            {"Table", "GetRowHeader", 1},
            {"Table", "IsColumnSelected", 1},
            {"Table", "IsRowSelected", 1},
            {"Table", "IsSelected", 2},
            {"Table", "RemoveColumnSelection", 1},
            {"Table", "RemoveRowSelection", 1},
            {"Text", "AddSelection", 2},
            {"Text", "GetAttributeRun", 2},
            {"Text", "GetAttributeValue", 2},
            {"Text", "GetAttributes", 1},
            {"Text", "GetBoundedRanges", 7},
            {"Text", "GetCharacterAtOffset", 1},
            {"Text", "GetCharacterExtents", 2},
            {"Text", "GetOffsetAtPoint", 3},
            {"Text", "GetRangeExtents", 3},
            {"Text", "GetSelection", 1},
            {"Text", "GetStringAtOffset", 2},
            {"Text", "GetText", 2},
            {"Text", "GetTextAfterOffset", 2},
            {"Text", "GetTextAtOffset", 2},
            {"Text", "GetTextBeforeOffset", 2},
            {"Text", "RemoveSelection", 1},
            {"Text", "ScrollSubstringTo", 3},
            {"Text", "ScrollSubstringToPoint", 5},
            {"Text", "SetCaretOffset", 1},
            {"Text", "SetSelection", 3},
        };
        QHash<QString, int> t;
        for (const Entry &e : entries)
            t.insert(QStringLiteral("org.a11y.atspi.%1.%2")
                         .arg(QLatin1String(e.interface), QLatin1String(e.member)),
                     e.arguments);
        return t;
    }();
    return table;
}

// The accessible object a call is addressed to, if it still exists.
QAccessibleInterface *target(const QString &path)
{
    if (!path.startsWith(kObjectsPath + QLatin1Char('/')))
        return nullptr;
    bool ok = false;
    const QAccessible::Id id = path.mid(kObjectsPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

int clampedInt(const QVariant &value, int low, int high)
{
    return std::clamp(value.toInt(), low, high);
}

} // namespace

AtSpiGuard::AtSpiGuard(QDBusVirtualObject *bridge, QObject *parent)
    : QDBusVirtualObject(parent), m_bridge(bridge)
{
}

QString AtSpiGuard::introspect(const QString &path) const
{
    return m_bridge ? m_bridge->introspect(path) : QString();
}

bool AtSpiGuard::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (!m_bridge)
        return false;
    QDBusMessage admitted;
    QString refusal;
    if (!admit(message, &admitted, &refusal)) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, refusal));
        return true;
    }
    return m_bridge->handleMessage(admitted, connection);
}

bool AtSpiGuard::admit(const QDBusMessage &message, QDBusMessage *admitted, QString *refusal)
{
    const QString interface = message.interface();
    const QString member = message.member();
    QList<QVariant> arguments = message.arguments();

    int needed = 0;
    if (interface == kProperties) {
        // The bridge answers Get and Set of one property, reading the interface
        // and property names and, for Set, the value; it takes GetAll for a Get
        // and reads a property name that is not there.
        if (member == QLatin1String("GetAll")) {
            *refusal = QStringLiteral("GetAll is not supported; Get each property");
            return false;
        }
        needed = member == QLatin1String("Set") ? 3 : 2;
    } else {
        needed = argumentsRead().value(interface + QLatin1Char('.') + member, 0);
    }
    if (arguments.size() < needed) {
        *refusal = QStringLiteral("%1 takes %2 arguments, not %3")
                       .arg(member)
                       .arg(needed)
                       .arg(arguments.size());
        return false;
    }

    *admitted = message;
    if (interface == kText && member == QLatin1String("GetRangeExtents")) {
        // The bridge unites the rectangles of every offset from start to end,
        // one call per offset: not beyond the text (-1, "to the end", stays).
        QAccessibleInterface *iface = target(message.path());
        QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
        if (text) {
            const int count = std::max(0, text->characterCount());
            arguments[0] = clampedInt(arguments[0], 0, count);
            if (arguments[1].toInt() != -1)
                arguments[1] = clampedInt(arguments[1], 0, count);
            admitted->setArguments(arguments);
        }
    } else if (interface == kEditableText && member == QLatin1String("InsertText")) {
        // The bridge cuts or pads the text to the given length: padding would
        // allocate as much as asked and insert characters nobody typed.
        const int length = int(std::min<qsizetype>(arguments[1].toString().size(), INT_MAX));
        arguments[2] = clampedInt(arguments[2], 0, length);
        admitted->setArguments(arguments);
    }
    return true;
}

namespace {

// Takes the bridge's place on the accessibility bus, once it is there.
void installGuard()
{
    QDBusConnection bus(kConnectionName);
    if (!bus.isConnected())
        return;
    QObject *registered = bus.objectRegisteredAt(kObjectsPath);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(registered);
    if (!bridge || qobject_cast<AtSpiGuard *>(registered))
        return;
    auto *guard = new AtSpiGuard(bridge, qApp);
    bus.unregisterObject(kObjectsPath);
    if (!bus.registerVirtualObject(kObjectsPath, guard, QDBusConnection::SubPath)) {
        // Should anything else take the path meanwhile, the bridge serves as before.
        bus.registerVirtualObject(kObjectsPath, bridge, QDBusConnection::SubPath);
        delete guard;
    }
}

class BridgeWatcher final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        // Told as the bridge comes up, before it has registered its objects;
        // it does so before the event loop runs again.
        if (active)
            QMetaObject::invokeMethod(qApp, &installGuard, Qt::QueuedConnection);
    }
};

} // namespace

void guardAccessibilityBus()
{
    static BridgeWatcher watcher;
    static const bool installed = (QAccessible::installActivationObserver(&watcher), true);
    Q_UNUSED(installed);
    installGuard();
}

} // namespace ui
