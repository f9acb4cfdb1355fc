#pragma once
// A game wired to the fakes, loaded as the window would load it.

#include "fakewindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GameFixture : public ::testing::Test {
protected:
    GameFixture() { game.Form_Load(); }

    // Starts a new game whose secret is the given four digits, then forgets the
    // operations that took, so a test sees only what follows.
    void startGame(const std::string &secret)
    {
        random.values = testing_fakes::valuesFor(secret);
        random.used = 0;
        game.NEWGAME_Click();
        ASSERT_EQ(game.state().Answer, std::stoi(secret));
        window.ops.clear();
    }

    // Types the entry and presses OK.
    void press(const std::string &entry)
    {
        window.entry = entry;
        game.Command1_Click();
    }

    const std::string &slot(int i) const { return game.state().Slots[i]; }

    // Ticks the animation until it switches itself off; the pictures it showed.
    std::vector<std::string> runAnimation()
    {
        std::vector<std::string> shown;
        for (int guard = 0; window.timer2 && guard < 20; ++guard) {
            game.Timer2_Timer();
            shown.emplace_back(game::pictureName(*window.image1));
        }
        return shown;
    }

    testing_fakes::FakeWindow window;
    testing_fakes::FakeRandom random;
    testing_fakes::FakeClock clock;
    game::Game game{window, random, clock};
};
