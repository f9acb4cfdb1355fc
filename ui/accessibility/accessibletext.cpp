#include "accessibletext.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <optional>

namespace ui::accessibletext {

namespace {

int lengthOf(const QString &text)
{
    return int(std::min<qsizetype>(text.size(), std::numeric_limits<int>::max()));
}

// The offset a request means, inside 0 .. length, or nothing for an offset
// outside the text.
std::optional<int> resolve(int offset, int caret, int length)
{
    if (offset == -1)
        return length;
    if (offset == -2)
        return std::clamp(caret, 0, length);
    if (offset < 0 || offset > length)
        return std::nullopt;
    return offset;
}

// The piece from start to end, or nothing when it is empty.
QString piece(const QString &text, int start, int end, int *startOut, int *endOut)
{
    if (start < 0 || end <= start) {
        *startOut = *endOut = -1;
        return QString();
    }
    *startOut = start;
    *endOut = end;
    return text.mid(start, end - start);
}

// The piece from start to end, kept when it is empty: the answer at the end of
// a text, where the last piece ends.
QString pieceOrPlace(const QString &text, int start, int end, int *startOut, int *endOut)
{
    *startOut = start;
    *endOut = end;
    return text.mid(start, end - start);
}

std::optional<QTextBoundaryFinder::BoundaryType> finderType(QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return QTextBoundaryFinder::Grapheme;
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return std::nullopt;
    }
}

bool isLines(QAccessible::TextBoundaryType boundary)
{
    return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary;
}

// The places where one piece meets the next, in order: 0, and every place up to
// the end that the finder marks as the start or the end of an item. The end of
// the text is the end of the last piece all the same, but a piece that ends
// there with no mark (after a closing sign) is found only going forward, as in
// Qt's own methods.
QList<int> pieceBounds(const QString &text, QTextBoundaryFinder::BoundaryType type)
{
    const int length = lengthOf(text);
    QList<int> bounds{0};
    QTextBoundaryFinder finder(type, text);
    // The finder moves forward at every step and answers -1 once past the end;
    // the loop stops on anything else as well, after at most length steps.
    for (int step = 0; step < length; ++step) {
        const qsizetype at = finder.toNextBoundary();
        if (at <= bounds.last() || at > length)
            break;
        if (finder.boundaryReasons()
            & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
            bounds.append(int(at));
    }
    return bounds;
}

// A line ends after its line feed, or at the end of the text.
int lineStart(const QString &text, int offset)
{
    return offset > 0 ? int(text.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1 : 0;
}

int lineEnd(const QString &text, int offset)
{
    const int length = lengthOf(text);
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), std::min(offset, length - 1));
    return feed < 0 ? length : int(feed) + 1;
}

} // namespace

QString slice(const QString &text, int start, int end)
{
    const int length = lengthOf(text);
    const int from = std::clamp(start, 0, length);
    const int to = std::clamp(end, 0, length);
    return to > from ? text.mid(from, to - from) : QString();
}

int clampOffset(int offset, const QString &text)
{
    return std::clamp(offset, 0, lengthOf(text));
}

QString textAtOffset(const QString &text, int offset, int caret,
                     QAccessible::TextBoundaryType boundary, int *start, int *end)
{
    *start = *end = -1;
    const int length = lengthOf(text);
    const std::optional<int> at = resolve(offset, caret, length);
    if (!at || length == 0)
        return QString();

    if (isLines(boundary))
        return pieceOrPlace(text, lineStart(text, *at), lineEnd(text, *at), start, end);
    if (boundary == QAccessible::NoBoundary)
        return pieceOrPlace(text, 0, length, start, end);
    const std::optional<QTextBoundaryFinder::BoundaryType> type = finderType(boundary);
    if (!type)
        return QString();
    // No character stands at the end of the text.
    if (*at == length && boundary == QAccessible::CharBoundary)
        return QString();

    // The piece that begins at the last bound up to the offset and ends at the
    // next bound or the end of the text; at a bound at the very end, the empty
    // piece there.
    const QList<int> bounds = pieceBounds(text, *type);
    const auto next = std::upper_bound(bounds.cbegin(), bounds.cend(), *at);
    const int from = *std::prev(next);
    const int to = next == bounds.cend() ? length : *next;
    return pieceOrPlace(text, from, to, start, end);
}

QString textBeforeOffset(const QString &text, int offset, int caret,
                         QAccessible::TextBoundaryType boundary, int *start, int *end)
{
    *start = *end = -1;
    const int length = lengthOf(text);
    const std::optional<int> at = resolve(offset, caret, length);
    if (!at || *at == 0 || length == 0)
        return QString();

    if (isLines(boundary)) {
        // The line that ends with the last line feed before the offset.
        const qsizetype feed = text.lastIndexOf(QLatin1Char('\n'), *at - 1);
        if (feed < 0)
            return QString();
        return piece(text, lineStart(text, int(feed)), int(feed) + 1, start, end);
    }
    const std::optional<QTextBoundaryFinder::BoundaryType> type = finderType(boundary);
    if (!type)
        return QString();

    // The piece that ends at the last bound up to the offset.
    const QList<int> bounds = pieceBounds(text, *type);
    const auto upTo = std::prev(std::upper_bound(bounds.cbegin(), bounds.cend(), *at));
    if (upTo == bounds.cbegin())
        return QString();
    return piece(text, *std::prev(upTo), *upTo, start, end);
}

QString textAfterOffset(const QString &text, int offset, int caret,
                        QAccessible::TextBoundaryType boundary, int *start, int *end)
{
    *start = *end = -1;
    const int length = lengthOf(text);
    const std::optional<int> at = resolve(offset, caret, length);
    if (!at || *at >= length)
        return QString();

    if (isLines(boundary)) {
        // The line after the line feed that ends the offset's line.
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), *at);
        if (feed < 0 || feed + 1 >= length)
            return QString();
        return piece(text, int(feed) + 1, lineEnd(text, int(feed) + 1), start, end);
    }
    const std::optional<QTextBoundaryFinder::BoundaryType> type = finderType(boundary);
    if (!type)
        return QString();

    // The piece that begins at the first bound past the offset, if that is not
    // the end of the text.
    const QList<int> bounds = pieceBounds(text, *type);
    const auto from = std::upper_bound(bounds.cbegin(), bounds.cend(), *at);
    if (from == bounds.cend())
        return QString();
    const auto to = std::next(from);
    return piece(text, *from, to == bounds.cend() ? length : *to, start, end);
}

} // namespace ui::accessibletext
