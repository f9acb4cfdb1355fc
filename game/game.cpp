#include "game.h"

#include <limits>

namespace game {

namespace {

// The leading decimal number of a slot's text, 0 when it has none. The game only
// ever writes small non-negative integers there.
int leadingNumber(const std::string &s)
{
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9' || value > 1000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A guess is judged only when it is exactly four ASCII digits. Anything else that
// reached the entry box (pasted text, a short entry) is not a guess.
bool isFourDigits(const std::string &guess)
{
    if (guess.size() != kDigitSlots)
        return false;
    for (char c : guess)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool hasRepeatedDigit(const std::string &guess)
{
    for (int i = 0; i < kDigitSlots; ++i)
        for (int j = 0; j < kDigitSlots; ++j)
            if (i != j && guess[i] == guess[j])
                return true;
    return false;
}

} // namespace

namespace text {

std::string hintLine(int a, int b)
{
    return kHintLead + decimal(a) + kHintBetween + decimal(b) + kHintTail;
}

std::string printed(const BoardRow &row, std::array<std::size_t, 4> *starts)
{
    // The spaces before each value line it up under its heading; a two-digit
    // count takes one of them.
    const std::string leadIn = row.count.size() > 1 ? " " : "   ";
    const std::array<std::pair<const char *, const std::string *>, 4> parts = {{
        {leadIn.c_str(), &row.count},
        {"    ", &row.guess},
        {"     ", &row.a},
        {"     ", &row.b},
    }};
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += parts[i].first;
        if (starts)
            (*starts)[i] = text.size();
        text += *parts[i].second;
    }
    return text;
}

std::string printed(const ClockLine &line)
{
    return "\t" + line.time;
}

std::string endMessage(const char *verdict, const GameState &s)
{
    return verdict + decimal(s.Answer) + "\n" + kTimeLead + decimal(s.Hours) + kHours
        + decimal(s.Minutes) + kMinutes + decimal(s.Seconds) + kSeconds;
}

} // namespace text

Score score(const std::array<std::string, 6> &slots, const std::string &guess)
{
    Score result;
    for (int i = 0; i < kDigitSlots; ++i) {
        for (int j = 0; j < kDigitSlots && j < int(guess.size()); ++j) {
            if (slots[i].size() == 1 && guess[j] == slots[i][0]) {
                if (i == j)
                    ++result.a;
                else
                    ++result.b;
            }
        }
    }
    return result;
}

std::string decimal(int value)
{
    return std::to_string(value);
}

std::string timeText(const GameState &state)
{
    return decimal(state.Hours) + ":" + decimal(state.Minutes) + ":" + decimal(state.Seconds);
}

Game::Game(GameWindow &window, RandomSource &random, Clock &clock)
    : m_window(window), m_random(random), m_clock(clock)
{
}

void Game::Form_Load()
{
    for (auto &slot : m_state.Slots)
        slot = "0";
}

void Game::NEWGAME_Click()
{
    for (int i = 0; i < kRunningSlot; ++i)
        m_state.Slots[i] = "0";
    m_state.Slots[kRunningSlot] = "1";

    m_window.clearPicture1();
    m_window.clearPicture3();
    m_window.clearText1();

    m_state.Hours = 0;
    m_state.Minutes = 0;
    m_state.Seconds = 0;
    m_window.setTimer1(false);

    m_random.seed(m_clock.secondsSinceMidnight());
    drawSecret();

    m_window.setImage1(Picture::Fool01);
}

int Game::drawDigit()
{
    const double r = m_random.next();
    // Guard the ends so that a generator slightly out of range can never make a
    // digit outside 0-9 (nor a NaN an undefined conversion).
    if (!(r > 0.0))
        return 0;
    const int digit = static_cast<int>(r * 10.0);
    return digit > 9 ? 9 : digit;
}

void Game::drawSecret()
{
    auto &slot = m_state.Slots;
    for (;;) {
        slot[0] = decimal(drawDigit());
        do {
            slot[1] = decimal(drawDigit());
        } while (slot[1] == slot[0]);
        do {
            slot[2] = decimal(drawDigit());
        } while (slot[2] == slot[1] || slot[2] == slot[0]);
        do {
            slot[3] = decimal(drawDigit());
        } while (slot[3] == slot[1] || slot[3] == slot[0] || slot[3] == slot[2]);

        // Four digit texts joined give at most 9876, which fits the 16-bit Answer;
        // a leading 0 leaves three digits and the whole draw is repeated.
        m_state.Answer = static_cast<std::int16_t>(leadingNumber(slot[0] + slot[1] + slot[2] + slot[3]));
        if (decimal(m_state.Answer).size() == kDigitSlots)
            return;
    }
}

void Game::Command1_Click()
{
    judgeEntry();
    m_window.clearText1();
}

bool Game::isRunning() const
{
    return leadingNumber(m_state.Slots[kCountSlot]) != kMaxGuesses
        && leadingNumber(m_state.Slots[kRunningSlot]) != 0;
}

int Game::guessCount() const
{
    return leadingNumber(m_state.Slots[kCountSlot]);
}

void Game::judgeEntry()
{
    if (!isRunning()) {
        m_window.AppendLog(text::kNoGame);
        m_window.setTimer2(true);
        return;
    }

    m_window.setTimer1(true);

    const std::string guess = m_window.text1();
    // The two refusals start the animation in opposite order to their warning,
    // as the game always has; the window sees, and the tests pin, each order.
    if (!isFourDigits(guess)) {
        m_window.setTimer2(true);
        m_window.AppendLog(text::kTooShort);
        return;
    }
    if (hasRepeatedDigit(guess)) {
        m_window.AppendLog(text::kRepeated);
        m_window.setTimer2(true);
        return;
    }
    countGuess(guess);
}

void Game::countGuess(const std::string &guess)
{
    auto &slot = m_state.Slots;
    slot[kCountSlot] = decimal(guessCount() + 1);

    const Score result = score(slot, guess);
    m_window.AppendLog(text::hintLine(result.a, result.b));
    m_window.setTimer2(true);

    const int count = guessCount();
    m_window.printPicture1({slot[kCountSlot], guess, decimal(result.a), decimal(result.b)});

    if (result.a == kDigitSlots)
        endGame(true);
    else if (count == kMaxGuesses)
        endGame(false);
}

void Game::endGame(bool won)
{
    if (won) {
        m_window.AppendLog(text::kWinLog + decimal(m_state.Answer));
    } else {
        m_window.AppendLog(text::kLossTaunt);
        m_window.AppendLog(text::kLossLog + decimal(m_state.Answer));
    }
    m_window.setTimer1(false);
    m_window.setTimer2(false);
    m_window.setImage1(won ? Fool02(6) : Picture::FoolHit);
    m_window.showMessage(text::endMessage(won ? text::kWinVerdict : text::kLossVerdict, m_state),
                         won ? text::kWinTitle : text::kLossTitle, MessageStyle::Plain);
    m_state.Slots[kRunningSlot] = "0";
}

void Game::Timer1_Timer()
{
    m_window.clearPicture3();

    ++m_state.Seconds;
    if (m_state.Seconds > 59) {
        m_state.Seconds = 0;
        ++m_state.Minutes;
        if (m_state.Minutes > 59) {
            m_state.Minutes = 0;
            // After some three and a half years the hours stop at the largest value
            // they can hold rather than wrapping negative.
            if (m_state.Hours < std::numeric_limits<std::int16_t>::max())
                ++m_state.Hours;
        }
    }

    m_window.printPicture3({timeText(m_state)});
}

void Game::Timer2_Timer()
{
    if (m_state.FrameNo >= 0 && m_state.FrameNo < kFool02Count) {
        m_window.setImage1(Fool02(m_state.FrameNo));
    } else {
        m_window.setImage1(Picture::Fool01);
        m_state.FrameNo = 0;
        m_window.setTimer2(false);
    }
    ++m_state.FrameNo;
}

} // namespace game
