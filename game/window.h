#pragma once
// Everything the game logic may do to the main window. The logic calls these and
// nothing else, so it runs against a real window or a recording fake alike.

#include "pictures.h"

#include <string>

namespace game {

// One row of the history board: the values under its four headings, as text.
struct BoardRow {
    std::string count;  // 次數: the guess's number, "1" to "10"
    std::string guess;  // 號碼: the four digits guessed
    std::string a;      // A: digits right and in place
    std::string b;      // B: digits right but elsewhere
};

// The line on the clock panel: the time, printed after a tab stop.
struct ClockLine {
    std::string time;  // hours, minutes and seconds, e.g. "0:12:5"
};

// The windows' two timers' intervals, in milliseconds: the clock's and the
// mascot's animation.
inline constexpr int kTimer1Ms = 1000;
inline constexpr int kTimer2Ms = 300;

enum class MessageStyle {
    Plain,        // OK button only, no icon
    Information,  // OK button and the information icon
};

class GameWindow {
public:
    virtual ~GameWindow() = default;

    // Adds the line as the last item of the message log List1 and selects it.
    virtual void AppendLog(const std::string &line) = 0;

    // History board Picture1: erase everything and go back to the top-left corner.
    virtual void clearPicture1() = 0;
    // Prints one row on the history board at the print position, then moves down a
    // line. The row is printed as text::printed(row) shows it.
    virtual void printPicture1(const BoardRow &row) = 0;

    // Clock panel Picture3, the same two operations.
    virtual void clearPicture3() = 0;
    // Prints the time as text::printed(line) shows it: a tab, then the time.
    virtual void printPicture3(const ClockLine &line) = 0;

    // Shows the picture in the mascot area Image1 until the next call.
    virtual void setImage1(Picture picture) = 0;

    // Timer1 ticks Timer1_Timer every kTimer1Ms while on. Switching on a timer that
    // is already on must not restart its interval.
    virtual void setTimer1(bool on) = 0;
    // Timer2 ticks Timer2_Timer every kTimer2Ms while on; same rule.
    virtual void setTimer2(bool on) = 0;

    // The entry box Text1: its current text (UTF-8), and emptying it.
    virtual std::string text1() const = 0;
    virtual void clearText1() = 0;

    // A modal box with one OK button; returns once the player has closed it.
    // text and title are UTF-8; a "\n", alone or after "\r", starts a new line.
    virtual void showMessage(const std::string &text, const std::string &title,
                             MessageStyle style) = 0;
};

} // namespace game
