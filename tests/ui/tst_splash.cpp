// The splash window: its look, and the hand-over to the main window by a mouse
// press on Frame1 or by its timer, exactly once.

#include "uitestsupport.h"
#include "frmsplash.h"
#include "logview.h"
#include "stare1.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A splash window whose hand-over makes main windows with a fixed secret and no
// real message boxes, and counts them.
struct Fixture {
    FakeRandom random{secret1234()};
    FakeClock clock;
    int made = 0;
    QPointer<Stare1> mainWindow;
    QList<Stare1 *> handedOver;
    QPointer<FrmSplash> splash;

    Fixture()
    {
        splash = new FrmSplash([this] {
            ++made;
            auto *w = new Stare1(&random, &clock,
                                 [](QWidget *, const QString &, const QString &,
                                    game::MessageStyle) {});
            w->setAttribute(Qt::WA_DeleteOnClose);
            mainWindow = w;
            return w;
        });
        QObject::connect(splash, &FrmSplash::handedOver,
                         [this](Stare1 *w) { handedOver.append(w); });
    }
    ~Fixture()
    {
        delete splash;
        delete mainWindow;
    }

    bool show()
    {
        splash->show();
        return QTest::qWaitForWindowExposed(splash);
    }
    QWidget *child(const char *name) const
    {
        return splash->findChild<QWidget *>(QLatin1String(name));
    }
    QTimer *timer1() const { return splash->findChild<QTimer *>(QStringLiteral("Timer1")); }
};

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    // First: it needs a process in which no picture has been read yet.
    void idleTimeLoadsTheMainWindowsDecoders();
    void windowAtCreation();
    void controls_data();
    void controls();
    void colours();
    void pressOnFrameHandsOver_data();
    void pressOnFrameHandsOver();
    void pressElsewhereDoesNotHandOver_data();
    void pressElsewhereDoesNotHandOver();
    void keysDoNotHandOver();
    void timerHandsOver();
    void handOverHappensOnce();
};

// Whether the shared library of an image decoder plugin is loaded in this process.
bool decoderLoaded(const QString &plugin)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(plugin.toLatin1());
}

void TestSplash::idleTimeLoadsTheMainWindowsDecoders()
{
    // The window icon and the mascot need decoder plugins; loading them once the
    // splash is on the screen spares the hand-over the wait.
    QVERIFY(!decoderLoaded(QStringLiteral("libqico.so")));
    QVERIFY(!decoderLoaded(QStringLiteral("libqgif.so")));
    Fixture f;
    QVERIFY(f.show());
    QTRY_VERIFY(decoderLoaded(QStringLiteral("libqico.so")));
    QVERIFY(decoderLoaded(QStringLiteral("libqgif.so")));
    QCOMPARE(f.made, 0);
}

void TestSplash::windowAtCreation()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(f.splash->objectName(), QStringLiteral("frmSplash"));
    // Named after the game for the window manager and task switchers, though
    // without a title bar it shows nowhere on the window itself.
    QCOMPARE(f.splash->windowTitle(), gameText(game::text::kTitle));
    QCOMPARE(f.splash->windowHandle()->title(), gameText(game::text::kTitle));
    const Qt::WindowFlags flags = f.splash->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(f.splash->testAttribute(Qt::WA_DeleteOnClose));

    // A thin fixed frame around a client area of 366 x 161, centred on the screen.
    QWidget *client = f.child("client");
    QCOMPARE(client->size(), QSize(366, 161));
    const int border = f.splash->frameWidth();
    QVERIFY(border > 0 && border <= 3);
    QCOMPARE(f.splash->size(), QSize(366 + 2 * border, 161 + 2 * border));
    QCOMPARE(f.splash->minimumSize(), f.splash->maximumSize());
    const QPoint centre = f.splash->screen()->geometry().center();
    QVERIFY((f.splash->frameGeometry().center() - centre).manhattanLength() <= 2);

    QVERIFY(f.timer1()->isActive());
    QCOMPARE(f.timer1()->interval(), 2000);
    QCOMPARE(f.made, 0);
}

void TestSplash::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Frame1") << "Frame1" << "client" << QRect(8, 8, 351, 141);
    QTest::newRow("Picture1") << "Picture1" << "Frame1" << QRect(32, 40, 125, 52);
    QTest::newRow("lblCopyright") << "lblCopyright" << "Frame1" << QRect(176, 72, 105, 17);
    QTest::newRow("lblCompany") << "lblCompany" << "Frame1" << QRect(176, 96, 161, 17);
    QTest::newRow("Label1") << "Label1" << "Frame1" << QRect(8, 120, 297, 17);
}

void TestSplash::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    Fixture f;
    QWidget *control = f.splash->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), rect);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QVERIFY(!label->text().isEmpty());
        // The maker lines fit their labels.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= rect.width(),
                 qPrintable(label->text()));
    }
}

void TestSplash::colours()
{
    Fixture f;
    QVERIFY(f.show());
    auto *version = qobject_cast<QLabel *>(f.child("lblVersion"));
    QCOMPARE(version->text(), QStringLiteral("版本  :  1.00 版"));
    QCOMPARE(version->pos(), QPoint(176, 32));
    QCOMPARE(version->size(), version->sizeHint());
    QCOMPARE(version->font().families().value(0), firstInstalledMingFamily());
    QCOMPARE(version->font().pointSizeF(), 12.0);
    QCOMPARE(version->font().weight(), QFont::Bold);

    // Red margin: 8 left and top, 7 right, 12 at the bottom.
    const QImage client = f.child("client")->grab().toImage();
    const QColor red(255, 0, 0);
    for (const QPoint p : {QPoint(0, 0), QPoint(7, 80), QPoint(180, 7), QPoint(359, 80),
                           QPoint(365, 160), QPoint(180, 149)})
        QCOMPARE(client.pixelColor(p), red);
    // The logo fills its box: more than the background colour shows there.
    const QImage logo = f.child("Picture1")->grab().toImage();
    QCOMPARE(logo.size(), QSize(125, 52));
    QSet<QRgb> colours;
    for (int y = 0; y < logo.height(); y += 2)
        for (int x = 0; x < logo.width(); x += 2)
            colours.insert(logo.pixel(x, y));
    QVERIFY(colours.size() > 3);
    // Frame1 inside the margin has the toolkit's colours.
    QCOMPARE(client.pixelColor(8 + 20, 8 + 20), QApplication::palette().color(QPalette::Window));
}

void TestSplash::pressOnFrameHandsOver_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    const int buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    const char *buttonNames[] = {"left", "right", "middle"};
    const int mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                        Qt::AltModifier};
    const char *modNames[] = {"", "+shift", "+ctrl", "+alt"};
    for (int b = 0; b < 3; ++b)
        for (int m = 0; m < 4; ++m)
            QTest::addRow("%s%s", buttonNames[b], modNames[m]) << buttons[b] << mods[m];
}

void TestSplash::pressOnFrameHandsOver()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy spy(f.splash.data(), &FrmSplash::handedOver);
    QTest::qWait(100);
    QTest::mousePress(f.child("Frame1"), Qt::MouseButton(button),
                      Qt::KeyboardModifiers(modifiers), QPoint(300, 20));

    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.made, 1);
    QVERIFY(f.mainWindow);
    QCOMPARE(f.handedOver, QList<Stare1 *>({f.mainWindow.data()}));
    QVERIFY(f.mainWindow->isVisible());
    QVERIFY(!f.splash || !f.splash->isVisible());
    QTRY_VERIFY(f.splash.isNull());
    // Form_Load has run: the main window comes up with no game running.
    QVERIFY(!f.mainWindow->game().isRunning());
    QCOMPARE(f.mainWindow->findChild<LogView *>(QStringLiteral("List1"))->count(), 1);
    QVERIFY(QTest::qWaitForWindowActive(f.mainWindow));
}

void TestSplash::pressElsewhereDoesNotHandOver_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("left margin") << "client" << QPoint(3, 60);
    QTest::newRow("bottom margin") << "client" << QPoint(180, 155);
    QTest::newRow("logo") << "Picture1" << QPoint(60, 25);
    QTest::newRow("version") << "lblVersion" << QPoint(5, 5);
    QTest::newRow("copyright") << "lblCopyright" << QPoint(5, 5);
    QTest::newRow("company") << "lblCompany" << QPoint(5, 5);
    QTest::newRow("maker") << "Label1" << QPoint(5, 5);
}

void TestSplash::pressElsewhereDoesNotHandOver()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy spy(f.splash.data(), &FrmSplash::handedOver);
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(f.splash->findChild<QWidget *>(target), b, {}, at);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.made, 0);
    QVERIFY(f.splash && f.splash->isVisible());
    // The timer still hands over.
    QVERIFY(f.timer1()->isActive());
    QVERIFY(spy.wait(3000));
    QCOMPARE(f.made, 1);
}

void TestSplash::keysDoNotHandOver()
{
    Fixture f;
    QVERIFY(f.show());
    f.splash->activateWindow();
    QTest::keyClick(f.splash, Qt::Key_Return);
    QTest::keyClick(f.splash, Qt::Key_Space);
    QTest::keyClick(f.splash, Qt::Key_A);
    QTest::qWait(50);
    QCOMPARE(f.made, 0);
    QVERIFY(f.splash && f.splash->isVisible());
}

void TestSplash::timerHandsOver()
{
    QElapsedTimer clock;
    clock.start();
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy spy(f.splash.data(), &FrmSplash::handedOver);
    QTest::qWait(1700);
    QCOMPARE(spy.count(), 0);
    QVERIFY(spy.wait(1500));
    QVERIFY2(clock.elapsed() >= 1990, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.made, 1);
    QVERIFY(f.mainWindow && f.mainWindow->isVisible());
    QTRY_VERIFY(f.splash.isNull());
}

void TestSplash::handOverHappensOnce()
{
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy spy(f.splash.data(), &FrmSplash::handedOver);
    QWidget *frame = f.child("Frame1");
    // A press, then the timer's tick and a second press before the closed
    // window has gone.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(300, 20));
    QVERIFY(f.splash);
    QMetaObject::invokeMethod(f.timer1(), "timeout");
    f.splash->Frame1_MouseDown(Qt::RightButton, Qt::NoModifier, 1, 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.made, 1);
    QTRY_VERIFY(f.splash.isNull());
    QTest::qWait(2300);
    QCOMPARE(f.made, 1);
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
