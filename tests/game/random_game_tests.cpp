// A randomized test of the game logic against a second, independent model of the
// rules written here: random sequences of New Game, OK with any entry, clock ticks
// and animation ticks (each only while the window has its timer on, as a real
// window would). After every event the window operations, in order and with their
// arguments, the message boxes and the whole state record must match the model.
//
// The seed and the number of events are fixed for CI; for a longer run:
//   GAME_FUZZ_SEED=7 GAME_FUZZ_STEPS=2000000 ./game_tests --gtest_filter='RandomGame.*'
// A failure prints the seed, the event number and the events that led to it.

#include "fakewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <random>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_fakes::FakeClock;
using testing_fakes::FakeRandom;
using testing_fakes::FakeWindow;
using testing_fakes::Message;
namespace text = game::text;

constexpr unsigned long long kDefaultSeed = 20240610;
constexpr unsigned long long kDefaultSteps = 100000;
constexpr std::size_t kEventsShownOnFailure = 12;

unsigned long long fromEnvironment(const char *name, unsigned long long fallback)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char *end = nullptr;
    const unsigned long long parsed = std::strtoull(value, &end, 10);
    return *end ? fallback : parsed;
}

// The rules, told once more and as plainly as possible: what the record holds and
// what the window must be asked to do, event by event.
struct Model {
    int hours = 0, minutes = 0, seconds = 0;
    std::string secret = "0000"; // the digit slots; Answer is their number
    int count = 0;               // Slots(4)
    bool running = false;        // Slots(5)
    int frame = 0;               // FrameNo
    bool clockOn = false;        // Timer1
    bool animationOn = false;    // Timer2
    std::size_t newGames = 0;    // each seeds the generator once

    std::vector<std::string> ops;
    std::vector<Message> messages;

    int answer() const { return std::stoi(secret); }
    std::string time() const
    {
        return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
    }

    void timer1(bool on)
    {
        ops.push_back(on ? "setTimer1(on)" : "setTimer1(off)");
        clockOn = on;
    }
    void timer2(bool on)
    {
        ops.push_back(on ? "setTimer2(on)" : "setTimer2(off)");
        animationOn = on;
    }
    void log(const std::string &line) { ops.push_back("AppendLog(" + line + ")"); }
    void image(const std::string &name) { ops.push_back("setImage1(" + name + ")"); }

    // The digits the draw takes from the generator values: a digit already taken
    // is skipped, and four digits starting with 0 start the draw over.
    static std::string draw(const std::vector<double> &values)
    {
        std::string digits;
        for (double v : values) {
            const char d = static_cast<char>('0' + static_cast<int>(v * 10));
            if (digits.find(d) == std::string::npos)
                digits += d;
            if (digits.size() == 4) {
                if (digits[0] != '0')
                    return digits;
                digits.clear();
            }
        }
        return {};
    }

    void newGame(const std::string &drawn)
    {
        ops = {"clearPicture1", "clearPicture3", "clearText1", "setTimer1(off)"};
        clockOn = false;
        ++newGames;
        secret = drawn;
        count = 0;
        running = true;
        hours = minutes = seconds = 0;
        image("Fool01");
    }

    void ok(const std::string &entry)
    {
        ops.clear();
        if (!running) {
            log(text::kNoGame);
            timer2(true);
            ops.push_back("clearText1");
            return;
        }
        timer1(true);
        ops.push_back("text1");
        const bool fourDigits = entry.size() == 4
            && std::all_of(entry.begin(), entry.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!fourDigits) {
            timer2(true);
            log(text::kTooShort);
        } else if (std::set<char>(entry.begin(), entry.end()).size() < 4) {
            log(text::kRepeated);
            timer2(true);
        } else {
            ++count;
            int a = 0, common = 0;
            for (int i = 0; i < 4; ++i) {
                a += entry[i] == secret[i];
                common += secret.find(entry[i]) != std::string::npos;
            }
            const int b = common - a;
            log(text::kHintLead + std::to_string(a) + text::kHintBetween + std::to_string(b)
                + text::kHintTail);
            timer2(true);
            ops.push_back("printPicture1(" + std::string(count == 10 ? " " : "   ")
                          + std::to_string(count) + "    " + entry + "     " + std::to_string(a)
                          + "     " + std::to_string(b) + ")");
            const std::string spent = "\n" + std::string(text::kTimeLead) + std::to_string(hours)
                + text::kHours + std::to_string(minutes) + text::kMinutes
                + std::to_string(seconds) + text::kSeconds;
            if (a == 4) {
                log(text::kWinLog + secret);
                endGame("Fool02(6)", text::kWinVerdict + secret + spent, text::kWinTitle);
            } else if (count == 10) {
                log(text::kLossTaunt);
                log(text::kLossLog + secret);
                endGame("FoolHit", text::kLossVerdict + secret + spent, text::kLossTitle);
            }
        }
        ops.push_back("clearText1");
    }

    void endGame(const std::string &picture, const std::string &text, const std::string &title)
    {
        timer1(false);
        timer2(false);
        image(picture);
        ops.push_back("showMessage(" + title + ")");
        messages.push_back({text, title, game::MessageStyle::Plain});
        running = false;
    }

    void clockTick()
    {
        ops = {"clearPicture3"};
        if (++seconds == 60) {
            seconds = 0;
            if (++minutes == 60) {
                minutes = 0;
                ++hours;
            }
        }
        ops.push_back("printPicture3(\t" + time() + ")");
    }

    void animationTick()
    {
        ops.clear();
        if (frame < 7) {
            image("Fool02(" + std::to_string(frame) + ")");
            ++frame;
        } else {
            image("Fool01");
            frame = 1;
            timer2(false);
        }
    }
};

class RandomGame : public ::testing::Test {
protected:
    RandomGame()
        : seed(fromEnvironment("GAME_FUZZ_SEED", kDefaultSeed)),
          steps(fromEnvironment("GAME_FUZZ_STEPS", kDefaultSteps)), rng(seed)
    {
        game.Form_Load();
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    void note(std::string event)
    {
        recent.push_back(std::move(event));
        if (recent.size() > kEventsShownOnFailure)
            recent.pop_front();
    }

    std::string where(unsigned long long step) const
    {
        std::ostringstream out;
        out << "seed " << seed << ", event " << step << "; the last events:";
        for (const auto &event : recent)
            out << "\n  " << event;
        return out.str();
    }

    // Generator values for a draw: mostly the four digits straight away,
    // sometimes after a digit already taken, or after a whole pass of four
    // different digits that starts with 0.
    std::vector<double> drawValues()
    {
        std::vector<double> values;
        // A value in the middle of the digit's tenth, clear of rounding at its ends.
        const auto put = [&](char digit) {
            values.push_back((digit - '0' + (pick(0, 9) + 0.5) / 10) / 10);
        };
        std::string others = "123456789";
        if (chance(0.2)) {
            std::shuffle(others.begin(), others.end(), rng);
            put('0');
            for (int i = 0; i < 3; ++i)
                put(others[i]);
        }
        std::string secret = "0123456789";
        do
            std::shuffle(secret.begin(), secret.end(), rng);
        while (secret[0] == '0');
        for (int i = 0; i < 4; ++i) {
            while (i > 0 && chance(0.2))
                put(secret[pick(0, i - 1)]);
            put(secret[i]);
        }
        return values;
    }

    // Any entry: the secret, anagrams of it, other guesses of four different
    // digits, repeats, short ones, and texts that are not digits at all.
    std::string entry()
    {
        static const std::array<std::string, 10> odd = {
            "a",  " ",  "-", "１", "猜", std::string(1, '\0'), "\t", "0x", "+", "é"};
        std::string digits = "0123456789";
        std::shuffle(digits.begin(), digits.end(), rng);
        const int kind = pick(0, 99);
        if (kind < guessSecret)
            return model.secret;
        if (kind < 30) {
            std::string s = model.secret;
            std::shuffle(s.begin(), s.end(), rng);
            return s;
        }
        if (kind < 65)
            return digits.substr(0, 4);
        if (kind < 72) {
            std::string s = digits.substr(0, 4);
            s[pick(0, 3)] = s[pick(0, 3)];
            return s;
        }
        if (kind < 82)
            return digits.substr(0, pick(0, 5));
        std::string s;
        for (int n = pick(1, 6); n > 0; --n)
            s += chance(0.5) ? std::string(1, digits[pick(0, 9)]) : odd[pick(0, 9)];
        return s;
    }

    void compare(unsigned long long step)
    {
        ASSERT_EQ(window.ops, model.ops) << where(step);
        const game::GameState &st = game.state();
        const std::array<std::string, 6> slots = {
            model.secret.substr(0, 1), model.secret.substr(1, 1), model.secret.substr(2, 1),
            model.secret.substr(3, 1), std::to_string(model.count), model.running ? "1" : "0"};
        ASSERT_EQ(st.Slots, slots) << where(step);
        ASSERT_EQ(st.Answer, model.answer()) << where(step);
        ASSERT_EQ(st.Hours, model.hours) << where(step);
        ASSERT_EQ(st.Minutes, model.minutes) << where(step);
        ASSERT_EQ(st.Seconds, model.seconds) << where(step);
        ASSERT_EQ(st.FrameNo, model.frame) << where(step);
        ASSERT_EQ(window.timer1, model.clockOn) << where(step);
        ASSERT_EQ(window.timer2, model.animationOn) << where(step);
        ASSERT_EQ(window.messages.size(), model.messages.size()) << where(step);
        for (std::size_t i = messagesChecked; i < model.messages.size(); ++i) {
            ASSERT_EQ(window.messages[i].text, model.messages[i].text) << where(step);
            ASSERT_EQ(window.messages[i].title, model.messages[i].title) << where(step);
            ASSERT_EQ(window.messages[i].style, model.messages[i].style) << where(step);
        }
        messagesChecked = model.messages.size();
        ASSERT_EQ(random.seeds.size(), model.newGames) << where(step);
        ASSERT_EQ(random.overrun, 0u) << where(step);
    }

    const unsigned long long seed;
    const unsigned long long steps;
    std::mt19937_64 rng;
    std::deque<std::string> recent;
    std::size_t messagesChecked = 0;
    // Per game, how often OK is pressed with the secret itself (in percent):
    // never, so that games run to the tenth guess, now and then, or often.
    int guessSecret = 0;

    Model model;
    FakeWindow window;
    FakeRandom random;
    FakeClock clock;
    game::Game game{window, random, clock};
};

TEST_F(RandomGame, EveryEventMatchesTheModel)
{
    for (unsigned long long step = 1; step <= steps; ++step) {
        window.ops.clear();
        const int roll = pick(0, 99);
        if (roll < 4) {
            random.values = drawValues();
            random.used = 0;
            const std::string drawn = Model::draw(random.values);
            note("New Game, secret " + drawn);
            guessSecret = std::array<int, 3>{0, 3, 20}[pick(0, 2)];
            game.NEWGAME_Click();
            model.newGame(drawn);
        } else if (roll < 50) {
            const std::string typed = entry();
            note("OK with \"" + typed + "\"");
            window.entry = typed;
            game.Command1_Click();
            model.ok(typed);
        } else if (roll < 75) {
            if (!window.timer1)
                continue;
            // Bursts of ticks, now and then long enough to carry into the hours.
            const int ticks = chance(0.05) ? pick(1000, 4000) : pick(1, 70);
            note(std::to_string(ticks) + " clock ticks");
            for (int i = 0; i < ticks; ++i) {
                window.ops.clear();
                game.Timer1_Timer();
                model.clockTick();
                ASSERT_NO_FATAL_FAILURE(compare(step));
            }
            continue;
        } else {
            if (!window.timer2)
                continue;
            note("animation tick");
            game.Timer2_Timer();
            model.animationTick();
        }
        ASSERT_NO_FATAL_FAILURE(compare(step));
    }
    std::cout << "seed " << seed << ", " << steps << " events\n";
}

} // namespace
