#pragma once
// The number-guessing game: its state record and the handlers that change it.
// Each handler runs to completion on the caller's thread and touches the window
// only through GameWindow.

#include "platform.h"
#include "texts.h"
#include "window.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The six slots of the state record, by what they hold.
inline constexpr int kDigitSlots = 4;   // slots 0-3: the secret's digits, leftmost first
inline constexpr int kCountSlot = 4;    // the number of counted guesses, "0" to "10"
inline constexpr int kRunningSlot = 5;  // "1" while a game runs, else "0"
inline constexpr int kMaxGuesses = 10;  // the tenth counted guess that misses loses

// Everything the game knows between two events; Slots as laid out above.
struct GameState {
    std::int16_t Hours = 0;
    std::int16_t Minutes = 0;
    std::int16_t Seconds = 0;
    std::int16_t Answer = 0;
    std::array<std::string, 6> Slots;
    std::int16_t FrameNo = 0;
};

// The lines the game builds from its texts (texts.h).
namespace text {
// A counted guess's answer in the log, e.g. " 提示: > 你得到的答案是  1  A  2  B".
std::string hintLine(int a, int b);
// A board row as printed: each value after the spaces that set it under its
// heading, e.g. "   1    1243     2     2" (one space less before "10"). When
// starts is given, it receives where each value begins in the printed text.
std::string printed(const BoardRow &row, std::array<std::size_t, 4> *starts = nullptr);
// The clock panel's line as printed: "\t" and the time.
std::string printed(const ClockLine &line);
// The end-of-game box's text for the given verdict (kWinVerdict or kLossVerdict).
std::string endMessage(const char *verdict, const GameState &state);
} // namespace text

// How a guess scores against the secret digits: A digits right and in place, B
// right but elsewhere.
struct Score {
    int a = 0;
    int b = 0;
};
// Scores a guess of four characters against the four secret digit slots.
Score score(const std::array<std::string, 6> &slots, const std::string &guess);

class Game {
public:
    // All three must outlive the game.
    Game(GameWindow &window, RandomSource &random, Clock &clock);

    const GameState &state() const { return m_state; }
    // Whether an OK press now takes a guess: a game runs and has guesses left.
    bool isRunning() const;
    // The counted guesses of the current or the last game.
    int guessCount() const;
    // For tests and tools that need to put the record in a given state.
    GameState &state() { return m_state; }

    // The window's load handler: all six slots to "0".
    void Form_Load();
    // Menu New Game: reset, draw a fresh secret, show the idle picture.
    void NEWGAME_Click();
    // The OK button: judge the entry in Text1.
    void Command1_Click();
    // Clock tick, while Timer1 is on (window.h).
    void Timer1_Timer();
    // Animation tick, while Timer2 is on (window.h).
    void Timer2_Timer();

private:
    // Everything an OK press does before the entry box is emptied.
    void judgeEntry();
    // The steps of a counted guess, in the order the window sees them.
    void countGuess(const std::string &guess);
    void endGame(bool won);
    void drawSecret();
    int drawDigit();

    GameState m_state;
    GameWindow &m_window;
    RandomSource &m_random;
    Clock &m_clock;
};

// A count or clock value as the game writes it: plain decimal digits.
std::string decimal(int value);
// Hours, minutes and seconds joined by ':' without leading zeros, e.g. "0:12:5".
std::string timeText(const GameState &state);

} // namespace game
