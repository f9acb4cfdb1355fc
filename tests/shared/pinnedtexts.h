#pragma once
// Every text the player sees or hears, written out word for word: the one
// place where the tests spell the game's words. A text changed on purpose is
// changed here too; every other test takes the texts by their names in
// game/texts.h, and the lines the game composes from the game's own functions.
//
// Each row holds what the game has (a name of texts.h, or a line the game
// composes), what players must see of it, and what a screen reader must be
// given to speak for it. tests/game/pinned_texts_tests.cpp checks the "shown"
// column; tests/ui/tst_speech.cpp the "heard" column, and tst_logaccessible
// that the log gives a reader each line so.

#include "game.h"
#include "pictures.h"

#include <string>
#include <vector>

namespace pinned {

// How a screen reader is given the text.
enum class Heard {
    AsShown,   // the text itself: a caption, a title, a control's name
    Line,      // a log line, spoken as one line
    Paragraph, // a box's text, its lines spoken as one flowing text
};

struct Text {
    const char *name;
    std::string game; // what the game has
    const char *shown;
    Heard how;
    const char *heard; // nullptr when AsShown
};

// A finished game's record, for the end box's text.
inline game::GameState endedAfter(int hours, int minutes, int seconds, int answer)
{
    game::GameState state;
    state.Hours = static_cast<std::int16_t>(hours);
    state.Minutes = static_cast<std::int16_t>(minutes);
    state.Seconds = static_cast<std::int16_t>(seconds);
    state.Answer = static_cast<std::int16_t>(answer);
    return state;
}

inline std::vector<Text> texts()
{
    using namespace game::text;
    using game::Picture;
    const auto described = [](Picture p) { return std::string(game::pictureDescription(p)); };
    return {
        // The log's lines.
        {"first log line", kStartLog, " 警告 : > 請先按新遊戲", Heard::Line, "警告 請先按新遊戲"},
        {"no game", kNoGame, " 警告 : >  請先按新遊戲", Heard::Line, "警告 請先按新遊戲"},
        {"too short", kTooShort, " 警告 : > 你必須輸入四碼才行", Heard::Line,
         "警告 你必須輸入四碼才行"},
        {"repeated digit", kRepeated, " 警告: > 數字不可重覆", Heard::Line, "警告 數字不可重覆"},
        {"hint", hintLine(1, 2), " 提示: > 你得到的答案是  1  A  2  B", Heard::Line,
         "提示 你得到的答案是 1 A 2 B"},
        {"hint of a win", hintLine(4, 0), " 提示: > 你得到的答案是  4  A  0  B", Heard::Line,
         "提示 你得到的答案是 4 A 0 B"},
        {"win line", kWinLog + game::decimal(1365), " 恭喜 : > 你答對了,答案是1365", Heard::Line,
         "恭喜 你答對了,答案是 1 3 6 5"},
        {"taunt", kLossTaunt, " 警告 : > 連這樣都猜不出來,真笨", Heard::Line,
         "警告 連這樣都猜不出來,真笨"},
        {"loss line", kLossLog + game::decimal(9870), " 警告 : > 你答錯了,答案是9870", Heard::Line,
         "警告 你答錯了,答案是 9 8 7 0"},
        // The end-of-game boxes.
        {"win box", endMessage(kWinVerdict, endedAfter(0, 1, 5, 4173)),
         "你答對了,答案是4173\n所花時間共有0時1分5秒", Heard::Paragraph,
         "你答對了,答案是 4 1 7 3 所花時間共有0時1分5秒"},
        {"loss box", endMessage(kLossVerdict, endedAfter(1, 0, 59, 9012)),
         "你答錯了,答案是9012\n所花時間共有1時0分59秒", Heard::Paragraph,
         "你答錯了,答案是 9 0 1 2 所花時間共有1時0分59秒"},
        {"win title", kWinTitle, "輸入正確", Heard::AsShown, nullptr},
        {"loss title", kLossTitle, "輸入錯誤", Heard::AsShown, nullptr},
        // The main window.
        {"title", kTitle, "猜數字遊戲", Heard::AsShown, nullptr},
        {"game menu", kGameMenu, "遊戲", Heard::AsShown, nullptr},
        {"new game", kNewGameItem, "新遊戲", Heard::AsShown, nullptr},
        {"exit", kExitItem, "離開", Heard::AsShown, nullptr},
        {"help menu", kHelpMenu, "說明", Heard::AsShown, nullptr},
        {"about item", kAboutItem, "關於此遊戲", Heard::AsShown, nullptr},
        {"board caption", kBoardCaption, "次數  號碼   A     B", Heard::AsShown, nullptr},
        {"clock caption", kClockCaption, "所用時間", Heard::AsShown, nullptr},
        {"OK", kOk, "確定", Heard::AsShown, nullptr},
        {"about", kAbout,
         "安ㄚ~~感謝你玩這遊戲~~這\r\n是我一時無聊所寫的~~雖然\r\n不是說很好~~但就請你包含\r\n"
         "涵一下了~~\r\n \r\n作者 : 猜數字遊戲開發團隊",
         Heard::Paragraph,
         "安ㄚ 感謝你玩這遊戲 這 是我一時無聊所寫的 雖然 不是說很好 但就請你包含 涵一下了 "
         "作者 猜數字遊戲開發團隊"},
        // The splash window.
        {"version", kVersionLine, "版本  :  1.00 版", Heard::AsShown, nullptr},
        {"copyright", kCopyrightLine, "版權 : 開發團隊", Heard::AsShown, nullptr},
        {"company", kCompanyLine, "出品 : 猜數字遊戲工作室", Heard::AsShown, nullptr},
        {"notice", kNoticeLine, "Copyright (C) 2026 猜數字遊戲開發團隊", Heard::AsShown, nullptr},
        // Heard, not seen.
        {"board name", kBoardName, "猜過的號碼", Heard::AsShown, nullptr},
        {"log name", kLogName, "訊息", Heard::AsShown, nullptr},
        {"entry name", kEntryName, "輸入四個不同的數字", Heard::AsShown, nullptr},
        {"mascot name", kMascotName, "地鼠", Heard::AsShown, nullptr},
        {"new game started", kNewGameStarted, "新遊戲已開始", Heard::AsShown, nullptr},
        {"idle picture", described(Picture::Fool01), "草地上一個空的地洞", Heard::AsShown, nullptr},
        {"rising frame", described(Picture::Fool02_0), "地鼠正從洞裡爬出來", Heard::AsShown, nullptr},
        {"win picture", described(Picture::Fool02_6),
         "地鼠從洞裡探出整個頭來,一雙螺旋眼,露出兩顆門牙", Heard::AsShown, nullptr},
        {"loss picture", described(Picture::FoolHit),
         "地鼠被打昏了,頭上冒著漩渦,腫了一個包,流著汗,吐出舌頭", Heard::AsShown, nullptr},
    };
}

} // namespace pinned
