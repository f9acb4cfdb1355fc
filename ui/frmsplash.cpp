#include "frmsplash.h"

#include "accessibility/interfaces.h"
#include "colours.h"
#include "mascot.h"
#include "stare1.h"
#include "texts.h"
#include "uifont.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

constexpr int kClientWidth = 366;
constexpr int kClientHeight = 161;
// How long the splash window shows before it hands over by itself.
constexpr int kShownMs = 2000;
const QString kLogoPath = QStringLiteral(":/splash/logo.svg");

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const char *text)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    // A press on a label belongs to the label, not to the frame behind it.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

} // namespace

SplashFrame::SplashFrame(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The toolkit's own frame colours, not the red of the window around it.
    const QPalette defaults = QApplication::palette();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, defaults.color(QPalette::Window));
    pal.setColor(QPalette::WindowText, defaults.color(QPalette::WindowText));
    setPalette(pal);
    setAutoFillBackground(true);
}

void SplashFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

LogoBox::LogoBox(QWidget *parent) : QWidget(parent)
{
    ui::installLogoAccessible();
    setAttribute(Qt::WA_NoMousePropagation);
}

QString LogoBox::logoTitle()
{
    static const QString title = [] {
        QFile file(kLogoPath);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QXmlStreamReader svg(&file);
        while (svg.readNextStartElement()) {
            if (svg.name() == QLatin1String("title"))
                return svg.readElementText().trimmed();
            if (svg.name() != QLatin1String("svg"))
                svg.skipCurrentElement();
        }
        return QString();
    }();
    return title;
}

LogoBox::~LogoBox() = default;

void LogoBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Qt has no "window frame" colour role; the shadow colour is its dark frame line.
    painter.fillRect(rect(), palette().color(QPalette::Shadow));
    // Parsed at the first paint, after the window is on the screen, and once only.
    if (!m_logo)
        m_logo = std::make_unique<QSvgRenderer>(kLogoPath);
    if (m_logo->isValid())
        m_logo->render(&painter, QRectF(rect()));
}

FrmSplash::FrmSplash(MainWindowFactory factory, QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window has no title bar, so its title shows nowhere on it; task
    // switchers, the window manager and Wayland compositors name it by it, and
    // a reader by its accessible name.
    setWindowTitle(QString::fromUtf8(game::text::kTitle));
    setAccessibleName(QString::fromUtf8(game::text::kTitle));

    // A thin fixed frame drawn around the client area.
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    const int border = frameWidth();
    setFixedSize(kClientWidth + 2 * border, kClientHeight + 2 * border);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(border, border, kClientWidth, kClientHeight);
    m_client->setAutoFillBackground(true);
    QPalette red = m_client->palette();
    red.setColor(QPalette::Window, ui::colours::kSplashMargin);
    m_client->setPalette(red);

    m_Frame1 = new SplashFrame(m_client);
    m_Frame1->setObjectName(QStringLiteral("Frame1"));
    m_Frame1->setGeometry(8, 8, 351, 141);

    m_Picture1 = new LogoBox(m_Frame1);
    m_Picture1->setObjectName(QStringLiteral("Picture1"));
    m_Picture1->setGeometry(32, 40, 125, 52);

    m_lblVersion = makeLabel(m_Frame1, "lblVersion", QRect(176, 32, 114, 16),
                             game::text::kVersionLine);
    m_lblVersion->setFont(ui::mingFont(12, true));
    m_lblVersion->adjustSize();
    m_lblCopyright = makeLabel(m_Frame1, "lblCopyright", QRect(176, 72, 105, 17),
                               game::text::kCopyrightLine);
    m_lblCompany = makeLabel(m_Frame1, "lblCompany", QRect(176, 96, 161, 17),
                             game::text::kCompanyLine);
    m_Label1 = makeLabel(m_Frame1, "Label1", QRect(8, 120, 297, 17), game::text::kNoticeLine);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    m_Timer1 = new QTimer(this);
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(kShownMs);
    m_Timer1->setTimerType(Qt::PreciseTimer);
    connect(m_Timer1, &QTimer::timeout, this, &FrmSplash::Timer1_Timer);
    connect(m_Frame1, &SplashFrame::mouseDown, this, &FrmSplash::Frame1_MouseDown);
    m_Timer1->start();
}

void FrmSplash::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // The splash is on the screen: its idle time prepares the main window's
    // pictures, after this first paint has been shown.
    QTimer::singleShot(0, this, [] { ui::loadImageDecoders(); });
}

void FrmSplash::Frame1_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    handOver();
}

void FrmSplash::Timer1_Timer()
{
    handOver();
}

void FrmSplash::handOver()
{
    // The press and the timer may both arrive before the window is gone.
    if (m_handedOver)
        return;
    m_handedOver = true;
    m_Timer1->stop();

    Stare1 *mainWindow = nullptr;
    if (m_factory) {
        mainWindow = m_factory();
    } else {
        mainWindow = new Stare1;
        mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    mainWindow->show();
    mainWindow->activateWindow();
    emit handedOver(mainWindow);
    close();
}
