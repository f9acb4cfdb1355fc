#pragma once
// Reading a control's text for a screen reader: the pieces of text between two
// offsets and at, before and after an offset, by character, word, sentence, line
// or the whole text. Offsets come from outside the program as any int, so every
// function here accepts any value without overflowing, and answers with a piece
// of the text it was given, or with nothing.
//
// Qt's own QAccessibleTextInterface::textAtOffset never returns for a word or a
// sentence asked at the very end of a text (the place of a caret after the last
// digit), nor for a word asked at offset 0 of a text that starts with a space or
// a sign. The functions below answer the same as Qt wherever Qt answers, and
// answer those questions too.

#include <QAccessible>
#include <QString>

namespace ui::accessibletext {

// The text from start up to end, with both offsets kept inside the text; empty
// when end is not after start.
QString slice(const QString &text, int start, int end);

// The offset kept inside 0 .. text length.
int clampOffset(int offset, const QString &text);

// The piece of the given kind at, before or after the offset, as
// QAccessibleTextInterface describes them: *start and *end are set to where the
// piece lies in the text, or both to -1 when there is no such piece (an offset
// outside the text, nothing before the first piece or after the last one, an
// unknown boundary type). Offset -1 stands for the end of the text and -2 for
// the caret, which is given as caret.
QString textAtOffset(const QString &text, int offset, int caret,
                     QAccessible::TextBoundaryType boundary, int *start, int *end);
QString textBeforeOffset(const QString &text, int offset, int caret,
                         QAccessible::TextBoundaryType boundary, int *start, int *end);
QString textAfterOffset(const QString &text, int offset, int caret,
                        QAccessible::TextBoundaryType boundary, int *start, int *end);

} // namespace ui::accessibletext
