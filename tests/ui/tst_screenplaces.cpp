// Where things are on the screen, as accessibility clients on X11 are told:
// in the screen's device pixels, at any scale factor (this test runs at
// QT_SCALE_FACTOR 1, 1.5 and 2), for every object a reader can ask about, the
// toolkit's own (the window, 確定, a menu item, a message box's button) as well
// as ours (board, cells, caption words, clock and its characters, entry box
// and its caret, log and its lines).
//
// Requests travel over a real D-Bus connection between two ends of one process
// to the bus guard, which the program puts in front of Qt's bridge; a stand-in
// for the bridge publishes each object as the bridge does and keeps whatever is
// passed on to it. The expected places are worked out from where the platform
// put the window, in its own pixels, and, for the board, from the pixels the
// window paints.

#include "accessibility/busguard.h"
#include "peerbus.h"
#include "historyboard.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <qpa/qplatformwindow.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

const QString kTree = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kText = QStringLiteral("org.a11y.atspi.Text");

constexpr uint kScreen = 0;
constexpr uint kWindow = 1;
constexpr uint kParent = 2;

// The interfaces' descriptions as Qt's bridge publishes them (the methods
// about places, and one other of each).
const char kAccessibleXml[] =
    "  <interface name=\"org.a11y.atspi.Accessible\">\n"
    "    <property access=\"read\" type=\"s\" name=\"Name\"/>\n"
    "    <method name=\"GetRole\">\n"
    "      <arg direction=\"out\" type=\"u\"/>\n"
    "    </method>\n"
    "  </interface>\n";
const char kComponentXml[] =
    "  <interface name=\"org.a11y.atspi.Component\">\n"
    "    <method name=\"Contains\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coord_type\"/>\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "    <method name=\"GetAccessibleAtPoint\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coord_type\"/>\n"
    "      <arg direction=\"out\" type=\"(so)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetExtents\">\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coord_type\"/>\n"
    "      <arg direction=\"out\" type=\"(iiii)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetPosition\">\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coord_type\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"y\"/>\n"
    "    </method>\n"
    "    <method name=\"GetSize\">\n"
    "      <arg direction=\"out\" type=\"i\" name=\"width\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"height\"/>\n"
    "    </method>\n"
    "    <method name=\"GetLayer\">\n"
    "      <arg direction=\"out\" type=\"u\"/>\n"
    "    </method>\n"
    "  </interface>\n";
const char kTextXml[] =
    "  <interface name=\"org.a11y.atspi.Text\">\n"
    "    <property access=\"read\" type=\"i\" name=\"CharacterCount\"/>\n"
    "    <method name=\"GetCharacterExtents\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"offset\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"width\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"height\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "    </method>\n"
    "    <method name=\"GetOffsetAtPoint\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "      <arg direction=\"out\" type=\"i\"/>\n"
    "    </method>\n"
    "    <method name=\"GetRangeExtents\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"startOffset\"/>\n"
    "      <arg direction=\"in\" type=\"i\" name=\"endOffset\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"x\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"y\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"width\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"height\"/>\n"
    "      <arg direction=\"in\" type=\"u\" name=\"coordType\"/>\n"
    "    </method>\n"
    "  </interface>\n";

QAccessibleInterface *interfaceAt(const QString &path)
{
    if (path == kRoot)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(kTree + QLatin1Char('/')))
        return nullptr;
    return QAccessible::accessibleInterface(path.mid(kTree.size() + 1).toUInt());
}

QString pathOf(QAccessibleInterface *iface)
{
    return kTree + QLatin1Char('/') + QString::number(QAccessible::uniqueId(iface));
}

// Stands in for the bridge: publishes every object of the program with the
// interfaces the bridge gives it, keeps every request passed on to it and
// answers it with nothing.
class FakeBridge final : public QDBusVirtualObject {
public:
    QList<QDBusMessage> received;

    QString introspect(const QString &path) const override
    {
        QAccessibleInterface *iface = interfaceAt(path);
        if (!iface)
            return QString();
        QString xml = QLatin1String(kAccessibleXml) + QLatin1String(kComponentXml);
        if (iface->textInterface())
            xml += QLatin1String(kTextXml);
        return xml;
    }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        received.append(message);
        connection.send(message.createReply());
        return true;
    }
};

// Where a rectangle of the toolkit's screen coordinates lies in the pixels of
// the platform: the window's place as the platform has it, in its own pixels,
// and the distance from the window's corner in the window's device pixels.
QRectF platformPixels(const QWidget *top, const QRect &rect)
{
    const QRect window = top->windowHandle()->handle()->geometry();
    const qreal ratio = top->devicePixelRatioF();
    const QPointF offset = QPointF(rect.topLeft() - top->mapToGlobal(QPoint(0, 0))) * ratio;
    return QRectF(window.topLeft() + offset, QSizeF(rect.size()) * ratio);
}

// Within 2 pixels at every edge.
bool near(const QRect &got, const QRectF &expected)
{
    return std::abs(got.left() - expected.left()) <= 2 && std::abs(got.top() - expected.top()) <= 2
        && std::abs(got.x() + got.width() - expected.right()) <= 2
        && std::abs(got.y() + got.height() - expected.bottom()) <= 2;
}

QString describe(const QRect &got, const QRectF &expected)
{
    return QStringLiteral("got %1,%2 %3x%4, expected %5,%6 %7x%8")
        .arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())
        .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height());
}

QRect rectOf(const QVariantList &four)
{
    return four.size() == 4 ? QRect(four[0].toInt(), four[1].toInt(), four[2].toInt(), four[3].toInt())
                            : QRect(INT_MIN, INT_MIN, 0, 0);
}

// The window places relative to the window are measured from, as AT-SPI has
// it: the nearest window or dialog above, or the top object below the
// application (a menu's popup).
QAccessibleInterface *windowOf(QAccessibleInterface *iface)
{
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (QAccessibleInterface *i = iface; i; i = i->parent()) {
        if (i->role() == QAccessible::Window || i->role() == QAccessible::Dialog
            || i->parent() == application)
            return i;
    }
    return nullptr;
}

// The window an object lies in, as its widget or its owner widget has it.
const QWidget *topOf(QAccessibleInterface *iface)
{
    for (QAccessibleInterface *i = iface; i; i = i->parent()) {
        if (auto *w = qobject_cast<QWidget *>(i->object()))
            return w->window();
    }
    return nullptr;
}

} // namespace

class TestScreenPlaces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void objectsInDevicePixels_data();
    void objectsInDevicePixels();
    void charactersInDevicePixels_data();
    void charactersInDevicePixels();
    void focusFrameDrawnWhereTheCellIsTold();
    void hostileRequests_data();
    void hostileRequests();

private:
    QDBusMessage call(const QString &path, const QString &interface, const QString &member,
                      const QVariantList &args);
    QVariantList answer(const QString &path, const QString &interface, const QString &member,
                        const QVariantList &args);
    // Whatever reached the bridge last for this request, or nothing.
    QVariantList passedOn(const QString &path, const QString &interface, const QString &member,
                          const QVariantList &args);
    // A window as in the game: two guesses on the board, one the reader reviews.
    QAccessibleInterface *find(const QString &what);

    PeerBus m_bus;
    FakeBridge *m_bridge = nullptr;
    std::unique_ptr<Fixture> m_game;
    std::unique_ptr<QMessageBox> m_box;
};

void TestScreenPlaces::initTestCase()
{
    const QString failure = m_bus.open();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QDBusConnection bridgeEnd = m_bus.bridgeEnd();
    m_bridge = new FakeBridge;
    QVERIFY(bridgeEnd.registerVirtualObject(kTree, m_bridge, QDBusConnection::SubPath));
    QVERIFY(ui::BusGuard::guardBridge());

    m_game = std::make_unique<Fixture>();
    QVERIFY(m_game->showActive());
    m_game->action("NEWGAME")->trigger();
    m_game->guess("5678");
    m_game->guess("1243");
    // The clock stays at 0:0:1 here.
    m_game->timer1()->stop();
    QMetaObject::invokeMethod(m_game->timer1(), "timeout");
    m_game->text1()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(m_game->text1(), "12");
    m_box = std::make_unique<QMessageBox>(QMessageBox::Information, gameText(game::text::kAboutItem),
                                          QStringLiteral("作者"), QMessageBox::Ok);
    // Not modal, so that the window behind it can still be played here.
    m_box->setWindowModality(Qt::NonModal);
    m_box->move(m_game->window->geometry().topRight() + QPoint(20, 40));
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_game->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_game->window.get()));
    QCOMPARE(m_game->text1()->text(), QStringLiteral("12"));
}

void TestScreenPlaces::cleanupTestCase()
{
    m_box.reset();
    m_game.reset();
    m_bus.close();
    delete m_bridge;
}

void TestScreenPlaces::init()
{
    m_bridge->received.clear();
}

void TestScreenPlaces::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

QDBusMessage TestScreenPlaces::call(const QString &path, const QString &interface,
                                    const QString &member, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString(), path, interface, member);
    message.setArguments(args);
    return m_bus.caller().call(message, QDBus::BlockWithGui, 5000);
}

QVariantList TestScreenPlaces::answer(const QString &path, const QString &interface,
                                      const QString &member, const QVariantList &args)
{
    const qsizetype before = m_bridge->received.size();
    const QDBusMessage reply = call(path, interface, member, args);
    if (reply.type() != QDBusMessage::ReplyMessage || m_bridge->received.size() != before)
        return {};
    QVariantList values = reply.arguments();
    // A rectangle arrives as one structure of four.
    if (values.size() == 1 && values[0].canConvert<QDBusArgument>()) {
        const QDBusArgument structure = values[0].value<QDBusArgument>();
        int x = 0, y = 0, w = 0, h = 0;
        structure.beginStructure();
        structure >> x >> y >> w >> h;
        structure.endStructure();
        values = {x, y, w, h};
    }
    return values;
}

QVariantList TestScreenPlaces::passedOn(const QString &path, const QString &interface,
                                        const QString &member, const QVariantList &args)
{
    const qsizetype before = m_bridge->received.size();
    const QDBusMessage reply = call(path, interface, member, args);
    if (reply.type() != QDBusMessage::ReplyMessage || m_bridge->received.size() != before + 1)
        return {};
    return m_bridge->received.last().arguments();
}

QAccessibleInterface *TestScreenPlaces::find(const QString &what)
{
    const auto of = [](QObject *o) { return QAccessible::queryAccessibleInterface(o); };
    Fixture &f = *m_game;
    if (what == u"window")
        return of(f.window.get());
    if (what == u"board")
        return of(f.picture1());
    if (what == u"cell 1243")
        return of(f.picture1())->tableInterface()->cellAt(1, 1);
    if (what == u"caption word 號碼")
        return of(f.get<QWidget>("Label1"))->child(1);
    if (what == u"clock")
        return of(f.picture3());
    if (what == u"entry box")
        return of(f.text1());
    if (what == u"確定")
        return of(f.command1());
    if (what == u"log")
        return of(f.list1());
    if (what == u"newest log line")
        return of(f.list1())->child(f.list1()->count() - 1);
    if (what == u"menu item 新遊戲") {
        QMenu *menu = f.get<QMenu>("GAME");
        if (!menu->isVisible()) {
            menu->popup(f.window->mapToGlobal(QPoint(0, 0)));
            if (!QTest::qWaitForWindowExposed(menu))
                return nullptr;
        }
        return of(menu)->child(0);
    }
    if (what == u"message box's OK")
        return of(m_box->button(QMessageBox::Ok));
    return nullptr;
}

void TestScreenPlaces::objectsInDevicePixels_data()
{
    QTest::addColumn<QString>("object");
    for (const char *object : {"window", "board", "cell 1243", "caption word 號碼", "clock",
                               "entry box", "確定", "log", "newest log line", "menu item 新遊戲",
                               "message box's OK"})
        QTest::newRow(object) << QString::fromUtf8(object);
}

// An object's extents, position and size in the screen's pixels, relative to
// the screen, its window and its parent; a point in it is in it, and the
// bridge, looking for what is at a point, gets it in the toolkit's terms.
void TestScreenPlaces::objectsInDevicePixels()
{
    QFETCH(QString, object);
    QAccessibleInterface *iface = find(object);
    QVERIFY(iface);
    const QWidget *top = topOf(iface);
    QVERIFY(top);
    const QString path = pathOf(iface);
    const QRect logical = iface->rect();
    QVERIFY(!logical.isEmpty());
    const QRectF expected = platformPixels(top, logical);

    const QRect screen = rectOf(answer(path, kComponent, QStringLiteral("GetExtents"), {kScreen}));
    QVERIFY2(near(screen, expected), qPrintable(describe(screen, expected)));
    const QVariantList position = answer(path, kComponent, QStringLiteral("GetPosition"), {kScreen});
    QCOMPARE(position, (QVariantList{screen.x(), screen.y()}));
    const QVariantList size = answer(path, kComponent, QStringLiteral("GetSize"), {});
    QCOMPARE(size, (QVariantList{screen.width(), screen.height()}));

    // Relative to the window it is in, and to its parent: the same distances
    // as between their places on the screen.
    const QRect window =
        rectOf(answer(pathOf(windowOf(iface)), kComponent, QStringLiteral("GetExtents"), {kScreen}));
    const QRect inWindow = rectOf(answer(path, kComponent, QStringLiteral("GetExtents"), {kWindow}));
    QCOMPARE(inWindow, screen.translated(-window.topLeft()));
    QCOMPARE(answer(path, kComponent, QStringLiteral("GetPosition"), {kWindow}),
             (QVariantList{inWindow.x(), inWindow.y()}));
    QAccessibleInterface *parent = iface->parent();
    const QRect parentOnScreen =
        rectOf(answer(pathOf(parent), kComponent, QStringLiteral("GetExtents"), {kScreen}));
    const QRect inParent = rectOf(answer(path, kComponent, QStringLiteral("GetExtents"), {kParent}));
    QCOMPARE(inParent, screen.translated(-parentOnScreen.topLeft()));

    // Contains: the middle and the corners in, the pixels just outside out.
    const QPoint middle = screen.center();
    for (const QPoint &p : {middle, screen.topLeft(), screen.bottomRight()})
        QCOMPARE(answer(path, kComponent, QStringLiteral("Contains"), {p.x(), p.y(), kScreen}),
                 QVariantList{true});
    for (const QPoint &p : {screen.topLeft() - QPoint(1, 0), screen.bottomRight() + QPoint(0, 1)})
        QCOMPARE(answer(path, kComponent, QStringLiteral("Contains"), {p.x(), p.y(), kScreen}),
                 QVariantList{false});
    const QPoint middleInWindow = middle - window.topLeft();
    QCOMPARE(answer(path, kComponent, QStringLiteral("Contains"),
                    {middleInWindow.x(), middleInWindow.y(), kWindow}),
             QVariantList{true});

    // What is at the middle: the bridge looks there, in its own coordinates,
    // given relative to the window or to the screen alike.
    for (uint type : {kScreen, kWindow}) {
        const QPoint sent = type == kScreen ? middle : middleInWindow;
        const QVariantList arrived = passedOn(path, kComponent, QStringLiteral("GetAccessibleAtPoint"),
                                              {sent.x(), sent.y(), type});
        QCOMPARE(arrived.size(), 3);
        QCOMPARE(arrived[2].toUInt(), kScreen);
        const QPoint at(arrived[0].toInt(), arrived[1].toInt());
        QVERIFY2(logical.contains(at),
                 qPrintable(QStringLiteral("%1,%2 for type %3").arg(at.x()).arg(at.y()).arg(type)));
    }
}

void TestScreenPlaces::charactersInDevicePixels_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");
    QTest::newRow("entry box") << "entry box" << "12";
    QTest::newRow("clock") << "clock" << "0時0分1秒";
}

// Each character where it is drawn, in the screen's pixels; the entry box's
// caret after the last digit too; a range as all its characters; the bridge,
// looking for the character at a point, gets it in the toolkit's terms.
void TestScreenPlaces::charactersInDevicePixels()
{
    QFETCH(QString, object);
    QFETCH(QString, text);
    QAccessibleInterface *iface = find(object);
    QVERIFY(iface && iface->textInterface());
    QAccessibleTextInterface *characters = iface->textInterface();
    QCOMPARE(characters->text(0, characters->characterCount()), text);
    const QWidget *top = topOf(iface);
    const QString path = pathOf(iface);
    const QRect window =
        rectOf(answer(pathOf(windowOf(iface)), kComponent, QStringLiteral("GetExtents"), {kScreen}));
    const QRect whole = rectOf(answer(path, kComponent, QStringLiteral("GetExtents"), {kScreen}));

    const int count = int(text.size());
    // The entry box's caret is at the end, after the digits typed.
    const int last = object == u"entry box" ? count : count - 1;
    QRect all;
    for (int i = 0; i <= last; ++i) {
        const QString where = QStringLiteral("offset %1").arg(i);
        const QRect logical = characters->characterRect(i);
        QVERIFY2(!logical.isEmpty(), qPrintable(where));
        const QRectF expected = platformPixels(top, logical);
        const QRect got = rectOf(answer(path, kText, QStringLiteral("GetCharacterExtents"), {i, kScreen}));
        QVERIFY2(near(got, expected), qPrintable(where + ": " + describe(got, expected)));
        QVERIFY2(whole.contains(got), qPrintable(where));
        QCOMPARE(rectOf(answer(path, kText, QStringLiteral("GetCharacterExtents"), {i, kWindow})),
                 got.translated(-window.topLeft()));
        if (i < count) {
            all |= got;
            const QVariantList arrived = passedOn(path, kText, QStringLiteral("GetOffsetAtPoint"),
                                                  {got.center().x(), got.center().y(), kScreen});
            QCOMPARE(arrived.size(), 3);
            QCOMPARE(characters->offsetAtPoint(QPoint(arrived[0].toInt(), arrived[1].toInt())), i);
        }
    }
    // The whole text as one range, the end given as -1 or as the length; the
    // caret, which is no character, is not part of it.
    for (int end : {-1, count}) {
        const QRect range = rectOf(answer(path, kText, QStringLiteral("GetRangeExtents"), {0, end, kScreen}));
        QVERIFY2(near(range, all), qPrintable(describe(range, all)));
    }
    QCOMPARE(answer(path, kText, QStringLiteral("GetRangeExtents"), {1, 1, kScreen}),
             (QVariantList{-1, -1, 0, 0}));
}

// The focus frame the board paints around the current cell lies around the
// rectangle a reader is given for that cell, in the window's own pixels.
void TestScreenPlaces::focusFrameDrawnWhereTheCellIsTold()
{
    Fixture &f = *m_game;
    auto *board = f.get<HistoryBoard>("Picture1");
    const QImage unfocused = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    board->setFocus(Qt::TabFocusReason);
    QTest::keyClick(board, Qt::Key_Down);
    QTest::keyClick(board, Qt::Key_Right);
    QCOMPARE(board->currentRow(), 1);
    QCOMPARE(board->currentColumn(), 1);
    const QImage focused = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect frame;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                frame |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!frame.isEmpty());

    QAccessibleInterface *cell = find(QStringLiteral("cell 1243"));
    const QRect told = rectOf(answer(pathOf(cell), kComponent, QStringLiteral("GetExtents"), {kScreen}));
    const QRect boardTold = rectOf(answer(pathOf(find(QStringLiteral("board"))), kComponent,
                                          QStringLiteral("GetExtents"), {kScreen}));
    // The cell in the board's grabbed image, which is in device pixels.
    const QRect inImage = told.translated(-boardTold.topLeft());
    const QString where = QStringLiteral("frame %1,%2 %3x%4, cell %5,%6 %7x%8")
                              .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                              .arg(inImage.x()).arg(inImage.y()).arg(inImage.width()).arg(inImage.height());
    // Around the cell, on its row, no more than a few pixels wider.
    const int margin = 2 + int(std::ceil(board->fontMetrics().averageCharWidth() / 4.0
                                         * board->devicePixelRatioF()));
    QVERIFY2(frame.left() <= inImage.left() + 2 && frame.right() >= inImage.right() - 2,
             qPrintable(where));
    QVERIFY2(frame.left() >= inImage.left() - margin && frame.right() <= inImage.right() + margin,
             qPrintable(where));
    QVERIFY2(std::abs(frame.top() - inImage.top()) <= 2
                 && std::abs(frame.bottom() - inImage.bottom()) <= 2,
             qPrintable(where));
    f.text1()->setFocus(Qt::TabFocusReason);
}

void TestScreenPlaces::hostileRequests_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariantList>("args");
    // "refused", "answered" or "passed".
    QTest::addColumn<QString>("outcome");

    const QVariantList types{kScreen, kWindow, kParent, 3u, UINT_MAX};
    const int ints[] = {INT_MIN, -1, 0, INT_MAX};
    for (const char *object : {"application", "window", "cell 1243", "clock", "entry box", "確定"}) {
        for (const QVariant &type : types) {
            const bool known = type.toUInt() <= kParent;
            const QString outcome = known ? QStringLiteral("answered") : QStringLiteral("refused");
            const QByteArray t = QByteArray::number(type.toUInt());
            QTest::addRow("%s: extents, type %s", object, t.constData())
                << object << kComponent << "GetExtents" << QVariantList{type} << outcome;
            QTest::addRow("%s: position, type %s", object, t.constData())
                << object << kComponent << "GetPosition" << QVariantList{type} << outcome;
            for (int x : ints) {
                for (int y : {INT_MIN, INT_MAX}) {
                    const QByteArray at = QByteArray::number(x) + "," + QByteArray::number(y);
                    QTest::addRow("%s: contains %s, type %s", object, at.constData(), t.constData())
                        << object << kComponent << "Contains" << QVariantList{x, y, type} << outcome;
                    QTest::addRow("%s: object at %s, type %s", object, at.constData(), t.constData())
                        << object << kComponent << "GetAccessibleAtPoint" << QVariantList{x, y, type}
                        << (known ? QStringLiteral("passed") : outcome);
                }
            }
        }
        QTest::addRow("%s: size", object) << object << kComponent << "GetSize" << QVariantList{}
                                          << "answered";
    }
    for (const char *object : {"clock", "entry box"}) {
        for (const QVariant &type : types) {
            const bool known = type.toUInt() <= kParent;
            const QString outcome = known ? QStringLiteral("answered") : QStringLiteral("refused");
            const QByteArray t = QByteArray::number(type.toUInt());
            for (int offset : {INT_MIN, -1, 0, 1000, 1001, INT_MAX}) {
                QTest::addRow("%s: character %d, type %s", object, offset, t.constData())
                    << object << kText << "GetCharacterExtents" << QVariantList{offset, type} << outcome;
            }
            for (auto [from, to] : {std::pair{INT_MIN, INT_MAX}, std::pair{INT_MAX, INT_MIN},
                                    std::pair{-1, -1}, std::pair{0, 1001}, std::pair{INT_MIN, -1}}) {
                QTest::addRow("%s: range %d..%d, type %s", object, from, to, t.constData())
                    << object << kText << "GetRangeExtents" << QVariantList{from, to, type} << outcome;
            }
            QTest::addRow("%s: offset at INT_MIN,INT_MAX, type %s", object, t.constData())
                << object << kText << "GetOffsetAtPoint" << QVariantList{INT_MIN, INT_MAX, type}
                << (known ? QStringLiteral("passed") : outcome);
        }
    }
}

// Any argument a client may send: an answer for a coordinate type that
// exists, and a refusal for one that does not, never a crash (the sanitizer
// run stops at any overflow); what reaches the bridge is a point on the screen.
void TestScreenPlaces::hostileRequests()
{
    QFETCH(QString, object);
    QFETCH(QString, interface);
    QFETCH(QString, member);
    QFETCH(QVariantList, args);
    QFETCH(QString, outcome);

    QAccessibleInterface *iface = object == u"application"
        ? QAccessible::queryAccessibleInterface(qApp)
        : find(object);
    QVERIFY(iface);
    const QString path = object == u"application" ? kRoot : pathOf(iface);
    // 1000 and 1001 stand for the length of the text and one past it.
    if (member == u"GetCharacterExtents" || member == u"GetRangeExtents") {
        const int length = iface->textInterface()->characterCount();
        for (int i = 0; i < 2; ++i) {
            if (args[i].toInt() == 1000 || args[i].toInt() == 1001)
                args[i] = length + args[i].toInt() - 1000;
        }
    }

    const qsizetype before = m_bridge->received.size();
    const QDBusMessage reply = call(path, interface, member, args);
    const bool reached = m_bridge->received.size() > before;
    if (outcome == u"refused") {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QVERIFY(!reached);
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reached, outcome == u"passed");
    if (reached) {
        const QVariantList arrived = m_bridge->received.last().arguments();
        QCOMPARE(arrived.size(), 3);
        QCOMPARE(arrived[2].toUInt(), kScreen);
        return;
    }
    QVERIFY(!reply.arguments().isEmpty());
    if (member == u"GetCharacterExtents") {
        // A place for a character or the caret, nothing for an offset beyond.
        const int offset = args[0].toInt();
        const int length = iface->textInterface()->characterCount();
        const bool somewhere = offset >= 0 && (offset < length || (object == u"entry box" && offset == length));
        const QRect r = rectOf(reply.arguments());
        QCOMPARE(r.isEmpty(), !somewhere);
    }
}

QTEST_MAIN(TestScreenPlaces)
#include "tst_screenplaces.moc"
