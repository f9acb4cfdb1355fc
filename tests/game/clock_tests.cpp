/*
 * Checks Timer1's tick: each tick adds one second, carries into minutes and hours, and repaints
 * the clock panel as one cleared-then-printed line with no leading zeros. It also checks that
 * presses during a game neither stop nor reset the clock, and that New Game stops it and starts it
 * again from zero.
 */
#include "gamefixture.h"

#include <limits>

namespace {

// One tick case: the time before the tick, the time expected after it, and the text the panel
// should then show after its tab.
struct TickCase {
    const char *name;
    std::int16_t h, m, s;
    std::int16_t h2, m2, s2;
    const char *shown;
};

// Makes gtest print each case by its name field.
void PrintTo(const TickCase &c, std::ostream *os) { *os << c.name; }

class ClockTick : public GameFixture, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ClockTick, AdvancesOneSecondAndRedrawsThePanel)
{
    const TickCase &c = GetParam();
    auto &st = game.state();
    st.Hours = c.h;
    st.Minutes = c.m;
    st.Seconds = c.s;

    game.Timer1_Timer();

    EXPECT_EQ(st.Hours, c.h2);
    EXPECT_EQ(st.Minutes, c.m2);
    EXPECT_EQ(st.Seconds, c.s2);
    const std::vector<std::string> ops = {"clearPicture3",
                                          "printPicture3(\t" + std::string(c.shown) + ")"};
    EXPECT_EQ(window.ops, ops);
    EXPECT_EQ(window.picture3, std::vector<std::string>{"\t" + std::string(c.shown)});
}

// In HoursStopAtTheTop the hours are already 32767, the largest int16 value, and they stay there
// while minutes and seconds still wrap to zero.
INSTANTIATE_TEST_SUITE_P(
    Carries, ClockTick,
    ::testing::Values(
        TickCase{"FirstTick", 0, 0, 0, 0, 0, 1, "0:0:1"},
        TickCase{"NoLeadingZeros", 0, 0, 4, 0, 0, 5, "0:0:5"},
        TickCase{"SecondsCarry", 0, 0, 59, 0, 1, 0, "0:1:0"},
        TickCase{"MinutesCarry", 0, 59, 59, 1, 0, 0, "1:0:0"},
        TickCase{"HoursGoPastSixty", 59, 59, 59, 60, 0, 0, "60:0:0"},
        TickCase{"Middle", 0, 12, 4, 0, 12, 5, "0:12:5"},
        TickCase{"HoursStopAtTheTop", 32767, 59, 59, 32767, 0, 0, "32767:0:0"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GameFixture, AnHourOfTicksNeverShowsSixtySecondsOrMinutes)
{
    for (int i = 1; i <= 3600; ++i) {
        game.Timer1_Timer();
        const auto &st = game.state();
        ASSERT_LE(st.Seconds, 59);
        ASSERT_LE(st.Minutes, 59);
        if (i == 60) {
            EXPECT_EQ(window.picture3.back(), "\t0:1:0");
        }
    }
    EXPECT_EQ(window.picture3, std::vector<std::string>{"\t1:0:0"});
}

TEST_F(GameFixture, PressesDuringAGameNeitherResetNorPauseTheClock)
{
    startGame("1234");
    press("5678");
    game.Timer1_Timer();
    game.Timer1_Timer();
    // The rejected two-digit entry leaves Timer1 running, so the three ticks show 0:0:3.
    press("12");   // rejected, but the clock keeps running
    press("5679");
    game.Timer1_Timer();

    EXPECT_TRUE(window.timer1);
    EXPECT_EQ(window.picture3.back(), "\t0:0:3");
    // startGame cleared ops, so no setTimer1(off) may come from any of the presses.
    for (const auto &op : window.ops)
        EXPECT_NE(op, "setTimer1(off)");

    // New Game stops it, blanks the panel and starts from nothing at the next press.
    startGame("1234");
    EXPECT_FALSE(window.timer1);
    EXPECT_TRUE(window.picture3.empty());
    EXPECT_EQ(game.state().Seconds, 0);
    // The entry "5" is rejected, yet the press still switches Timer1 on, and the first tick counts
    // from zero to 0:0:1.
    press("5");
    EXPECT_TRUE(window.timer1);
    game.Timer1_Timer();
    EXPECT_EQ(window.picture3.back(), "\t0:0:1");
}

} // namespace
