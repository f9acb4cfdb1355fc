/*
 * Tests the new-game action: how the draw turns generator values into the four secret digits and
 * the Answer, that each new game seeds the generator exactly once from the clock, the order of
 * window operations it asks for, and which parts of the record it resets or leaves alone.
 * Parameterized cases run a fresh game over fixed values, while fixture cases start games and
 * press guesses through its helpers. The last tests check the real generator's range, its replay
 * from a seed and how widely its secrets spread.
 */
#include "gamefixture.h"

#include <cmath>
#include <set>

using testing_fakes::FakeClock;
using testing_fakes::FakeRandom;
using testing_fakes::FakeWindow;

namespace {

// The largest double below 1, so the value times ten stays under 10 and the case expects the digit
// 9.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// One draw scenario: the values the fake generator hands out, the four digit slots and Answer
// expected from them, and how many values the draw should consume.
struct DrawCase {
    const char *name;
    std::vector<double> values;
    std::array<const char *, 4> slots;
    int answer;
    std::size_t used;
};

// Makes gtest print only the case name instead of dumping the vector and array.
void PrintTo(const DrawCase &c, std::ostream *os) { *os << c.name; }

class Draw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draw, FillsTheSlotsAndAnswerFromTheGeneratorValues)
{
    const DrawCase &c = GetParam();
    FakeWindow window;
    FakeRandom random(c.values);
    FakeClock clock;
    game::Game game(window, random, clock);
    game.Form_Load();

    game.NEWGAME_Click();

    const auto &st = game.state();
    for (int i = 0; i < game::kDigitSlots; ++i)
        EXPECT_EQ(st.Slots[i], c.slots[i]) << "slot " << i;
    EXPECT_EQ(st.Answer, c.answer);
    // The draw must stop exactly after the values listed and never ask past their end.
    EXPECT_EQ(random.used, c.used);
    EXPECT_EQ(random.overrun, 0u);
    // One seed per new game, however many redraws it took.
    ASSERT_EQ(random.seeds.size(), 1u);
    EXPECT_EQ(random.seeds[0], clock.now);
}

// First case: 0.05, 0.15, 0.25 and 0.35 give 0123, which starts with 0, so all four are dropped;
// then 0.55, 0.05, 0.35 and 0.85 give 5038 after 8 values. Second case: the 7s after the first and
// the second 2 are skipped, giving 7291 after 7 values.
INSTANTIATE_TEST_SUITE_P(
    FixedValues, Draw,
    ::testing::Values(
        DrawCase{"LeadingZeroRedrawsAllFour",
                 {0.05, 0.15, 0.25, 0.35, 0.55, 0.05, 0.35, 0.85},
                 {"5", "0", "3", "8"}, 5038, 8},
        DrawCase{"RepeatsAreDrawnAgain",
                 testing_fakes::valuesFor("7772921"), {"7", "2", "9", "1"}, 7291, 7},
        DrawCase{"JustBelowOneIsNineAndZeroIsZero",
                 {kJustBelowOne, 0.0, 0.15, 0.25}, {"9", "0", "1", "2"}, 9012, 4}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// A generator that strays to 1 or below 0 still yields digits: 9 and 0.
TEST(DrawGuard, ValuesAtOrBeyondTheEndsGiveNineOrZero)
{
    FakeWindow window;
    // 1.0 gives 9 and -0.5 gives 0; 1.5 also gives 9, which is already taken and skipped; 0.35 and
    // 0.45 add 3 and 4, so the Answer is 9034 after 5 values.
    FakeRandom random({1.0, -0.5, 1.5, 0.35, 0.45});
    FakeClock clock;
    game::Game game(window, random, clock);
    game.Form_Load();
    game.NEWGAME_Click();
    EXPECT_EQ(game.state().Answer, 9034);
    EXPECT_EQ(random.used, 5u);
}

class NewGame : public GameFixture {};

TEST_F(NewGame, ResetsTheRecordAndTheWindowInOrder)
{
    window.log = {game::text::kStartLog};
    window.picture1 = {"   1    1234     0     0"};
    window.picture3 = {"\t0:0:3"};
    window.entry = "12";
    window.timer1 = true;
    window.timer2 = true;
    game.state().Hours = 1;
    game.state().Minutes = 2;
    game.state().Seconds = 3;
    game.state().FrameNo = 4;
    random.values = testing_fakes::valuesFor("1234");

    game.NEWGAME_Click();

    const std::vector<std::string> expected = {
        "clearPicture1", "clearPicture3", "clearText1", "setTimer1(off)", "setImage1(Fool01)",
    };
    EXPECT_EQ(window.ops, expected);
    const auto &st = game.state();
    // The last two slots are the guess count, reset to 0, and the running flag, set to 1.
    EXPECT_EQ(st.Slots, (std::array<std::string, 6>{"1", "2", "3", "4", "0", "1"}));
    EXPECT_EQ(st.Answer, 1234);
    EXPECT_EQ(st.Hours, 0);
    EXPECT_EQ(st.Minutes, 0);
    EXPECT_EQ(st.Seconds, 0);
    // The animation and the log belong to others: untouched.
    EXPECT_EQ(st.FrameNo, 4);
    EXPECT_TRUE(window.timer2);
    EXPECT_EQ(window.log.size(), 1u);
    EXPECT_TRUE(window.picture1.empty());
    EXPECT_TRUE(window.picture3.empty());
    EXPECT_EQ(window.entry, "");
}

TEST_F(NewGame, DuringAGameStartsAgainFromNoGuesses)
{
    startGame("1234");
    for (const char *g : {"5678", "1243", "4321", "1256", "9870"})
        press(g);
    // Five guesses are counted before the restart.
    ASSERT_EQ(slot(game::kCountSlot), "5");

    startGame("1234");

    EXPECT_EQ(slot(game::kCountSlot), "0");
    EXPECT_EQ(slot(game::kRunningSlot), "1");
    press("5678");
    EXPECT_EQ(slot(game::kCountSlot), "1");
}

TEST_F(NewGame, AfterAGameEndedMakesGuessesCountAgain)
{
    startGame("1234");
    press("1234");
    ASSERT_EQ(slot(game::kRunningSlot), "0");

    startGame("5678");
    press("1234");

    EXPECT_EQ(slot(game::kCountSlot), "1");
    // 1234 shares no digit with 5678, so the hint reads 0 and 0.
    EXPECT_EQ(window.log.back(), game::text::hintLine(0, 0));
}

TEST(StandardRandom, StaysBelowOneAndReplaysFromTheSameSeed)
{
    game::StandardRandom a;
    game::StandardRandom b;
    // Equal seeds on two generators must give equal sequences, and c's nearby seed must differ
    // somewhere.
    a.seed(45296.5f);
    b.seed(45296.5f);
    double lowest = 1.0;
    double highest = 0.0;
    bool differs = false;
    game::StandardRandom c;
    c.seed(45296.75f);
    for (int i = 0; i < 100000; ++i) {
        const double v = a.next();
        ASSERT_EQ(v, b.next());
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        differs = differs || c.next() != v;
    }
    // Over 100000 values, both ends of [0, 1) are reached to within 0.001.
    EXPECT_LT(lowest, 0.001);
    EXPECT_GT(highest, 0.999);
    EXPECT_TRUE(differs) << "a different seed must give a different sequence";
}

// With the real generator every draw keeps the secret's rules, and over many games
// every first digit and every digit in the last place turns up.
TEST(StandardRandom, EveryDrawIsAValidSecret)
{
    class TickingClock final : public game::Clock {
    public:
        // Each read advances a quarter second, so every new game seeds the generator differently.
        float secondsSinceMidnight() override { return now += 0.25f; }
        float now = 0.0f;
    } clock;
    FakeWindow window;
    game::StandardRandom random;
    game::Game game(window, random, clock);
    game.Form_Load();

    std::set<std::string> firsts;
    std::set<std::string> lasts;
    std::set<int> answers;
    for (int i = 0; i < 3000; ++i) {
        game.NEWGAME_Click();
        const auto &s = game.state().Slots;
        const std::string joined = s[0] + s[1] + s[2] + s[3];
        ASSERT_EQ(joined.size(), 4u);
        ASSERT_NE(s[0], "0");
        ASSERT_EQ(std::set<std::string>(s.begin(), s.begin() + 4).size(), 4u) << joined;
        ASSERT_EQ(game.state().Answer, std::stoi(joined));
        firsts.insert(s[0]);
        lasts.insert(s[3]);
        answers.insert(game.state().Answer);
    }
    // A first digit is never 0, leaving nine choices, while the last place can take all ten.
    EXPECT_EQ(firsts.size(), 9u);
    EXPECT_EQ(lasts.size(), 10u);
    // 3000 draws from 4536 secrets: well over a thousand distinct ones.
    EXPECT_GT(answers.size(), 1500u);
}
