#include "stare1.h"

#include "accessibility/menufocus.h"
#include "accessibility/spoken.h"
#include "clockpanel.h"
#include "colours.h"
#include "entrybox.h"
#include "historyboard.h"
#include "logview.h"
#include "mascot.h"
#include "messagebox.h"
#include "modal.h"
#include "okbutton.h"
#include "texts.h"
#include "uifont.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {


constexpr int kClientWidth = 452;
constexpr int kClientHeight = 286;
constexpr QPoint kClientTopLeft(104, 142);

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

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

void switchTimer(QTimer *timer, bool on)
{
    // QTimer::start() on a running timer restarts its interval, which would make
    // the clock lose time at every OK press.
    if (!on)
        timer->stop();
    else if (!timer->isActive())
        timer->start();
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

void Stare1::openFirstMenu()
{
    menuBar()->setActiveAction(m_GAME->menuAction());
    // With its first item highlighted, as the keyboard leaves an opened menu.
    m_GAME->setActiveAction(m_NEWGAME);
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
    m_Timer1 = makeTimer(this, "Timer1", 1000);
    m_Timer2 = makeTimer(this, "Timer2", 300);
    connect(m_Timer1, &QTimer::timeout, this, [this] { m_game.Timer1_Timer(); });
    connect(m_Timer2, &QTimer::timeout, this, [this] { m_game.Timer2_Timer(); });
}

void Stare1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_Picture1->setFocus(Qt::OtherFocusReason);
    }
}

void Stare1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_startTold) {
        // The log's first line says how to begin; a screen reader hears it once
        // the window is there, after the window and the focused control.
        m_startTold = true;
        if (m_List1->count() > 0)
            m_List1->announce(m_List1->line(0));
    }
}

void Stare1::keyPressEvent(QKeyEvent *event)
{
    // F10 is a plain key press, not a shortcut: Qt's accessibility bridge hands
    // screen readers the key presses the window receives, and never one that a
    // shortcut took. A reader that hears the key stops talking (the log's first
    // line at the start, say) and speaks the menu at once. Not while a menu is
    // open: there F10 does nothing.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier
        && !QApplication::activePopupWidget()) {
        event->accept();
        openFirstMenu();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool Stare1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && (watched == m_GAME || watched == m_SAY)
        && ui::blockedByModal(this)) {
        QMetaObject::invokeMethod(static_cast<QMenu *>(watched), &QMenu::close,
                                  Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Stare1::refusesCommands() const
{
    return m_commandRunning || ui::blockedByModal(this);
}

void Stare1::runCommand(const std::function<void()> &command)
{
    // A menu command or an OK press is refused while a box keeps the window out
    // of reach, as a mouse or the keyboard is, however it comes (a screen
    // reader's action, a click sent by another program). Its handler would
    // otherwise act on a game that the handler waiting for the box then ends.
    if (refusesCommands())
        return;
    m_commandRunning = true;
    command();
    m_commandRunning = false;
}

void Stare1::tellFocus()
{
    // No focus widget: the window is not active yet; when it becomes active,
    // the toolkit gives the control the focus again and tells readers itself.
    QWidget *focus = QApplication::focusWidget();
    if (!QAccessible::isActive() || !focus || focus->window() != this
        || QApplication::activePopupWidget() || ui::blockedByModal(focus))
        return;
    // The event the toolkit raises when a control gets the focus.
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void Stare1::tellMenuItem(QMenu *menu)
{
    QAction *item = menu->activeAction();
    if (!QAccessible::isActive() || !item || QApplication::activePopupWidget() != menu)
        return;
    QAccessibleEvent event(menu, QAccessible::Focus);
    event.setChild(int(menu->actions().indexOf(item)));
    QAccessible::updateAccessibility(&event);
}

void Stare1::showBox(const QString &text, const QString &title, game::MessageStyle style,
                     const QStringList &alsoHeard)
{
    QStringList heard{ui::spokenParagraph(text)};
    for (const QString &line : alsoHeard)
        heard.append(ui::spokenLine(line));
    heard.removeAll(QString());
    m_heardInBox = heard.join(QLatin1Char(' '));

    // While the box is open nothing should move the focus in this window; a
    // screen reader's focus request to a control behind the box would only
    // take effect when the box closes. The focus goes back where it was.
    const QPointer<QWidget> focus = focusWidget();
    m_messageBox(this, text, title, style);
    if (focus && focusWidget() != focus && !ui::blockedByModal(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

QString Stare1::aboutText()
{
    return qs(game::text::kAbout);
}

void Stare1::ABOUT_Click()
{
    showBox(aboutText(), qs(game::text::kAboutItem), game::MessageStyle::Information);
}

void Stare1::EXITGAME_Click()
{
    close();
}

void Stare1::AppendLog(const std::string &line)
{
    // The log is never trimmed; its rows are counted in int, so the newest line is
    // selected however long a session runs, even past 32,767 lines.
    // During an OK press the line is told first (tellAnswer, showMessage);
    // the log shows it right after, in the same turn of the event loop.
    if (m_answerFirst) {
        m_pressLines.append(qs(line));
        afterAnswer([this, line = qs(line)] { m_List1->appendLine(line, true); });
        return;
    }
    m_List1->appendLine(qs(line));
}

void Stare1::clearPicture1()
{
    m_Picture1->clear();
}

void Stare1::printPicture1(const game::BoardRow &row)
{
    afterAnswer([this, row] { m_Picture1->printRow(row); });
}

void Stare1::clearPicture3()
{
    m_Picture3->clear();
}

void Stare1::printPicture3(const game::ClockLine &line)
{
    m_Picture3->printTime(line);
}

void Stare1::setImage1(game::Picture picture)
{
    ui::showMascot(m_Image1, picture);
}

void Stare1::setTimer1(bool on)
{
    switchTimer(m_Timer1, on);
}

void Stare1::setTimer2(bool on)
{
    switchTimer(m_Timer2, on);
}

std::string Stare1::text1() const
{
    return m_Text1->text().toStdString();
}

void Stare1::clearText1()
{
    // The text is set to empty, not cleared by selecting it all and deleting
    // the selection (QLineEdit::clear()): that way the toolkit also tells
    // screen readers of a selection change, from nothing selected to nothing
    // selected, and Orca 43 then moves its braille line to the box although
    // the focus is on 確定. Setting the text tells them of the caret and the
    // text alone. (It also starts the box's undo history afresh.)
    afterAnswer([this] { m_Text1->setText(QString()); });
}

void Stare1::showMessage(const std::string &text, const std::string &title,
                         game::MessageStyle style)
{
    // The box ends a game. A screen reader hears its text (the verdict with
    // the secret, the time) and then the other lines of this press (the last
    // answer, a warning), all as the box, on the voice and on the braille
    // display at once: nothing waits behind an announcement to be cut off when
    // the player closes the box. A line that the box says again is said once,
    // by the box.
    const QString shown = qs(text);
    const QString boxFirst = ui::spokenLines(shown).section(QLatin1Char('\n'), 0, 0);
    QStringList alsoHeard;
    for (const QString &line : std::exchange(m_pressLines, {})) {
        if (boxFirst.isEmpty() || !ui::spokenLine(line).endsWith(boxFirst))
            alsoHeard.append(line);
    }
    // The log and the board show the press's lines and row before the box opens.
    makeHeldChanges();
    showBox(shown, qs(title), style, alsoHeard);
}

void Stare1::afterAnswer(std::function<void()> change)
{
    if (m_answerFirst)
        m_heldChanges.push_back(std::move(change));
    else
        change();
}

void Stare1::makeHeldChanges()
{
    m_answerFirst = false;
    for (const std::function<void()> &change : std::exchange(m_heldChanges, {}))
        change();
}

void Stare1::tellAnswer()
{
    // The answer is the first thing a screen reader gets of the press: it
    // handles events in the order they come, and the log's new line and
    // scroll bar, the board's new cells and the emptied box (a handful of
    // events nobody needs before the answer) would otherwise keep it waiting.
    // While the log has the keyboard focus (a reader pressed 確定 through its
    // action), the new line is told as the log's new focus instead.
    const QStringList lines = std::exchange(m_pressLines, {});
    if (!m_List1->hasKeyboardFocus()) {
        for (const QString &line : lines)
            m_List1->announce(line);
        m_List1->announcePending();
    }
    makeHeldChanges();
}
