/*
 * Tests what one press of OK does and how whole games end: the A/B hint, the history board row,
 * the count and running slots, the order of window operations, the warnings for bad entries or no
 * game, and the end-of-game boxes. Expected texts come from game::text's own helpers and
 * constants, so the tests check where and when lines appear rather than their wording. The last
 * tests pin down how a board row and a clock line are printed.
 */
#include "gamefixture.h"

#include <array>
#include <map>
#include <set>
#include <utility>

namespace {

using game::text::hintLine;
using game::text::kNoGame;
using game::text::kRepeated;
using game::text::kTooShort;

// The lines and the box that end a game with the given secret.
std::string winLine(const char *secret) { return game::text::kWinLog + std::string(secret); }
std::string lossLine(const char *secret) { return game::text::kLossLog + std::string(secret); }
// Builds the expected box text by passing endMessage a fresh GameState that holds only the elapsed
// time and the secret. The box is thus checked against the same formatter the game uses.
std::string boxText(const char *verdict, int hours, int minutes, int seconds, int secret)
{
    game::GameState ended;
    ended.Hours = static_cast<std::int16_t>(hours);
    ended.Minutes = static_cast<std::int16_t>(minutes);
    ended.Seconds = static_cast<std::int16_t>(seconds);
    ended.Answer = static_cast<std::int16_t>(secret);
    return game::text::endMessage(verdict, ended);
}

// ---- Scoring ---------------------------------------------------------------

struct ScoreCase {
    // The secret, the guess typed, and the A and B it must score.
    const char *secret;
    const char *guess;
    int a;
    int b;
};

void PrintTo(const ScoreCase &c, std::ostream *os) { *os << c.secret << " vs " << c.guess; }

class Score : public GameFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Score, WritesTheHintLineAndTheFirstRow)
{
    const ScoreCase &c = GetParam();
    startGame(c.secret);

    press(c.guess);

    const std::string a = std::to_string(c.a);
    const std::string b = std::to_string(c.b);
    ASSERT_GE(window.log.size(), 1u);
    // A winning guess logs the win line after its hint, which leaves the hint second to last. Any
    // other guess leaves it last.
    const std::size_t hintAt = c.a == 4 ? window.log.size() - 2 : window.log.size() - 1;
    EXPECT_EQ(window.log[hintAt], hintLine(c.a, c.b));
    ASSERT_EQ(window.picture1.size(), 1u);
    // The first row puts count 1 under its heading, then the guess, A and B at the columns that
    // PrintedRow below pins down.
    EXPECT_EQ(window.picture1[0], "   1    " + std::string(c.guess) + "     " + a + "     " + b);
    EXPECT_EQ(slot(game::kCountSlot), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Guesses, Score,
    ::testing::Values(ScoreCase{"1234", "1243", 2, 2}, ScoreCase{"1234", "5678", 0, 0},
                      ScoreCase{"1234", "4321", 0, 4}, ScoreCase{"1234", "1234", 4, 0},
                      // the same digit at the start or at the end of both
                      ScoreCase{"1234", "1567", 1, 0}, ScoreCase{"1234", "5674", 1, 0},
                      ScoreCase{"1234", "4567", 0, 1}, ScoreCase{"1234", "5671", 0, 1},
                      ScoreCase{"9876", "9870", 3, 0}, ScoreCase{"9876", "6789", 0, 4},
                      // a guess that begins with 0 is a guess like any other
                      ScoreCase{"1230", "0123", 0, 4}, ScoreCase{"1230", "0231", 2, 2},
                      ScoreCase{"5038", "0538", 2, 2}));

// Scoring 1234 against every valid secret: each (A, B) class gets exactly as many
// secrets as an independent count over digit sets predicts.
TEST_F(GameFixture, EveryValidSecretScoresAsCountedIndependently)
{
    std::map<std::pair<int, int>, int> scored;
    std::map<std::pair<int, int>, int> expected;
    // Only numbers with four different digits become secrets. Starting at 1000 leaves out a
    // leading 0, which gives 9*9*8*7 = 4536 games on one fixture.
    for (int n = 1000; n <= 9999; ++n) {
        const std::string s = std::to_string(n);
        if (std::set<char>(s.begin(), s.end()).size() != 4)
            continue;
        // Independent count: A by position; B as common digits minus A.
        int a = 0;
        int common = 0;
        for (int i = 0; i < 4; ++i) {
            // For example, secret 2135 gives a = 1 (the 3 in place) and common = 3 (2, 1 and 3),
            // so B is 3 - 1 = 2.
            a += s[i] == "1234"[i];
            common += std::string("1234").find(s[i]) != std::string::npos;
        }
        ++expected[{a, common - a}];

        startGame(s);
        press("1234");
        // The win line follows the hint only when the secret is 1234 itself.
        const std::string &line = window.log[window.log.size() - (s == "1234" ? 2 : 1)];
        bool found = false;
        // The line is compared with every hintLine whose A+B is at most 4. A line that matches
        // none fails the assertion below.
        for (int ga = 0; ga <= 4 && !found; ++ga)
            for (int gb = 0; gb + ga <= 4 && !found; ++gb)
                if (line == hintLine(ga, gb)) {
                    ++scored[{ga, gb}];
                    found = true;
                }
        ASSERT_TRUE(found) << line;
    }
    EXPECT_EQ(scored, expected);
    // A secret scoring 0A0B uses only 0 and 5 to 9. That leaves 5 choices for the first digit,
    // which cannot be 0, and then 5, 4 and 3 for the rest, which is 300.
    EXPECT_EQ((scored[{0, 0}]), 5 * 5 * 4 * 3); // only 0 and 5-9, the first not 0
    EXPECT_EQ((scored[{4, 0}]), 1);
    EXPECT_EQ((scored[{0, 4}]), 9);                      // the derangements of 1234
}

// ---- One press of OK -------------------------------------------------------

struct RejectCase {
    // The gtest name, the text typed into the entry box, and the single warning line it must
    // produce.
    const char *name;
    std::string entry;
    const char *line;
};

void PrintTo(const RejectCase &c, std::ostream *os) { *os << c.name; }

class Reject : public GameFixture, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(Reject, WritesOneWarningStartsTheClockAndCountsNothing)
{
    const RejectCase &c = GetParam();
    startGame("1234");
    const std::size_t logBefore = window.log.size();

    press(c.entry);

    ASSERT_EQ(window.log.size(), logBefore + 1);
    EXPECT_EQ(window.log.back(), c.line);
    EXPECT_EQ(window.selectedLog, static_cast<int>(window.log.size()) - 1);
    // Both kinds of rejection start Timer1 and read the entry first, and clear it last. A
    // too-short entry switches Timer2 on before logging its warning, while a repeated digit logs
    // first.
    std::vector<std::string> ops = {"setTimer1(on)", "text1"};
    if (std::string(c.line) == kTooShort) {
        ops.insert(ops.end(), {"setTimer2(on)", "AppendLog(" + std::string(c.line) + ")"});
    } else {
        ops.insert(ops.end(), {"AppendLog(" + std::string(c.line) + ")", "setTimer2(on)"});
    }
    ops.push_back("clearText1");
    EXPECT_EQ(window.ops, ops);
    // The count stays 0 but the game stays marked running ("1") from New Game.
    EXPECT_EQ(slot(game::kCountSlot), "0");
    EXPECT_EQ(slot(game::kRunningSlot), "1");
    EXPECT_TRUE(window.picture1.empty());
    EXPECT_TRUE(window.timer1);
    EXPECT_EQ(window.entry, "");
}

// In ControlCharacter the literal is split so that "\0" stays a NUL followed by '4' rather than
// becoming the octal escape "\04". The length 4 keeps the NUL inside the string.
INSTANTIATE_TEST_SUITE_P(
    Entries, Reject,
    ::testing::Values(
        RejectCase{"Empty", "", kTooShort}, RejectCase{"ThreeDigits", "123", kTooShort},
        RejectCase{"OneRepeatedTwice", "1121", kRepeated},
        RejectCase{"FourTimesSeven", "7777", kRepeated},
        RejectCase{"RepeatAtTheEnds", "1231", kRepeated},
        // Text pasted into the box is not a guess unless it is four ASCII digits.
        RejectCase{"Letter", "12a4", kTooShort}, RejectCase{"Space", "12 4", kTooShort},
        RejectCase{"FullWidthDigits", "１２３４", kTooShort},
        RejectCase{"ChineseCharacters", "猜數字遊", kTooShort},
        RejectCase{"ControlCharacter", std::string("12\0" "4", 4), kTooShort},
        RejectCase{"Sign", "-123", kTooShort}, RejectCase{"FiveDigits", "12345", kTooShort}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GameFixture, CountedGuessRunsItsStepsInOrder)
{
    startGame("1234");
    window.entry = "1243";

    game.Command1_Click();

    // A counted guess runs in this order: Timer1 on, read the entry, log the hint, Timer2 on,
    // print the row, clear the entry.
    const std::vector<std::string> expected = {
        "setTimer1(on)",
        "text1",
        "AppendLog(" + hintLine(2, 2) + ")",
        "setTimer2(on)",
        "printPicture1(   1    1243     2     2)",
        "clearText1",
    };
    EXPECT_EQ(window.ops, expected);
    EXPECT_EQ(slot(game::kRunningSlot), "1");
}

TEST_F(GameFixture, PressBeforeAnyNewGameOnlyWarns)
{
    window.entry = "1234";
    const auto before = game.state();

    game.Command1_Click();

    // Before any game the entry is never read (no text1), Timer1 is never touched, and the slots
    // keep their values.
    const std::vector<std::string> expected = {
        std::string("AppendLog(") + kNoGame + ")", "setTimer2(on)", "clearText1"};
    EXPECT_EQ(window.ops, expected);
    EXPECT_FALSE(window.timer1);
    EXPECT_EQ(game.state().Slots, before.Slots);
    EXPECT_EQ(window.entry, "");
}

TEST_F(GameFixture, CountGrowsToTenAndTheTenthRowHasOneLeadingSpace)
{
    startGame("1234");
    // None of these contains a digit of 1234, so each scores 0A0B and the game runs to ten counted
    // guesses.
    const char *guesses[] = {"5678", "5679", "5687", "5697", "5768",
                             "5786", "5796", "5869", "5896", "5968"};
    for (int i = 0; i < 10; ++i) {
        press(guesses[i]);
        EXPECT_EQ(slot(game::kCountSlot), std::to_string(i + 1));
    }
    ASSERT_EQ(window.picture1.size(), 10u);
    EXPECT_EQ(window.picture1[0], "   1    5678     0     0");
    EXPECT_EQ(window.picture1[8], "   9    5896     0     0");
    // With a two-digit count the row starts further left. Count begins at index 1 and the guess at
    // 7 instead of 3 and 8.
    EXPECT_EQ(window.picture1[9], " 10    5968     0     0");
}

// ---- Whole games -----------------------------------------------------------

class WholeGame : public GameFixture {
protected:
    // Ticks the clock n times, as Timer1 would while it runs.
    void tick(int n)
    {
        // Each call stands for one second of the running clock.
        for (int i = 0; i < n; ++i)
            game.Timer1_Timer();
    }
};

TEST_F(WholeGame, WonOnTheThirdGuess)
{
    startGame("5038");
    bool checkedDuringBox = false;
    // This runs while the box is open. Both timers are already off and the mascot shows Fool02(6),
    // but the running slot is still "1", so it is cleared only after the box closes.
    window.onMessage = [&] {
        // The box opens with both timers off and the game still marked running.
        EXPECT_FALSE(window.timer1);
        EXPECT_FALSE(window.timer2);
        EXPECT_EQ(slot(game::kRunningSlot), "1");
        EXPECT_EQ(window.image1, game::Fool02(6));
        checkedDuringBox = true;
    };

    press("1234");
    // The clock starts at the first press. 40 + 25 ticks make 65 seconds, which the box shows as
    // 0:1:5.
    tick(40);
    press("5083");
    tick(25);
    // Clearing here leaves ops with just the winning press.
    window.ops.clear();
    press("5038");

    EXPECT_TRUE(checkedDuringBox);
    const std::vector<std::string> expected = {
        "setTimer1(on)",
        "text1",
        "AppendLog(" + hintLine(4, 0) + ")",
        "setTimer2(on)",
        "printPicture1(   3    5038     4     0)",
        "AppendLog(" + winLine("5038") + ")",
        "setTimer1(off)",
        "setTimer2(off)",
        "setImage1(Fool02(6))",
        "showMessage(" + std::string(game::text::kWinTitle) + ")",
        "clearText1",
    };
    EXPECT_EQ(window.ops, expected);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, game::text::kWinTitle);
    EXPECT_EQ(window.messages[0].text, boxText(game::text::kWinVerdict, 0, 1, 5, 5038));
    EXPECT_EQ(window.messages[0].style, game::MessageStyle::Plain);
    EXPECT_EQ(window.picture1,
              (std::vector<std::string>{"   1    1234     1     0", "   2    5083     2     2",
                                        "   3    5038     4     0"}));
    EXPECT_EQ(slot(game::kCountSlot), "3");
    EXPECT_EQ(slot(game::kRunningSlot), "0");

    // Over: the next press only warns, and counts nothing.
    window.ops.clear();
    // With running back at "0" a press only warns: no count, no row, no box, and Timer1 stays off.
    press("5038");
    EXPECT_EQ(window.log.back(), kNoGame);
    EXPECT_EQ(slot(game::kCountSlot), "3");
    EXPECT_EQ(window.picture1.size(), 3u);
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_FALSE(window.timer1);
}

TEST_F(WholeGame, LostAfterTenWrongGuesses)
{
    startGame("1234");
    const char *guesses[] = {"5678", "1243", "4321", "2134", "1324",
                             "1432", "2143", "3412", "4123", "1235"};
    for (int i = 0; i < 9; ++i)
        press(guesses[i]);
    // 3661 ticks are 1 hour, 1 minute and 1 second, so the box shows 1:1:1. The empty message list
    // confirms that none of the first nine guesses ended the game.
    tick(3661);
    ASSERT_TRUE(window.messages.empty());
    window.ops.clear();

    press(guesses[9]);

    // The tenth guess, 1235, scores 3A0B. After its hint and row the game logs the taunt and then
    // the loss line with the secret, switches both timers off, shows FoolHit and opens the box.
    const std::vector<std::string> expected = {
        "setTimer1(on)",
        "text1",
        "AppendLog(" + hintLine(3, 0) + ")",
        "setTimer2(on)",
        "printPicture1( 10    1235     3     0)",
        "AppendLog(" + std::string(game::text::kLossTaunt) + ")",
        "AppendLog(" + lossLine("1234") + ")",
        "setTimer1(off)",
        "setTimer2(off)",
        "setImage1(FoolHit)",
        "showMessage(" + std::string(game::text::kLossTitle) + ")",
        "clearText1",
    };
    EXPECT_EQ(window.ops, expected);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].text, boxText(game::text::kLossVerdict, 1, 1, 1, 1234));
    EXPECT_EQ(window.messages[0].style, game::MessageStyle::Plain);
    EXPECT_EQ(slot(game::kCountSlot), "10");
    EXPECT_EQ(slot(game::kRunningSlot), "0");

    press("1234");
    EXPECT_EQ(window.log.back(), kNoGame);
    EXPECT_EQ(slot(game::kCountSlot), "10");
}

TEST_F(WholeGame, WinningOnTheTenthGuessIsAWinOnly)
{
    startGame("1234");
    // Nine guesses that all miss 1234, so the tenth press is the one that wins.
    for (const char *g : {"5678", "1243", "4321", "2134", "1324", "1432", "2143", "3412", "4123"})
        press(g);

    press("1234");

    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].title, game::text::kWinTitle);
    EXPECT_EQ(window.image1, game::Fool02(6));
    EXPECT_EQ(window.picture1.back(), " 10    1234     4     0");
    EXPECT_EQ(window.log.back(), winLine("1234"));
    // A win on the last allowed guess must not also log the loss taunt.
    for (const auto &line : window.log)
        EXPECT_EQ(line.find(game::text::kLossTaunt), std::string::npos);
    EXPECT_EQ(slot(game::kCountSlot), "10");
    EXPECT_EQ(slot(game::kRunningSlot), "0");
}

// A board row travels as its values; the printed text and where each value
// starts in it come from one function, so the board never parses a row back.
struct PrintedRowCase {
    // The test name, the row's values, the text expected, and the index where each of count,
    // guess, A and B begins in it.
    const char *name;
    game::BoardRow row;
    const char *printed;
    std::array<std::size_t, 4> starts;
};

class PrintedRow : public ::testing::TestWithParam<PrintedRowCase> {};

TEST_P(PrintedRow, IsTheValuesUnderTheirHeadingsAndSaysWhereEachStarts)
{
    const PrintedRowCase &c = GetParam();
    std::array<std::size_t, 4> starts{};
    // Given a pointer, printed also fills in the start of each value.
    const std::string text = game::text::printed(c.row, &starts);
    EXPECT_EQ(text, c.printed);
    EXPECT_EQ(starts, c.starts);
    const std::array<const std::string *, 4> values = {&c.row.count, &c.row.guess, &c.row.a,
                                                       &c.row.b};
    // Each value must appear in full at its reported start. For example, in "First" the guess 1243
    // sits at index 8.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(text.substr(starts[i], values[i]->size()), *values[i]) << "value " << i;
    // Without the pointer the text must be the same.
    EXPECT_EQ(game::text::printed(c.row), text);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrintedRow,
    ::testing::Values(
        PrintedRowCase{"First", {"1", "1243", "2", "2"}, "   1    1243     2     2", {3, 8, 17, 23}},
        PrintedRowCase{"Tenth", {"10", "5678", "0", "0"}, " 10    5678     0     0", {1, 7, 16, 22}},
        PrintedRowCase{"LeadingZero", {"3", "0123", "0", "1"}, "   3    0123     0     1",
                       {3, 8, 17, 23}},
        PrintedRowCase{"WinningRow", {"4", "9876", "4", "0"}, "   4    9876     4     0",
                       {3, 8, 17, 23}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClockLine, IsATabAndTheTime)
{
    EXPECT_EQ(game::text::printed(game::ClockLine{"0:12:5"}), "\t0:12:5");
    // An empty time still yields the tab.
    EXPECT_EQ(game::text::printed(game::ClockLine{""}), "\t");
}

} // namespace
