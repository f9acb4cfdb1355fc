#pragma once
// What a screen reader is handed to speak for the game's texts. The texts on
// screen keep their decoration (" 提示: > ", "~~", runs of spaces); read aloud
// with the usual punctuation settings they come out as "colon greater" and
// "tilde tilde", and a secret such as 4173 as a quantity. The spoken forms drop
// the decoration and give four-digit numbers digit by digit; a time such as
// 0:1:40 is said in words.

#include <QString>
#include <QStringList>

namespace ui {

// One line of text as spoken: no leading or trailing blanks, no ">" marks, no
// colon after a label word ("提示:", "警告 :", "作者 :"), a run of "~" or of
// blanks as one blank, and every number of exactly four digits spaced out
// ("答案是1234" -> "答案是 1 2 3 4"). Colons between digits (a time) stay.
QString spokenLine(const QString &line);

// A text of several lines (broken by "\r\n" or "\n", as in a message box): each
// line as spokenLine(), blank ones left out, joined by "\n".
QString spokenLines(const QString &text);

// The lines of one OK press, spoken as one announcement.
QString spokenLines(const QStringList &lines);

// A text whose line breaks only wrap it (the About text): its lines as one
// flowing text, each line as spokenLine(), joined by a blank.
QString spokenParagraph(const QString &text);

// The clock's time as words, the way the end box gives the time spent:
// "0:1:40" -> "0時1分40秒". Anything that is not hours, minutes and seconds
// comes back as spokenLine() has it.
QString spokenTime(const QString &shown);

} // namespace ui
