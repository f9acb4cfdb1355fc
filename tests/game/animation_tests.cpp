/*
 * Drives the mascot animation through the fixture's fake window and checks which pictures Timer2
 * shows, where a run stops, and which frame the next run starts from. Each run is read off with
 * runAnimation, which ticks until the game switches Timer2 off.
 */
#include "gamefixture.h"

namespace {

using Frames = std::vector<std::string>;

// The first run starts at frame 0, and every run leaves FrameNo at 1, so later runs begin at
// Fool02(1) and are one tick shorter.
const Frames kFirstRun = {"Fool02(0)", "Fool02(1)", "Fool02(2)", "Fool02(3)",
                          "Fool02(4)", "Fool02(5)", "Fool02(6)", "Fool01"};
const Frames kLaterRun = {"Fool02(1)", "Fool02(2)", "Fool02(3)", "Fool02(4)",
                          "Fool02(5)", "Fool02(6)", "Fool01"};

class Animation : public GameFixture {};

TEST_F(Animation, FirstRunHasEightTicksAndLaterRunsSeven)
{
    press("1234"); // no game yet: still animates
    ASSERT_TRUE(window.timer2);
    EXPECT_EQ(runAnimation(), kFirstRun);
    EXPECT_FALSE(window.timer2);
    EXPECT_EQ(game.state().FrameNo, 1);

    startGame("1234");
    press("5678");
    EXPECT_EQ(runAnimation(), kLaterRun);
    EXPECT_EQ(game.state().FrameNo, 1);
}

TEST_F(Animation, SecondPressDuringARunNeitherRestartsNorSkips)
{
    startGame("1234");
    press("5678");
    game.Timer2_Timer();
    game.Timer2_Timer();
    // After two ticks FrameNo is 2, and this press while Timer2 is on keeps that frame, so the run
    // goes on at Fool02(2).
    press("5679");

    Frames rest = runAnimation();
    EXPECT_EQ(rest, (Frames{"Fool02(2)", "Fool02(3)", "Fool02(4)", "Fool02(5)", "Fool02(6)",
                            "Fool01"}));
}

TEST_F(Animation, AGameEndingMidRunLeavesItsPictureAndTheNextRunResumes)
{
    startGame("1234");
    press("5678");
    for (int i = 0; i < 4; ++i)
        game.Timer2_Timer();
    ASSERT_EQ(game.state().FrameNo, 4);

    // Winning switches Timer2 off, shows Fool02(6) and keeps FrameNo at 4, so the warning press
    // after the game resumes the run at Fool02(4).
    press("1234"); // win: the animation stops where it stood
    EXPECT_FALSE(window.timer2);
    EXPECT_EQ(window.image1, game::Fool02(6));
    EXPECT_EQ(game.state().FrameNo, 4);

    press("1234"); // no game: animates again from the stored frame
    EXPECT_EQ(runAnimation(), (Frames{"Fool02(4)", "Fool02(5)", "Fool02(6)", "Fool01"}));
}

TEST_F(Animation, NewGameDuringARunShowsTheIdlePictureAndTheRunGoesOn)
{
    startGame("1234");
    press("5678");
    game.Timer2_Timer();
    game.Timer2_Timer();

    // New Game puts the idle picture up but leaves Timer2 on and FrameNo at 2.
    startGame("4321");
    EXPECT_EQ(window.image1, game::Picture::Fool01);
    EXPECT_TRUE(window.timer2);
    EXPECT_EQ(game.state().FrameNo, 2);

    EXPECT_EQ(runAnimation(), (Frames{"Fool02(2)", "Fool02(3)", "Fool02(4)", "Fool02(5)",
                                      "Fool02(6)", "Fool01"}));
}

TEST_F(Animation, LossPictureStaysUntilTheNextPress)
{
    startGame("1234");
    for (const char *g : {"5678", "1243", "4321", "2134", "1324",
                          "1432", "2143", "3412", "4123", "1235"})
        press(g);
    // The tenth wrong guess ends the game with FoolHit and Timer2 off, so no tick replaces that
    // picture.
    EXPECT_EQ(window.image1, game::Picture::FoolHit);
    EXPECT_FALSE(window.timer2);
}

} // namespace
