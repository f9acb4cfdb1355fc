#include "printarea.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

PrintArea::PrintArea(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PrintArea::setColors(const QColor &background, const QColor &text)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    setPalette(pal);
}

void PrintArea::clear()
{
    m_lines.clear();
    update();
    linesChanged();
}

void PrintArea::printLine(const QString &line)
{
    m_lines.append(line);
    // Only the new line needs painting: the lines above it stay as they were.
    update(lineRect(int(m_lines.size()) - 1));
    linesChanged();
}

QRect PrintArea::lineRect(int index) const
{
    // The line's band, deep enough for the glyphs of a font whose ascent and
    // descent exceed the distance between lines.
    const QRect area = contentsRect();
    const int top = area.top() + index * lineHeight();
    const int depth = std::max(lineHeight(), fontMetrics().height()) + 1;
    return QRect(area.left(), top, area.width(), depth).intersected(area);
}

int PrintArea::lineHeight() const
{
    // One em, as in a Ming font whose character cell is its em square. A Latin
    // fallback font reports a taller height, which would push the tenth row of
    // the history board past its bottom edge.
    return QFontInfo(font()).pixelSize();
}

qreal PrintArea::tabStop() const
{
    // Four digits wide: the clock's time text stands a little in from the left edge.
    return 4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
}

void PrintArea::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);

    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));

    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabStop());

    const int height = lineHeight();
    int y = area.top();
    for (const QString &line : m_lines) {
        if (y >= area.bottom())
            break;
        painter.drawText(QRectF(area.left(), y, 10000, height), line, option);
        y += height;
    }
}
