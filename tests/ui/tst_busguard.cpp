// The gatekeeper in front of Qt's accessibility bridge, on a real D-Bus
// connection between two ends of one process (no bus daemon needed). A stand-in
// for the bridge publishes objects the way the bridge does and records every
// request that reaches it; the guard is put in front of it the way the program
// does it, and requests are sent from the other end, so their signatures are
// the ones that travelled over the wire.

#include "accessibility/busguard.h"
#include "peerbus.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLineEdit>
#include <QTest>

#include <climits>

namespace {

const QString kTree = QStringLiteral("/org/a11y/atspi/accessible");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditable = QStringLiteral("org.a11y.atspi.EditableText");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");
const QString kValue = QStringLiteral("org.a11y.atspi.Value");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// Interface descriptions in the form the bridge publishes them.
const char kAccessibleXml[] =
    "  <interface name=\"org.a11y.atspi.Accessible\">\n"
    "    <property access=\"read\" type=\"s\" name=\"Name\"/>\n"
    "    <property access=\"read\" type=\"i\" name=\"ChildCount\"/>\n"
    "    <method name=\"GetChildAtIndex\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"index\"/>\n"
    "      <arg direction=\"out\" type=\"(so)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetRole\">\n"
    "      <arg direction=\"out\" type=\"u\"/>\n"
    "    </method>\n"
    "  </interface>\n";
const char kTextXml[] =
    "  <interface name=\"org.a11y.atspi.Text\">\n"
    "    <property access=\"read\" type=\"i\" name=\"CharacterCount\"/>\n"
    "    <method name=\"GetText\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"startOffset\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"endOffset\"/>\n"
    "      <arg direction=\"out\" type=\"s\"/>\n"
    "    </method>\n"
    "    <method name=\"GetBoundedRanges\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"width\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"height\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"xClipType\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"yClipType\"/>\n"
    "      <arg direction=\"out\" type=\"a(iisv)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetRangeExtents\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"startOffset\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"endOffset\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "    </method>\n"
    "  </interface>\n";
const char kEditableXml[] =
    "  <interface name=\"org.a11y.atspi.EditableText\">\n"
    "    <method name=\"InsertText\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"position\"/>\n"
    "      <arg direction=\"in\" type=\"s\" name=\"text\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"length\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "  </interface>\n";
const char kValueXml[] =
    "  <interface name=\"org.a11y.atspi.Value\">\n"
    "    <property access=\"readwrite\" type=\"d\" name=\"CurrentValue\"/>\n"
    "    <method name=\"SetCurrentValue\">\n"
    "      <arg direction=\"in\" type=\"d\" name=\"value\"/>\n"
    "    </method>\n"
    "  </interface>\n";

// Stands in for the bridge: publishes a text box at the path of a real line
// edit's accessible id, and a slider-like object with a value; answers every
// request it gets with an empty reply and keeps it.
class FakeBridge final : public QDBusVirtualObject {
public:
    QString textPath;
    QString valuePath;
    QList<QDBusMessage> received;

    QString introspect(const QString &path) const override
    {
        if (path == textPath)
            return QLatin1String(kAccessibleXml) + QLatin1String(kTextXml)
                + QLatin1String(kEditableXml);
        if (path == valuePath)
            return QLatin1String(kAccessibleXml) + QLatin1String(kValueXml);
        return QString();  // no such object
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        received.append(message);
        connection.send(message.createReply());
        return true;
    }
};

} // namespace

class TestBusGuard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void guardTakesTheBridgesPlace();
    void requests_data();
    void requests();
    void boundedRangesAnsweredByTheGuard();
    void textRangesAnsweredByTheGuard_data();
    void textRangesAnsweredByTheGuard();

private:
    // Sends a request to the bridge's end; true if the bridge got it, which it
    // then did as the last message it holds.
    bool reachesBridge(const QString &path, const QString &interface, const QString &member,
                       const QVariantList &args);

    PeerBus m_bus;
    FakeBridge *m_bridge = nullptr;
    QLineEdit *m_edit = nullptr;
};

void TestBusGuard::initTestCase()
{
    const QString failure = m_bus.open();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QDBusConnection bridgeEnd = m_bus.bridgeEnd();

    m_edit = new QLineEdit(QStringLiteral("12"));
    QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(m_edit);
    QVERIFY(edit && edit->textInterface());
    m_bridge = new FakeBridge;
    m_bridge->textPath = kTree + QLatin1Char('/') + QString::number(QAccessible::uniqueId(edit));
    m_bridge->valuePath = kTree + QStringLiteral("/2147483999");
    QVERIFY(bridgeEnd.registerVirtualObject(kTree, m_bridge, QDBusConnection::SubPath));
}

void TestBusGuard::cleanupTestCase()
{
    m_bus.close();
    delete m_bridge;
    delete m_edit;
}

void TestBusGuard::guardTakesTheBridgesPlace()
{
    QDBusConnection bridgeEnd = m_bus.bridgeEnd();
    QVERIFY(bridgeEnd.objectRegisteredAt(kTree) == m_bridge);
    QVERIFY(ui::BusGuard::guardBridge());
    auto *guard = qobject_cast<ui::BusGuard *>(bridgeEnd.objectRegisteredAt(kTree));
    QVERIFY(guard);
    QCOMPARE(guard->parent(), m_bridge);
    // Once is enough: a second call leaves the one guard in place.
    QVERIFY(ui::BusGuard::guardBridge());
    QCOMPARE(bridgeEnd.objectRegisteredAt(kTree), guard);
    // Introspection is the bridge's own.
    QCOMPARE(guard->introspect(m_bridge->textPath), m_bridge->introspect(m_bridge->textPath));
}

bool TestBusGuard::reachesBridge(const QString &path, const QString &interface,
                                 const QString &member, const QVariantList &args)
{
    const qsizetype before = m_bridge->received.size();
    QDBusMessage call = QDBusMessage::createMethodCall(QString(), path, interface, member);
    call.setArguments(args);
    const QDBusMessage reply = m_bus.caller().call(call, QDBus::BlockWithGui, 5000);
    const bool reached = m_bridge->received.size() > before;
    if (reached) {
        if (reply.type() != QDBusMessage::ReplyMessage)
            qWarning() << "passed on, but answered" << reply.errorMessage();
    } else if (reply.type() != QDBusMessage::ErrorMessage) {
        qWarning() << "neither passed on nor refused:" << reply;
        return true;  // counts as a failure of the test that expected a refusal
    }
    return reached;
}

void TestBusGuard::requests_data()
{
    QTest::addColumn<QString>("object");  // "text", "value" or "none"
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("passed");
    // What the bridge gets when it is passed on, if not the arguments sent.
    QTest::addColumn<QVariantList>("arrives");

    const QVariantList same;
    QTest::newRow("method with its arguments")
        << "text" << kText << "GetText" << QVariantList{0, -1} << true << same;
    QTest::newRow("method without its arguments")
        << "text" << kText << "GetText" << QVariantList{} << false << same;
    QTest::newRow("method with one argument short")
        << "text" << kText << "GetText" << QVariantList{0} << false << same;
    QTest::newRow("method with arguments of another type")
        << "text" << kText << "GetText" << QVariantList{QStringLiteral("0"), QStringLiteral("1")}
        << false << same;
    QTest::newRow("method with an argument too many")
        << "text" << kText << "GetText" << QVariantList{0, 1, 2} << false << same;
    QTest::newRow("interface the object does not publish")
        << "text" << kTable << "GetRowExtentAt" << QVariantList{0, 0} << false << same;
    QTest::newRow("object that does not exist")
        << "none" << kText << "GetText" << QVariantList{0, -1} << false << same;
    QTest::newRow("unpublished name without arguments")
        << "text" << kAccessible << "GetInterfaces" << QVariantList{} << true << same;
    QTest::newRow("unpublished name with arguments")
        << "text" << kAccessible << "GetInterfaces" << QVariantList{1} << false << same;
    QTest::newRow("property read")
        << "text" << kProps << "Get" << QVariantList{kText, QStringLiteral("CharacterCount")}
        << true << same;
    QTest::newRow("property read of a method's name")
        << "text" << kProps << "Get" << QVariantList{kText, QStringLiteral("RangeExtents")}
        << false << same;
    QTest::newRow("property read of an interface not published")
        << "text" << kProps << "Get" << QVariantList{kValue, QStringLiteral("CurrentValue")}
        << false << same;
    QTest::newRow("property read without its name")
        << "text" << kProps << "Get" << QVariantList{kText} << false << same;
    QTest::newRow("all properties at once")
        << "text" << kProps << "GetAll" << QVariantList{kText} << false << same;
    QTest::newRow("write of a read-only property")
        << "text" << kProps << "Set"
        << QVariantList{kAccessible, QStringLiteral("Name"),
                        QVariant::fromValue(QDBusVariant(QStringLiteral("x")))}
        << false << same;
    QTest::newRow("write of a writable property")
        << "value" << kProps << "Set"
        << QVariantList{kValue, QStringLiteral("CurrentValue"),
                        QVariant::fromValue(QDBusVariant(1.0))}
        << true << same;
    QTest::newRow("value set by the method the bridge misreads")
        << "value" << kValue << "SetCurrentValue" << QVariantList{1.0} << false << same;
    QTest::newRow("insert with its own length")
        << "text" << kEditable << "InsertText" << QVariantList{0, QStringLiteral("5"), 1}
        << true << same;
    QTest::newRow("insert claiming two billion characters")
        << "text" << kEditable << "InsertText" << QVariantList{0, QStringLiteral("5"), INT_MAX}
        << true << QVariantList{0, QStringLiteral("5"), 1};
    QTest::newRow("insert with a negative length")
        << "text" << kEditable << "InsertText" << QVariantList{0, QStringLiteral("5"), -7}
        << true << QVariantList{0, QStringLiteral("5"), 0};
}

void TestBusGuard::requests()
{
    QFETCH(QString, object);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, args);
    QFETCH(bool, passed);
    QFETCH(QVariantList, arrives);

    QVERIFY(ui::BusGuard::guardBridge());
    const QString path = object == QLatin1String("text")    ? m_bridge->textPath
                       : object == QLatin1String("value") ? m_bridge->valuePath
                                                          : kTree + QStringLiteral("/2147480000");
    QCOMPARE(reachesBridge(path, interface, member, args), passed);
    if (!passed)
        return;
    const QDBusMessage got = m_bridge->received.last();
    QCOMPARE(got.member(), member);
    if (arrives.isEmpty())
        arrives = args;
    QVariantList gotArgs = got.arguments();
    // Variants arrive wrapped; compare what they hold.
    for (QVariant &v : gotArgs) {
        if (v.canConvert<QDBusVariant>() && v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
    }
    for (QVariant &v : arrives) {
        if (v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
    }
    QCOMPARE(gotArgs, arrives);
}

// The bridge takes this request but never answers it: its empty list cannot be
// put on the bus. The guard answers with the empty list, in the right type.
void TestBusGuard::boundedRangesAnsweredByTheGuard()
{
    QVERIFY(ui::BusGuard::guardBridge());
    const qsizetype before = m_bridge->received.size();
    QDBusMessage call = QDBusMessage::createMethodCall(QString(), m_bridge->textPath, kText,
                                                       QStringLiteral("GetBoundedRanges"));
    call.setArguments({0, 0, 100, 100, 0u, 0u, 0u});
    const QDBusMessage reply = m_bus.caller().call(call, QDBus::BlockWithGui, 5000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QStringLiteral("a(iisv)"));
    QCOMPARE(m_bridge->received.size(), before);
    const QDBusArgument ranges = reply.arguments().value(0).value<QDBusArgument>();
    ranges.beginArray();
    QVERIFY(ranges.atEnd());
    ranges.endArray();

    // With the wrong arguments it is refused like any other request.
    call.setArguments({0, 0});
    QCOMPARE(m_bus.caller().call(call, QDBus::BlockWithGui, 5000).type(), QDBusMessage::ErrorMessage);
}

void TestBusGuard::textRangesAnsweredByTheGuard_data()
{
    QTest::addColumn<QVariantList>("args");
    // The characters of the line edit's "12" the answer covers.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("range within the text") << QVariantList{0, 2, 0u} << 0 << 2;
    QTest::newRow("range to the end, as -1") << QVariantList{0, -1, 0u} << 0 << 2;
    QTest::newRow("range of two billion characters") << QVariantList{0, INT_MAX, 0u} << 0 << 2;
    QTest::newRow("range from far before the text") << QVariantList{INT_MIN, 1, 0u} << 0 << 1;
    QTest::newRow("range the wrong way round") << QVariantList{INT_MAX, INT_MIN, 0u} << 0 << 0;
}

// The bridge would join the rectangle of every offset in the range, one at a
// time, however long the range; the guard answers with the characters of the
// range kept inside the text, in the screen's pixels (the same as the
// toolkit's at this scale), and the bridge never sees the request.
void TestBusGuard::textRangesAnsweredByTheGuard()
{
    QFETCH(QVariantList, args);
    QFETCH(int, from);
    QFETCH(int, to);
    QVERIFY(ui::BusGuard::guardBridge());
    const qsizetype before = m_bridge->received.size();
    QDBusMessage call = QDBusMessage::createMethodCall(QString(), m_bridge->textPath, kText,
                                                       QStringLiteral("GetRangeExtents"));
    call.setArguments(args);
    const QDBusMessage reply = m_bus.caller().call(call, QDBus::BlockWithGui, 5000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QStringLiteral("iiii"));
    QCOMPARE(m_bridge->received.size(), before);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(m_edit)->textInterface();
    QRect expected;
    for (int i = from; i < to; ++i)
        expected |= text->characterRect(i);
    const QVariantList got = reply.arguments();
    if (from == to)
        QCOMPARE(got, (QVariantList{-1, -1, 0, 0}));
    else
        QCOMPARE(got, (QVariantList{expected.x(), expected.y(), expected.width(), expected.height()}));
}

QTEST_MAIN(TestBusGuard)
#include "tst_busguard.moc"
