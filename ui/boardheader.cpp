/*
 * Draws the history board's caption one word at a time, each word over the board column it names,
 * while the label's text stays the whole caption. wordOrigin() picks each word's pen position:
 * from the sibling board's column centres when board() finds one, otherwise from the word's place
 * in the caption text. paintEvent() and wordRect() both take their positions from it, so the drawn
 * words and the reported rectangles agree.
 */
#include "boardheader.h"

#include "accessibility/interfaces.h"
#include "historyboard.h"
#include "uifont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Start and end of each blank-separated word of the caption.
QList<std::pair<int, int>> wordSpans(const QString &text)
{
    // At most kColumns spans, each a start and an end one past the word; blanks at the end stop
    // the loop. For example, " ab  cd" gives {1,3} and {5,7}.
    QList<std::pair<int, int>> spans;
    int i = 0;
    while (spans.size() < HistoryBoard::kColumns) {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        if (i == text.size())
            break;
        const int start = i;
        while (i < text.size() && !text.at(i).isSpace())
            ++i;
        spans.append({start, i});
    }
    return spans;
}

} // namespace

BoardHeader::BoardHeader(const QFont &font, const QColor &background, QWidget *parent)
    : QLabel(HistoryBoard::headerText(), parent)
{
    ui::installBoardHeaderAccessible();
    setFont(font);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setFocusPolicy(Qt::NoFocus);
}

HistoryBoard *BoardHeader::board() const
{
    QWidget *parent = parentWidget();
    // Only a direct child of the same parent counts; a caption without a parent has no board.
    return parent ? parent->findChild<HistoryBoard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QPointF BoardHeader::wordOrigin(int column) const
{
    const QString word = HistoryBoard::columnHeaders().value(column);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const HistoryBoard *named = board();
    if (!named) {
        // Alone, the caption draws its words where its text puts them.
        const auto spans = wordSpans(text());
        // A column with no word in the caption is drawn from the start of the text.
        const int start = column < spans.size() ? spans[column].first : 0;
        return QPointF(area.left() + QFontMetricsF(font()).horizontalAdvance(text().left(start)),
                       area.top());
    }
    // The middle of the word's ink over the middle of the column, but no ink
    // cut off at the left edge.
    const qreal centre = named->x() + named->columnCentre(column) - x();
    const auto [inkLeft, inkRight] = ui::inkSpan(font(), devicePixelRatioF(), word);
    // With the column centre at 30 and ink from 1 to 21, left is 30 - 11 = 19. With the centre at
    // 5, left would be -6; the max with area.left() - 1 makes the ink start at the area's left
    // edge instead.
    const qreal left = std::max(centre - (inkLeft + inkRight) / 2, area.left() - inkLeft);
    return QPointF(left, area.top());
}

QRectF BoardHeader::wordRect(int column) const
{
    if (!HistoryBoard::validColumn(column))
        return QRectF();
    const QFontMetricsF metrics(font());
    const QString word = HistoryBoard::columnHeaders().at(column);
    // The width is the word's advance, not its ink; the height is the font's line height.
    return QRectF(wordOrigin(column), QSizeF(metrics.horizontalAdvance(word), metrics.height()));
}

void BoardHeader::paintEvent(QPaintEvent *)
{
    // As QLabel draws its plain text, one word at a time.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextForceLeftToRight;
    const QRect area = contentsRect();
    const QStringList words = HistoryBoard::columnHeaders();
    for (int column = 0; column < HistoryBoard::kColumns; ++column) {
        const QPointF origin = wordOrigin(column);
        // The style draws from whole pixels; the painter takes the fraction.
        const QPoint whole(int(std::floor(origin.x())), int(std::floor(origin.y())));
        painter.save();
        painter.translate(origin - QPointF(whole));
        // The right edge is never left of the box's start, so a word placed past the area still
        // gets a box that is not inverted.
        const QRect box(whole, QPoint(std::max(area.right(), whole.x()), area.bottom()));
        style()->drawItemText(&painter, box, flags, option.palette, isEnabled(), words[column],
                              foregroundRole());
        painter.restore();
    }
}
