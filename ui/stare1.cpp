// The main window at work: its events, its menu commands and OK presses, what
// it tells screen readers, and the game's window operations. How the window is
// built is in stare1build.cpp.

#include "stare1.h"

#include "accessibility/spoken.h"
#include "clockpanel.h"
#include "entrybox.h"
#include "historyboard.h"
#include "logview.h"
#include "mascot.h"
#include "modal.h"
#include "texts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QString qs(const char *text)
{
    return QString::fromUtf8(text);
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

void Stare1::openFirstMenu()
{
    menuBar()->setActiveAction(m_GAME->menuAction());
    // With its first item highlighted, as the keyboard leaves an opened menu.
    m_GAME->setActiveAction(m_NEWGAME);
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
