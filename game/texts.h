#pragma once
// Every text the player sees, exactly as shown (every space and the ASCII
// punctuation are part of it), and the names a screen reader gives the controls
// that show none. UTF-8 in plain C++, so that the game logic and the windows
// read the same words. Where a text looks like a slip, it is kept as players
// know it, and a comment says so.

namespace game::text {

// ---- The game's log lines and end-of-game boxes ----

// The log's first line, put there by the window. It has one space after the ">"
// where the same warning written by an OK press (kNoGame) has two; players see both.
inline constexpr char kStartLog[] = " 警告 : > 請先按新遊戲";
inline constexpr char kNoGame[] = " 警告 : >  請先按新遊戲";
inline constexpr char kTooShort[] = " 警告 : > 你必須輸入四碼才行";
// The one warning written without a space before its colon, as players know it.
inline constexpr char kRepeated[] = " 警告: > 數字不可重覆";
inline constexpr char kLossTaunt[] = " 警告 : > 連這樣都猜不出來,真笨";
// The answer to a counted guess: kHintLead, A, kHintBetween, B, kHintTail.
inline constexpr char kHintLead[] = " 提示: > 你得到的答案是  ";
inline constexpr char kHintBetween[] = "  A  ";
inline constexpr char kHintTail[] = "  B";
// The lines that end a game, each followed by the secret.
inline constexpr char kWinLog[] = " 恭喜 : > 你答對了,答案是";
inline constexpr char kLossLog[] = " 警告 : > 你答錯了,答案是";
// The end-of-game box: its verdict and the secret, then on a second line the time
// spent, as kTimeLead, hours, kHours, minutes, kMinutes, seconds, kSeconds.
inline constexpr char kWinVerdict[] = "你答對了,答案是";
inline constexpr char kLossVerdict[] = "你答錯了,答案是";
inline constexpr char kTimeLead[] = "所花時間共有";
inline constexpr char kHours[] = "時";
inline constexpr char kMinutes[] = "分";
inline constexpr char kSeconds[] = "秒";
inline constexpr char kWinTitle[] = "輸入正確";
inline constexpr char kLossTitle[] = "輸入錯誤";

// ---- The main window ----

// The title of the main window and of the splash window.
inline constexpr char kTitle[] = "猜數字遊戲";
// The menus, with no '&': they have no access keys.
inline constexpr char kGameMenu[] = "遊戲";
inline constexpr char kNewGameItem[] = "新遊戲";
inline constexpr char kExitItem[] = "離開";
inline constexpr char kHelpMenu[] = "說明";
// The 說明 menu's one item, and the title of the About box it opens.
inline constexpr char kAboutItem[] = "關於此遊戲";
// The caption over the history board: its blanks stand each word over its column.
inline constexpr char kBoardCaption[] = "次數  號碼   A     B";
// The caption beside the clock panel.
inline constexpr char kClockCaption[] = "所用時間";
// The OK button.
inline constexpr char kOk[] = "確定";
// The About box: six lines joined by "\r\n", nothing after the last.
// 包含涵 (for 包涵), split over the third and fourth lines, is as players know it.
inline constexpr char kAbout[] = "安ㄚ~~感謝你玩這遊戲~~這\r\n"
                                 "是我一時無聊所寫的~~雖然\r\n"
                                 "不是說很好~~但就請你包含\r\n"
                                 "涵一下了~~\r\n"
                                 " \r\n" // the fifth line is one blank, not an empty line
                                 "作者 : 猜數字遊戲開發團隊";

// ---- The splash window (its title is kTitle) ----

// Two blanks on each side of the colon, one before 版, as the line always read.
inline constexpr char kVersionLine[] = "版本  :  1.00 版";
inline constexpr char kCopyrightLine[] = "版權 : 開發團隊";
inline constexpr char kCompanyLine[] = "出品 : 猜數字遊戲工作室";
inline constexpr char kNoticeLine[] = "Copyright (C) 2026 猜數字遊戲開發團隊";

// ---- Heard, not seen: the names a screen reader gives controls without a caption ----

// The main window's history board, message log, entry box and mascot. The clock
// panel is named by its caption, kClockCaption, and the splash window by kTitle.
inline constexpr char kBoardName[] = "猜過的號碼";
inline constexpr char kLogName[] = "訊息";
inline constexpr char kEntryName[] = "輸入四個不同的數字";
inline constexpr char kMascotName[] = "地鼠";
// What a screen reader is told when 新遊戲 has started a game: the board and the
// clock are emptied without a word on screen.
inline constexpr char kNewGameStarted[] = "新遊戲已開始";

} // namespace game::text
