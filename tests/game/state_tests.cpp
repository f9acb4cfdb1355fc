/*
 * Tests for the game's state record and its text helpers. Compile-time checks pin the record's
 * field types, its six-slot array and the order of its fields. A game built on fake window, random
 * and clock must start with empty slots, and Form_Load must set each slot to "0" and zero the
 * counters without touching the fakes. Further tests pin the decimal and time formatting, the
 * picture names, and empty results for values outside the picture list.
 */
#include "gamefixture.h"

#include <cstddef>
#include <type_traits>

using game::GameState;

// The record's layout is part of its contract: these fields, these types, this order.
static_assert(std::is_same_v<decltype(GameState::Hours), std::int16_t>);
static_assert(std::is_same_v<decltype(GameState::Minutes), std::int16_t>);
static_assert(std::is_same_v<decltype(GameState::Seconds), std::int16_t>);
static_assert(std::is_same_v<decltype(GameState::Answer), std::int16_t>);
static_assert(std::is_same_v<decltype(GameState::FrameNo), std::int16_t>);
static_assert(std::tuple_size_v<decltype(GameState::Slots)> == 6);
static_assert(offsetof(GameState, Hours) < offsetof(GameState, Minutes));
static_assert(offsetof(GameState, Minutes) < offsetof(GameState, Seconds));
static_assert(offsetof(GameState, Seconds) < offsetof(GameState, Answer));
static_assert(offsetof(GameState, Answer) < offsetof(GameState, Slots));
static_assert(offsetof(GameState, Slots) < offsetof(GameState, FrameNo));

TEST(GameState, CreatedEmptyThenLoadSetsEverySlotToZeroAndTouchesNoWindow)
{
    testing_fakes::FakeWindow window;
    testing_fakes::FakeRandom random;
    testing_fakes::FakeClock clock;
    game::Game game(window, random, clock);

    // Before Form_Load every slot is an empty string, so the "0" values checked below come from
    // Form_Load and not from construction.
    for (const auto &s : game.state().Slots)
        EXPECT_EQ(s, "");

    game.Form_Load();

    const auto &st = game.state();
    for (const auto &s : st.Slots)
        EXPECT_EQ(s, "0");
    EXPECT_EQ(st.Hours, 0);
    EXPECT_EQ(st.Minutes, 0);
    EXPECT_EQ(st.Seconds, 0);
    EXPECT_EQ(st.Answer, 0);
    EXPECT_EQ(st.FrameNo, 0);
    // Form_Load must record no window operation and pass no seed to the generator.
    EXPECT_TRUE(window.ops.empty());
    EXPECT_TRUE(random.seeds.empty());
}

TEST(Text, NumbersArePlainDecimalWithoutPaddingOrSign)
{
    EXPECT_EQ(game::decimal(0), "0");
    EXPECT_EQ(game::decimal(7), "7");
    EXPECT_EQ(game::decimal(10), "10");
    EXPECT_EQ(game::decimal(9876), "9876");

    GameState s;
    s.Hours = 0;
    s.Minutes = 12;
    s.Seconds = 5;
    // The fields are joined with colons and none is padded: 5 becomes "5", not "05".
    EXPECT_EQ(game::timeText(s), "0:12:5");
    s.Hours = 60;
    s.Minutes = 0;
    s.Seconds = 0;
    // Hours are printed as they are, so 60 gives "60" with no cap or wrap.
    EXPECT_EQ(game::timeText(s), "60:0:0");
}

TEST(Pictures, EveryPictureHasItsOwnName)
{
    EXPECT_EQ(game::pictureName(game::Picture::Fool01), "Fool01");
    EXPECT_EQ(game::pictureName(game::Picture::FoolHit), "FoolHit");
    // Each index from 0 to kFool02Count-1 is named with that index in parentheses: Fool02(3) gives
    // "Fool02(3)".
    for (int n = 0; n < game::kFool02Count; ++n)
        EXPECT_EQ(game::pictureName(game::Fool02(n)), "Fool02(" + std::to_string(n) + ")");
}

// A value outside the list, made by a cast gone wrong, names no picture, no
// file and no description, rather than reading past the table.
TEST(Pictures, AValueOutsideTheListIsNoPicture)
{
    // kPictureCount is the first value past the list and 255 lies far beyond it; each check
    // streams the value so a failure shows which one broke.
    for (const int value : {game::kPictureCount, 255}) {
        const auto outside = static_cast<game::Picture>(value);
        EXPECT_EQ(game::pictureName(outside), "") << value;
        EXPECT_EQ(game::pictureFileStem(outside), "") << value;
        EXPECT_EQ(game::pictureDescription(outside), "") << value;
    }
}
