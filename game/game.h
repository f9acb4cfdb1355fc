#pragma once
// The number-guessing game: its state record and the handlers that change it.
// Each handler runs to completion on the caller's thread and touches the window
// only through GameWindow.

#include "platform.h"
#include "window.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Everything the game knows between two events. Slots 0-3 hold the secret's digits
// (leftmost first), slot 4 the number of counted guesses, slot 5 the running flag.
struct GameState {
    std::int16_t Hours = 0;
    std::int16_t Minutes = 0;
    std::int16_t Seconds = 0;
    std::int16_t Answer = 0;
    std::array<std::string, 6> Slots;
    std::int16_t FrameNo = 0;
};

// Log lines and box texts, exactly as the player sees them.
namespace text {
inline constexpr char kStartLog[] = " 警告 : > 請先按新遊戲";
inline constexpr char kNoGame[] = " 警告 : >  請先按新遊戲";
inline constexpr char kTooShort[] = " 警告 : > 你必須輸入四碼才行";
inline constexpr char kRepeated[] = " 警告: > 數字不可重覆";
inline constexpr char kLossTaunt[] = " 警告 : > 連這樣都猜不出來,真笨";
inline constexpr char kWinTitle[] = "輸入正確";
inline constexpr char kLossTitle[] = "輸入錯誤";
} // namespace text

class Game {
public:
    // All three must outlive the game.
    Game(GameWindow &window, RandomSource &random, Clock &clock);

    const GameState &state() const { return m_state; }
    // For tests and tools that need to put the record in a given state.
    GameState &state() { return m_state; }

    // The window's load handler: all six slots to "0".
    void Form_Load();
    // Menu New Game: reset, draw a fresh secret, show the idle picture.
    void NEWGAME_Click();
    // The OK button: judge the entry in Text1.
    void Command1_Click();
    // Clock tick, every 1000 ms while Timer1 is on.
    void Timer1_Timer();
    // Animation tick, every 300 ms while Timer2 is on.
    void Timer2_Timer();

private:
    // Everything an OK press does before the entry box is emptied.
    void judgeEntry();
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
