#pragma once
// The main window: message log, history board, mascot, entry box, OK button and
// clock panel, with the 遊戲 (game) and 說明 (help) menus. It owns the game and
// performs the game's window operations (game/window.h) on its controls. It is
// built in stare1build.cpp and does its work in stare1.cpp.
//
// The controls keep the names the game's handlers know them by; each member is
// m_ and that name, and each object name is the name itself, by which tests and
// tools find it. The splash window uses some of the same names for other things
// (frmsplash.h).
//   name      object name  what it is
//   Stare1    "stare1"     this window
//   client    "client"     the orange area below the menu bar
//   Label1    "Label1"     caption over the history board (a BoardHeader)
//   Picture1  "Picture1"   history board, a row per counted guess (a HistoryBoard)
//   Image1    "Image1"     mascot picture (a QLabel)
//   List1     "List1"      message log (a LogView)
//   Text1     "Text1"      guess entry box (an EntryBox)
//   Command1  "Command1"   OK button, 確定 (an OkButton)
//   Label3    "Label3"     caption of the clock panel, 所用時間 (a QLabel)
//   Picture3  "Picture3"   clock panel, the time played (a ClockPanel)
//   Timer1    "Timer1"     clock timer, ticks every game::kTimer1Ms
//   Timer2    "Timer2"     mascot animation timer, ticks every game::kTimer2Ms
//   GAME      "GAME"       the 遊戲 (game) menu
//   NEWGAME   "NEWGAME"    its item 新遊戲: starts a game
//   EXITGAME  "EXITGAME"   its item 離開: closes the window
//   SAY       "SAY"        the 說明 (help) menu
//   ABOUT     "ABOUT"      its item 關於此遊戲: shows the About box

#include "game.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class ClockPanel;
class EntryBox;
class HistoryBoard;
class LogView;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

class Stare1 : public QMainWindow, public game::GameWindow {
    Q_OBJECT
public:
    // Shows a modal box and returns once it is closed.
    using MessageBoxFn =
        std::function<void(QWidget *parent, const QString &text, const QString &title,
                           game::MessageStyle style)>;

    // random and clock, when given, must outlive the window; by default the window
    // uses its own StandardRandom and SystemClock, and ui::showMessageBox.
    explicit Stare1(game::RandomSource *random = nullptr, game::Clock *clock = nullptr,
                    MessageBoxFn messageBox = {}, QWidget *parent = nullptr);
    ~Stare1() override;

    // The About text, six lines joined by "\r\n".
    static QString aboutText();

    const game::Game &game() const { return m_game; }

    void ABOUT_Click();
    void EXITGAME_Click();

    // game::GameWindow
    void AppendLog(const std::string &line) override;
    void clearPicture1() override;
    void printPicture1(const game::BoardRow &row) override;
    void clearPicture3() override;
    void printPicture3(const game::ClockLine &line) override;
    void setImage1(game::Picture picture) override;
    void setTimer1(bool on) override;
    void setTimer2(bool on) override;
    std::string text1() const override;
    void clearText1() override;
    void showMessage(const std::string &text, const std::string &title,
                     game::MessageStyle style) override;

    // What a screen reader hears of the message box open now, or of the last
    // one: the box's text, then what else the press that opened it said.
    QString heardInBox() const { return m_heardInBox; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls, in builders that create them from the bottom of the stack up.
    void buildControls();
    QWidget *buildClient();
    void buildLabels(QWidget *client);
    void buildPrintAreas(QWidget *client);
    void buildLogAndEntry(QWidget *client);
    void nameControls();
    void orderFocus();
    void buildTimers();
    void buildMenus();
    void openFirstMenu();
    // Whether menu commands and OK presses are refused now: while one of them
    // runs (it may be waiting for its message box) and while a modal box keeps
    // the window out of reach.
    bool refusesCommands() const;
    void runCommand(const std::function<void()> &command);
    // Tells screen readers which control has the keyboard focus (after a menu
    // closes), unless a menu or a box has it.
    void tellFocus();
    // Tells screen readers the menu's highlighted item, if the menu is open.
    void tellMenuItem(QMenu *menu);
    // Shows a message box; the focus in this window is where it was when the
    // box closes. A screen reader hears the box's text, then the lines given.
    void showBox(const QString &text, const QString &title, game::MessageStyle style,
                 const QStringList &alsoHeard = {});
    // While an OK press is handled, the changes to the log, the board and the
    // entry box wait until its answer has been told to screen readers;
    // otherwise they are made at once.
    void afterAnswer(std::function<void()> change);
    // Makes the changes that waited for the answer.
    void makeHeldChanges();
    // Tells screen readers the answer to the OK press, then makes the changes
    // that waited for it.
    void tellAnswer();

    std::unique_ptr<game::RandomSource> m_ownRandom;
    std::unique_ptr<game::Clock> m_ownClock;
    MessageBoxFn m_messageBox;
    game::Game m_game;
    bool m_shownOnce = false;
    bool m_startTold = false;
    bool m_commandRunning = false;
    bool m_answerFirst = false;
    QStringList m_pressLines;
    std::vector<std::function<void()>> m_heldChanges;
    QString m_heardInBox;

    QLabel *m_Label1 = nullptr;
    HistoryBoard *m_Picture1 = nullptr;
    QLabel *m_Image1 = nullptr;
    LogView *m_List1 = nullptr;
    EntryBox *m_Text1 = nullptr;
    QPushButton *m_Command1 = nullptr;
    QLabel *m_Label3 = nullptr;
    ClockPanel *m_Picture3 = nullptr;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_Timer2 = nullptr;

    QMenu *m_GAME = nullptr;
    QAction *m_NEWGAME = nullptr;
    QAction *m_EXITGAME = nullptr;
    QMenu *m_SAY = nullptr;
    QAction *m_ABOUT = nullptr;
};
