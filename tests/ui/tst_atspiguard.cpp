// The guard in front of Qt's accessibility bridge: which calls it refuses (too
// few arguments for what the bridge reads, Properties.GetAll), which it passes
// on unchanged, and which it passes with their ranges brought within the text.
// No bus is needed: the calls are made as the bus would deliver them, to a
// stand-in for the bridge that records what reaches it.

#include "atspiguard.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QLineEdit>
#include <QTest>

#include <climits>

namespace {

// Every call in callsAdmitted goes to this path, and introspect is asked about it to check that
// the bridge's answer comes back through the guard as it is.
const QString kPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// Receives whatever the guard lets through: handleMessage appends each message in arrival order
// and reports it handled, so received.size() counts the calls that reached it. introspect gives a
// fixed "<node/>" that the guard's own introspect is compared against.
class RecordingBridge final : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return QStringLiteral("<node/>"); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        received.append(message);
        return true;
    }
    QList<QDBusMessage> received;
};

// Builds a method call with its arguments already in place, shaped as the bus would hand it over;
// no connection sends it, so the guard sees it exactly as built.
QDBusMessage call(const QString &path, const QString &interface, const QString &member,
                  const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral(":1.1"), path, interface, member);
    message.setArguments(arguments);
    return message;
}

// Prefixes an AT-SPI interface name, e.g. atspi("Text") gives "org.a11y.atspi.Text".
QString atspi(const char *name)
{
    return QStringLiteral("org.a11y.atspi.") + QLatin1String(name);
}

} // namespace

class TestAtSpiGuard : public QObject {
    Q_OBJECT

private slots:
    void callsAdmitted_data();
    void callsAdmitted();
    void rangesBroughtWithinTheText_data();
    void rangesBroughtWithinTheText();
};

// Each row is one call and whether the guard lets it reach the bridge. Most refused rows sit next
// to the same call with enough arguments, e.g. Properties.Get with one argument is refused and
// with two is admitted.
void TestAtSpiGuard::callsAdmitted_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("admitted");

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    QTest::newRow("Properties.GetAll") << properties << "GetAll"
                                       << QVariantList{atspi("Accessible")} << false;
    QTest::newRow("Properties.Get, one argument") << properties << "Get"
                                                  << QVariantList{atspi("Accessible")} << false;
    QTest::newRow("Properties.Get") << properties << "Get"
                                    << QVariantList{atspi("Accessible"), "Name"} << true;
    QTest::newRow("Properties.Set, two arguments")
        << properties << "Set" << QVariantList{atspi("Value"), "CurrentValue"} << false;
    QTest::newRow("Properties.Set")
        << properties << "Set"
        << QVariantList{atspi("Value"), "CurrentValue", QVariant::fromValue(QDBusVariant(1.0))}
        << true;
    QTest::newRow("GetChildAtIndex, none") << atspi("Accessible") << "GetChildAtIndex"
                                           << QVariantList{} << false;
    QTest::newRow("GetChildAtIndex") << atspi("Accessible") << "GetChildAtIndex"
                                     << QVariantList{INT_MAX} << true;
    // Refusal depends on interface and member together: GetDescription with no arguments passes on
    // Accessible but is refused on Action.
    QTest::newRow("GetRole takes none") << atspi("Accessible") << "GetRole" << QVariantList{}
                                        << true;
    QTest::newRow("Accessible.GetDescription takes none")
        << atspi("Accessible") << "GetDescription" << QVariantList{} << true;
    QTest::newRow("Action.GetDescription, none") << atspi("Action") << "GetDescription"
                                                 << QVariantList{} << false;
    QTest::newRow("GetRowExtentAt, one") << atspi("Table") << "GetRowExtentAt"
                                         << QVariantList{0} << false;
    QTest::newRow("GetRowExtentAt") << atspi("Table") << "GetRowExtentAt"
                                    << QVariantList{INT_MIN, INT_MAX} << true;
    QTest::newRow("GetAccessibleAtPoint, two") << atspi("Component") << "GetAccessibleAtPoint"
                                               << QVariantList{1, 2} << false;
    QTest::newRow("GetBoundedRanges, six") << atspi("Text") << "GetBoundedRanges"
                                           << QVariantList{0, 0, 9, 9, 0u, 0u} << false;
    QTest::newRow("Text.GetAttributes, none") << atspi("Text") << "GetAttributes"
                                              << QVariantList{} << false;
    QTest::newRow("InsertText, two") << atspi("EditableText") << "InsertText"
                                     << QVariantList{0, "1"} << false;
    QTest::newRow("SetTextContents, none") << atspi("EditableText") << "SetTextContents"
                                           << QVariantList{} << false;
    // An unknown member is not refused; it goes on to the bridge.
    QTest::newRow("a call the bridge does not know") << atspi("Text") << "NoSuchCall"
                                                     << QVariantList{} << true;
    // Extra arguments beyond what the bridge reads do not cause a refusal.
    QTest::newRow("more arguments than read") << atspi("Action") << "DoAction"
                                              << QVariantList{0, "extra"} << true;
}

void TestAtSpiGuard::callsAdmitted()
{
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, admitted);
    const QDBusMessage message = call(kPath, interface, member, arguments);

    QDBusMessage passed;
    QString refusal;
    // admit answers without any bridge; the test expects a refusal text exactly when the call is
    // refused.
    QCOMPARE(ui::AtSpiGuard::admit(message, &passed, &refusal), admitted);
    QCOMPARE(refusal.isEmpty(), admitted);

    // Through the guard: the bridge gets the call as it came, or nothing (the
    // caller gets an error; a connection to no bus sends it nowhere).
    RecordingBridge bridge;
    ui::AtSpiGuard guard(&bridge);
    // handleMessage reports true for refused calls too, so a refused call counts as handled rather
    // than falling through to another handler.
    QVERIFY(guard.handleMessage(message, QDBusConnection(QStringLiteral("no bus"))));
    QCOMPARE(bridge.received.size(), admitted ? 1 : 0);
    if (admitted) {
        QCOMPARE(bridge.received[0].member(), member);
        // An admitted call reaches the bridge with its arguments equal to what was sent, INT_MAX
        // and INT_MIN included, since none of these members has its range adjusted.
        QCOMPARE(bridge.received[0].arguments(), arguments);
    }
    QCOMPARE(guard.introspect(kPath), QStringLiteral("<node/>"));
}

// The text box holds "1234", four characters. For GetRangeExtents, an end of INT_MAX becomes 4 and
// a start of INT_MIN becomes 0. With {-7, -1}, the start becomes 0 while the end -1 is kept. The
// third argument is unchanged in every row.
void TestAtSpiGuard::rangesBroughtWithinTheText_data()
{
    // Calls to a text box holding "1234"; what the bridge is handed.
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QVariantList>("passed");

    const QString text = atspi("Text");
    const QString editable = atspi("EditableText");
    QTest::newRow("range to INT_MAX") << text << "GetRangeExtents" << QVariantList{0, INT_MAX, 0u}
                                      << QVariantList{0, 4, 0u};
    QTest::newRow("range from INT_MIN") << text << "GetRangeExtents"
                                        << QVariantList{INT_MIN, 2, 1u} << QVariantList{0, 2, 1u};
    QTest::newRow("range to the end") << text << "GetRangeExtents" << QVariantList{-7, -1, 0u}
                                      << QVariantList{0, -1, 0u};
    QTest::newRow("range within") << text << "GetRangeExtents" << QVariantList{1, 3, 0u}
                                  << QVariantList{1, 3, 0u};
    // For InsertText, the length is bounded by the inserted string, not by the box's text. INT_MAX
    // becomes 1, the length of "1"; -3 becomes 0; and 2 within "567" stays 2.
    QTest::newRow("insert of INT_MAX characters")
        << editable << "InsertText" << QVariantList{0, "1", INT_MAX} << QVariantList{0, "1", 1};
    QTest::newRow("insert of a negative length")
        << editable << "InsertText" << QVariantList{4, "56", -3} << QVariantList{4, "56", 0};
    QTest::newRow("insert of part of the text")
        << editable << "InsertText" << QVariantList{0, "567", 2} << QVariantList{0, "567", 2};
    // GetText is passed on as it comes, even with INT_MIN and INT_MAX.
    QTest::newRow("other text calls as they come") << text << "GetText"
                                                   << QVariantList{INT_MIN, INT_MAX}
                                                   << QVariantList{INT_MIN, INT_MAX};
}

void TestAtSpiGuard::rangesBroughtWithinTheText()
{
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, arguments);
    QFETCH(QVariantList, passed);
    // A real QLineEdit provides an accessible text interface; its uniqueId goes into the path, so
    // the call names this box.
    QLineEdit box(QStringLiteral("1234"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(iface && iface->textInterface());
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface));

    RecordingBridge bridge;
    ui::AtSpiGuard guard(&bridge);
    // Each of these calls is admitted, so exactly one message must reach the bridge, carrying the
    // adjusted arguments.
    QVERIFY(guard.handleMessage(call(path, interface, member, arguments),
                                QDBusConnection(QStringLiteral("no bus"))));
    QCOMPARE(bridge.received.size(), 1);
    QCOMPARE(bridge.received[0].arguments(), passed);

    // A range to an object that is gone (or not text) goes as it came: the
    // bridge answers it without a text to walk.
    bridge.received.clear();
    // A path whose id names no text object. It is still handed to the bridge once, and the return
    // value is not checked.
    guard.handleMessage(call(QStringLiteral("/org/a11y/atspi/accessible/12"), interface, member,
                             arguments),
                        QDBusConnection(QStringLiteral("no bus")));
    QCOMPARE(bridge.received.size(), 1);
    // Only GetRangeExtents rows have their arguments compared here; for the other members the test
    // only requires that the call arrives.
    if (member == QLatin1String("GetRangeExtents"))
        QCOMPARE(bridge.received[0].arguments(), arguments);
}

// QTEST_MAIN builds the application object and runs each private slot in turn, feeding each test
// from its _data rows. A widgets application is needed here for the QLineEdit.
QTEST_MAIN(TestAtSpiGuard)
#include "tst_atspiguard.moc"
