#pragma once
// A stand-in for the window, beside the shared ones for the generator and the
// clock (fakeplatform.h). The fake window records every operation in order, as one
// readable line each, and keeps the state a real window would show, so a test can
// check either.

#include "fakeplatform.h"
#include "game.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_fakes {

struct Message {
    std::string text;
    std::string title;
    game::MessageStyle style;
};

class FakeWindow final : public game::GameWindow {
public:
    void AppendLog(const std::string &line) override
    {
        record("AppendLog(" + line + ")");
        log.push_back(line);
        selectedLog = static_cast<int>(log.size()) - 1;
    }
    void clearPicture1() override
    {
        record("clearPicture1");
        picture1.clear();
    }
    void printPicture1(const game::BoardRow &row) override
    {
        const std::string line = game::text::printed(row);
        record("printPicture1(" + line + ")");
        picture1.push_back(line);
    }
    void clearPicture3() override
    {
        record("clearPicture3");
        picture3.clear();
    }
    void printPicture3(const game::ClockLine &clock) override
    {
        const std::string line = game::text::printed(clock);
        record("printPicture3(" + line + ")");
        picture3.push_back(line);
    }
    void setImage1(game::Picture picture) override
    {
        record("setImage1(" + std::string(game::pictureName(picture)) + ")");
        image1 = picture;
    }
    void setTimer1(bool on) override
    {
        record(on ? "setTimer1(on)" : "setTimer1(off)");
        timer1 = on;
    }
    void setTimer2(bool on) override
    {
        record(on ? "setTimer2(on)" : "setTimer2(off)");
        timer2 = on;
    }
    std::string text1() const override
    {
        record("text1");
        return entry;
    }
    void clearText1() override
    {
        record("clearText1");
        entry.clear();
    }
    void showMessage(const std::string &text, const std::string &title,
                     game::MessageStyle style) override
    {
        record("showMessage(" + title + ")");
        messages.push_back({text, title, style});
        if (onMessage)
            onMessage();
    }

    void record(std::string op) const { ops.push_back(std::move(op)); }

    // Reading the entry is an operation too, so even const calls are recorded.
    mutable std::vector<std::string> ops;
    std::vector<std::string> log;
    int selectedLog = -1;
    std::vector<std::string> picture1;
    std::vector<std::string> picture3;
    std::optional<game::Picture> image1;
    bool timer1 = false;
    bool timer2 = false;
    std::string entry;
    std::vector<Message> messages;
    // Runs while a message box is "open", to look at the game at that moment.
    std::function<void()> onMessage;
};

} // namespace testing_fakes
