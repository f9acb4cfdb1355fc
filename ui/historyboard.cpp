#include "historyboard.h"

#include "accessibility/interfaces.h"
#include "game.h"
#include "modal.h"
#include "texts.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Start and end of each blank-separated word of the caption.
QList<std::pair<int, int>> wordSpans(const QString &text)
{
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

// The rows a game can print, one for each count of guesses, with 0 for every
// digit of the guess and of its score.
QList<game::BoardRow> typicalRows()
{
    QList<game::BoardRow> rows;
    for (int count = 1; count <= game::kMaxGuesses; ++count)
        rows.append({game::decimal(count), "0000", "0", "0"});
    return rows;
}

// A row's value in a column, by the column's number.
const std::string &field(const game::BoardRow &row, int column)
{
    const std::array<const std::string *, HistoryBoard::kColumns> fields = {
        &row.count, &row.guess, &row.a, &row.b};
    return *fields.at(column);
}

// How far left and right of the pen a text's ink reaches when drawn in the
// font at the device pixel ratio. Measured on the text drawn: font metrics
// only estimate the ink of a slanted, emboldened or substituted glyph, and an
// italic word's ink leans right of its advance.
std::pair<qreal, qreal> inkSpan(const QFont &font, qreal dpr, const QString &text)
{
    static QHash<QString, std::pair<qreal, qreal>> measured;
    const QString key = font.key() + QLatin1Char('/') + QString::number(dpr) + QLatin1Char('/') + text;
    if (auto it = measured.constFind(key); it != measured.cend())
        return *it;

    const QFontMetricsF metrics(font);
    // Room for ink reaching past the advance on either side.
    const qreal pad = metrics.height();
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * pad, metrics.height());
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {0, metrics.horizontalAdvance(text)};
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(pad, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
    }
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Ink an eye sees, not the faintest edge of antialiasing.
            if (qAlpha(image.pixel(x, y)) > 96) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    const std::pair<qreal, qreal> span = first < 0
        ? std::pair<qreal, qreal>(0, metrics.horizontalAdvance(text))
        : std::pair<qreal, qreal>(first / dpr - pad, (last + 1) / dpr - pad);
    measured.insert(key, span);
    return span;
}

// The sibling of the given class in the same parent widget.
template <typename T> T *sibling(const QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    return parent ? parent->findChild<T *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

HistoryBoard::HistoryBoard(QWidget *parent) : PrintArea(parent)
{
    ui::installBoardAccessible();
}

QString HistoryBoard::headerText()
{
    return QString::fromUtf8(game::text::kBoardCaption);
}

QStringList HistoryBoard::columnHeaders()
{
    return headerText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void HistoryBoard::printRow(const game::BoardRow &row)
{
    std::array<std::size_t, kColumns> starts{};
    const QString text = QString::fromStdString(game::text::printed(row, &starts));
    Row kept;
    for (int column = 0; column < kColumns; ++column) {
        kept.fields.append(QString::fromStdString(field(row, column)));
        // The printed row is ASCII: its byte offsets are its character offsets.
        kept.starts[column] = int(starts[column]);
    }
    m_rows.append(kept);
    printLine(text);
}

QStringList HistoryBoard::rowFields(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QStringList(kColumns, QString());
    return m_rows.at(row).fields;
}

int HistoryBoard::rowCount() const
{
    return int(std::min<qsizetype>(lines().size(), std::numeric_limits<int>::max() / kColumns));
}

QRect HistoryBoard::cellRect(int row, int column) const
{
    if (row < 0 || row >= rowCount() || !validColumn(column))
        return QRect();
    if (!isRowShown(row))
        return QRect();
    const QRect area = contentsRect();
    const QString &line = lines().at(row);
    const Row &values = m_rows.at(row);
    const int start = values.starts[column];
    const int end = start + int(values.fields.at(column).size());
    const QFontMetrics metrics(font());
    const int left = area.left() + metrics.horizontalAdvance(line.left(start));
    const int right = area.left() + metrics.horizontalAdvance(line.left(end));
    return QRect(left, area.top() + row * lineHeight(), right - left, lineHeight())
        .intersected(area);
}

bool HistoryBoard::isRowShown(int row) const
{
    // In 64 bits: a very long board's row times the line height overflows an int.
    return row >= 0 && qint64(row) * lineHeight() < contentsRect().height();
}

qreal HistoryBoard::columnCentre(int column) const
{
    if (!validColumn(column))
        return 0;
    const QFontMetricsF metrics(font());
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const game::BoardRow &typical : typicalRows()) {
        std::array<std::size_t, kColumns> starts{};
        const QString row = QString::fromStdString(game::text::printed(typical, &starts));
        const QString value = QString::fromStdString(field(typical, column));
        const qreal pen = metrics.horizontalAdvance(row.left(int(starts[column])));
        const auto [inkLeft, inkRight] = inkSpan(font(), devicePixelRatioF(), value);
        left = std::min(left, pen + inkLeft);
        right = std::max(right, pen + inkRight);
    }
    return contentsRect().left() + (left + right) / 2;
}

BoardHeader *HistoryBoard::header() const
{
    return sibling<BoardHeader>(this);
}

void HistoryBoard::linesChanged()
{
    // A cleared board forgets its rows' values with their lines.
    if (m_rows.size() > lines().size())
        m_rows.resize(lines().size());
    const int rows = rowCount();
    const int before = std::exchange(m_rowsAnnounced, rows);

    // New rows leave the current cell where it is; a cleared board has none.
    const bool currentGone = m_currentRow >= rows;
    if (currentGone)
        m_currentRow = m_currentColumn = -1;

    if (rows == before || !QAccessible::isActive())
        return;

    const bool added = rows > before;
    const auto type = added ? QAccessibleTableModelChangeEvent::RowsInserted
                            : QAccessibleTableModelChangeEvent::RowsRemoved;
    QAccessibleTableModelChangeEvent change(this, type);
    change.setFirstRow(std::min(rows, before));
    change.setLastRow(std::max(rows, before) - 1);
    change.setFirstColumn(0);
    change.setLastColumn(kColumns - 1);
    QAccessible::updateAccessibility(&change);

    if (!added) {
        // A reader whose focus was on a cell that is gone is put back on the board.
        if (currentGone && ui::hasKeyboardFocus(this)) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        return;
    }

    // Qt's AT-SPI bridge passes no table model change on to the bus; a reader
    // learns of the new row from its cells being added to the table.
    QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(this)->tableInterface();
    for (int row = before; row < rows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QAccessibleEvent created(table->cellAt(row, column), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
        }
    }
}

int HistoryBoard::pageRows() const
{
    return std::max(1, contentsRect().height() / std::max(1, lineHeight()));
}

QRect HistoryBoard::focusFrameRect() const
{
    // A little wider than the value, so the frame does not touch its glyphs.
    const QRect cell = cellRect(m_currentRow, m_currentColumn);
    if (cell.isEmpty())
        return QRect();
    const int margin = std::max(1, fontMetrics().averageCharWidth() / 4);
    return cell.adjusted(-margin, 0, margin, 0).intersected(contentsRect());
}

void HistoryBoard::setCurrentCell(int row, int column)
{
    if (row == m_currentRow && column == m_currentColumn)
        return;
    update(focusFrameRect());
    m_currentRow = row;
    m_currentColumn = column;
    update(focusFrameRect());
    tellCurrentCell();
}

void HistoryBoard::tellCurrentCell()
{
    if (m_currentRow < 0 || !QAccessible::isActive() || !ui::hasKeyboardFocus(this))
        return;
    // As Qt's item views do: the table's focus event names the cell.
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(m_currentRow * kColumns + m_currentColumn);
    QAccessible::updateAccessibility(&focus);
}

void HistoryBoard::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    const int key = event->key();
    if (modifiers != Qt::NoModifier
        && !(control && (key == Qt::Key_Home || key == Qt::Key_End))) {
        PrintArea::keyPressEvent(event);
        return;
    }

    // Without a current cell the keys move from just above the first cell.
    const bool none = m_currentRow < 0;
    const int row = none ? -1 : m_currentRow;
    const int column = none ? 0 : m_currentColumn;
    const int last = rowCount() - 1;
    int toRow = row;
    int toColumn = column;
    switch (key) {
    case Qt::Key_Up:
        toRow = row - 1;
        break;
    case Qt::Key_Down:
        toRow = row + 1;
        break;
    case Qt::Key_PageUp:
        toRow = row - pageRows();
        break;
    case Qt::Key_PageDown:
        toRow = row + pageRows();
        break;
    case Qt::Key_Home:
        toRow = 0;
        toColumn = control ? 0 : column;
        break;
    case Qt::Key_End:
        toRow = last;
        toColumn = control ? kColumns - 1 : column;
        break;
    case Qt::Key_Left:
        toColumn = column - 1;
        break;
    case Qt::Key_Right:
        toColumn = none ? 0 : column + 1;
        break;
    default:
        PrintArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // An empty board has no cell to move to.
    if (last < 0)
        return;
    // The player moves by keyboard: the style shows where the focus is.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    setCurrentCell(std::clamp(toRow, 0, last), std::clamp(toColumn, 0, kColumns - 1));
}

void HistoryBoard::focusInEvent(QFocusEvent *event)
{
    // As Qt's item views do, the keyboard brings the focus to the first cell; a
    // click does not choose a cell.
    if (m_currentRow < 0 && rowCount() > 0 && event->reason() != Qt::MouseFocusReason) {
        m_currentRow = 0;
        m_currentColumn = 0;
    }
    PrintArea::focusInEvent(event);
    // The board's own focus event follows this one, so a reader first hears
    // the table; then the cell it is on, once that event is out. (Qt's item
    // views name their current item only when the focus makes one current.)
    if (m_currentRow >= 0 && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &HistoryBoard::tellCurrentCell, Qt::QueuedConnection);
}

void HistoryBoard::paintEvent(QPaintEvent *event)
{
    PrintArea::paintEvent(event);
    if (!hasFocus() || m_currentRow < 0)
        return;
    const QRect frame = focusFrameRect();
    if (frame.isEmpty())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = frame;
    option.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void HistoryBoard::changeEvent(QEvent *event)
{
    PrintArea::changeEvent(event);
    // The caption's words follow the columns, which follow the font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (BoardHeader *caption = header())
            caption->update();
    }
}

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
    return sibling<HistoryBoard>(this);
}

QPointF BoardHeader::wordOrigin(int column) const
{
    const QString word = HistoryBoard::columnHeaders().value(column);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const HistoryBoard *named = board();
    if (!named) {
        // Alone, the caption draws its words where its text puts them.
        const auto spans = wordSpans(text());
        const int start = column < spans.size() ? spans[column].first : 0;
        return QPointF(area.left() + QFontMetricsF(font()).horizontalAdvance(text().left(start)),
                       area.top());
    }
    // The middle of the word's ink over the middle of the column, but no ink
    // cut off at the left edge.
    const qreal centre = named->x() + named->columnCentre(column) - x();
    const auto [inkLeft, inkRight] = inkSpan(font(), devicePixelRatioF(), word);
    const qreal left = std::max(centre - (inkLeft + inkRight) / 2, area.left() - inkLeft);
    return QPointF(left, area.top());
}

QRectF BoardHeader::wordRect(int column) const
{
    if (!HistoryBoard::validColumn(column))
        return QRectF();
    const QFontMetricsF metrics(font());
    const QString word = HistoryBoard::columnHeaders().at(column);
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
        const QRect box(whole, QPoint(std::max(area.right(), whole.x()), area.bottom()));
        style()->drawItemText(&painter, box, flags, option.palette, isEnabled(), words[column],
                              foregroundRole());
        painter.restore();
    }
}
