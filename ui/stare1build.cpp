// The main window put together: its menus, its controls in their places with
// their fonts, colours and names, the tab order and the timers. What the
// window does once built is in stare1.cpp.

#include "stare1.h"

#include "accessibility/menufocus.h"
#include "clockpanel.h"
#include "colours.h"
#include "entrybox.h"
#include "historyboard.h"
#include "logview.h"
#include "mascot.h"
#include "messagebox.h"
#include "okbutton.h"
#include "texts.h"
#include "uifont.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <utility>

namespace {

constexpr int kClientWidth = 452;
constexpr int kClientHeight = 286;
constexpr QPoint kClientTopLeft(104, 142);

QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

template <typename W>
W *place(W *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QLabel *makeCaption(QWidget *parent, const char *name, const QRect &geometry,
                    const QString &text, const QFont &font)
{
    auto *label = place(new QLabel(text, parent), name, geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, ui::colours::kCaption);
    label->setPalette(pal);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

template <typename Area>
Area *makePrintArea(QWidget *parent, const char *name, const QRect &geometry, const QFont &font,
                    const QColor &background, const QColor &text)
{
    auto *area = place(new Area(parent), name, geometry);
    area->setFont(font);
    area->setColors(background, text);
    return area;
}

QTimer *makeTimer(QObject *parent, const char *name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

} // namespace

Stare1::Stare1(game::RandomSource *random, game::Clock *clock, MessageBoxFn messageBox,
               QWidget *parent)
    : QMainWindow(parent),
      m_ownRandom(random ? nullptr : std::make_unique<game::StandardRandom>()),
      m_ownClock(clock ? nullptr : std::make_unique<game::SystemClock>()),
      m_messageBox(messageBox ? std::move(messageBox)
                              : MessageBoxFn([this](QWidget *parent, const QString &text,
                                                    const QString &title,
                                                    game::MessageStyle style) {
                                    ui::showMessageBox(parent, text, title, style, m_heardInBox);
                                })),
      m_game(*this, random ? *random : *m_ownRandom, clock ? *clock : *m_ownClock)
{
    setObjectName(QStringLiteral("stare1"));
    setWindowTitle(qs(game::text::kTitle));
    setWindowIcon(QIcon(ui::windowIconPath()));

    buildMenus();
    buildControls();

    // The client area below the menu bar is 452 x 286 with its top-left corner at
    // (104, 142) on the screen. Widget geometry leaves out the window manager's
    // frame, so placing the widget places the client area.
    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(kClientTopLeft.x(), kClientTopLeft.y() - menuHeight, kClientWidth,
                kClientHeight + menuHeight);

    m_game.Form_Load();
}

Stare1::~Stare1() = default;

void Stare1::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false);

    // No access keys: the captions hold no '&'.
    m_GAME = bar->addMenu(qs(game::text::kGameMenu));
    m_GAME->setObjectName(QStringLiteral("GAME"));
    m_NEWGAME = m_GAME->addAction(qs(game::text::kNewGameItem));
    m_NEWGAME->setObjectName(QStringLiteral("NEWGAME"));
    m_EXITGAME = m_GAME->addAction(qs(game::text::kExitItem));
    m_EXITGAME->setObjectName(QStringLiteral("EXITGAME"));

    m_SAY = bar->addMenu(qs(game::text::kHelpMenu));
    m_SAY->setObjectName(QStringLiteral("SAY"));
    m_ABOUT = m_SAY->addAction(qs(game::text::kAboutItem));
    m_ABOUT->setObjectName(QStringLiteral("ABOUT"));

    connect(m_NEWGAME, &QAction::triggered, this, [this] {
        runCommand([this] {
            m_game.NEWGAME_Click();
            // The board and the clock empty without a word on screen; a
            // screen reader is told (the log gets no line).
            m_List1->announce(qs(game::text::kNewGameStarted));
        });
    });
    connect(m_EXITGAME, &QAction::triggered, this,
            [this] { runCommand([this] { EXITGAME_Click(); }); });
    connect(m_ABOUT, &QAction::triggered, this,
            [this] { runCommand([this] { ABOUT_Click(); }); });

    for (QMenu *menu : {m_GAME, m_SAY}) {
        // A closing menu gives the keyboard back to the control that had it
        // without moving the focus, so the toolkit tells screen readers
        // nothing and they stay on the menu item. Tell them, once the command
        // chosen (if any) has run.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            ui::menufocus::release();
            QMetaObject::invokeMethod(this, &Stare1::tellFocus, Qt::QueuedConnection);
        });
        // Moving from one menu to the next with the arrow keys, the menu bar
        // hands the focus back to the window's control after the new menu has
        // opened, and the toolkit tells screen readers so: they would announce
        // that control while the keyboard is in the menu. That event is kept
        // from them while a menu is open (accessibility/menufocus.h), and the
        // menu's item is told again once it is open.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            ui::menufocus::hold();
            QMetaObject::invokeMethod(this, [this, menu] { tellMenuItem(menu); },
                                      Qt::QueuedConnection);
        });
        // A screen reader can open a menu of a window that a box keeps out of
        // reach; a mouse cannot. It is closed again at once.
        menu->installEventFilter(this);
    }

    // F10 opens the first menu, as on GTK and Windows desktops (keyPressEvent).
    // The menus have no shortcut and no access key.
}

void Stare1::buildControls()
{
    QWidget *client = buildClient();
    // Created from the bottom of the stack up: the labels and the mascot lie under
    // the list, the drawing areas, the entry box and the button where they overlap.
    buildLabels(client);
    buildPrintAreas(client);
    buildLogAndEntry(client);
    for (QWidget *w : {static_cast<QWidget *>(m_List1), static_cast<QWidget *>(m_Picture1),
                       static_cast<QWidget *>(m_Picture3), static_cast<QWidget *>(m_Text1),
                       static_cast<QWidget *>(m_Command1)})
        w->raise();

    nameControls();
    orderFocus();
    buildTimers();
}

QWidget *Stare1::buildClient()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, ui::colours::kWindow);
    client->setPalette(pal);
    setCentralWidget(client);
    return client;
}

void Stare1::buildLabels(QWidget *client)
{
    m_Label1 = place(new BoardHeader(ui::mingFont(12, true, true), ui::colours::kCaption, client),
                     "Label1", QRect(0, 8, 161, 33));
    m_Label3 = makeCaption(client, "Label3", QRect(176, 256, 97, 25),
                           qs(game::text::kClockCaption), ui::mingFont(15.75, true, true));

    m_Image1 = place(new QLabel(client), "Image1", QRect(168, 8, 73, 89));
    m_Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Image1->setFrameShape(QFrame::NoFrame);
    m_Image1->setFocusPolicy(Qt::NoFocus);
}

void Stare1::buildPrintAreas(QWidget *client)
{
    // Drawing areas keep their own colours, not the window's orange.
    const QPalette defaults = QApplication::palette();
    m_Picture1 = makePrintArea<HistoryBoard>(client, "Picture1", QRect(0, 32, 161, 253),
                                             ui::mingFont(14.25),
                                             defaults.color(QPalette::Window),
                                             defaults.color(QPalette::WindowText));
    m_Picture3 = makePrintArea<ClockPanel>(client, "Picture3", QRect(272, 256, 145, 25),
                                           ui::mingFont(14.25, true),
                                           ui::colours::kClockBackground,
                                           ui::colours::kClockText);
}

void Stare1::buildLogAndEntry(QWidget *client)
{
    m_List1 = place(new LogView(client), "List1", QRect(240, 8, 209, 88));
    m_List1->addLine(qs(game::text::kStartLog));

    m_Text1 = place(new EntryBox(client), "Text1", QRect(184, 120, 153, 27));
    m_Text1->setFont(ui::mingFont(14.25, true));

    m_Command1 = place(new OkButton(qs(game::text::kOk), client), "Command1",
                       QRect(184, 176, 137, 33));
    m_Command1->setFont(ui::mingFont(15.75, true));
    connect(m_Command1, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            m_answerFirst = true;
            m_game.Command1_Click();
            tellAnswer();
        });
    });
}

void Stare1::nameControls()
{
    // Names a screen reader announces for controls that show no caption of their
    // own; the clock panel by the caption beside it.
    m_Picture1->setAccessibleName(qs(game::text::kBoardName));
    m_Picture3->setAccessibleName(qs(game::text::kClockCaption));
    m_List1->setAccessibleName(qs(game::text::kLogName));
    m_Text1->setAccessibleName(qs(game::text::kEntryName));
    m_Image1->setAccessibleName(qs(game::text::kMascotName));
}

void Stare1::orderFocus()
{
    setTabOrder(m_Picture1, m_Text1);
    setTabOrder(m_Text1, m_Command1);
    setTabOrder(m_Command1, m_Picture3);
    setTabOrder(m_Picture3, m_List1);
    m_Picture1->setFocus();
}

void Stare1::buildTimers()
{
    m_Timer1 = makeTimer(this, "Timer1", game::kTimer1Ms);
    m_Timer2 = makeTimer(this, "Timer2", game::kTimer2Ms);
    connect(m_Timer1, &QTimer::timeout, this, [this] { m_game.Timer1_Timer(); });
    connect(m_Timer2, &QTimer::timeout, this, [this] { m_game.Timer2_Timer(); });
}
