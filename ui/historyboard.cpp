#include "historyboard.h"

#include "accessibility/interfaces.h"
#include "game.h"
#include "modal.h"
#include "texts.h"
#include "uifont.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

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
        const auto [inkLeft, inkRight] = ui::inkSpan(font(), devicePixelRatioF(), value);
        left = std::min(left, pen + inkLeft);
        right = std::max(right, pen + inkRight);
    }
    return contentsRect().left() + (left + right) / 2;
}

BoardHeader *HistoryBoard::header() const
{
    QWidget *parent = parentWidget();
    return parent ? parent->findChild<BoardHeader *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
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
