#include "historyboard.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibleleaf.h"
#include "accessibility/nocell.h"
#include "accessibility/spoken.h"
#include "game.h"
#include "modal.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWindow>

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

bool validColumn(int column)
{
    return column >= 0 && column < HistoryBoard::kColumns;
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

QRect toScreen(const QWidget *widget, const QRect &rect)
{
    return rect.isEmpty() ? QRect() : QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessibleInterface *noCellOf(const HistoryBoard *board);

// A table in which nothing is ever selected and nothing can be: the board's
// rows are the game's record, and neither the board nor its cells offer a
// selection. It has no caption or summary object (the caption above the board
// is the column headers).
class UnselectableTable : public QAccessibleTableInterface {
public:
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
};

// The table a cell answers Table requests with: one of no rows and no
// columns, as a cell holds no table. Qt's AT-SPI bridge (6.4 and 6.8) takes
// Table requests on anything that has a table or a table-cell interface and
// then calls the table interface, which a bare cell would not have.
class CellTable final : public UnselectableTable {
public:
    explicit CellTable(HistoryBoard *board) : m_board(board) {}

    QAccessibleInterface *cellAt(int, int) const override { return noCellOf(m_board); }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return 0; }
    int rowCount() const override { return 0; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    QPointer<HistoryBoard> m_board;
};

// One cell of the board: the value a printed row shows in one column. A reader
// gets it in the plain form the announcements use, so a guess is read digit by
// digit ("1 2 3 4"), as "0156" already was, not as a number of thousands.
class BoardCell final : public ui::AccessibleLeaf, public QAccessibleTableCellInterface {
public:
    BoardCell(HistoryBoard *board, int row, int column)
        : m_board(board), m_row(row), m_column(column), m_table(board)
    {
    }

    HistoryBoard *board() const { return m_board; }
    int row() const { return m_row; }
    int column() const { return m_column; }

    QWidget *owner() const override { return m_board; }
    bool isValid() const override
    {
        return m_board && m_row >= 0 && m_row < m_board->rowCount() && validColumn(m_column);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return ui::spokenLine(m_board->rowFields(m_row).at(m_column));
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        return toScreen(m_board, m_board->cellRect(m_row, m_column));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.focusable = true;
        const bool shown = isValid() && m_board->isVisible() && m_board->isRowShown(m_row);
        s.invisible = !shown;
        s.focused = shown && ui::hasKeyboardFocus(m_board) && m_board->currentRow() == m_row
            && m_board->currentColumn() == m_column;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(&m_table);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (!isValid())
            return {};
        QAccessibleInterface *header =
            QAccessible::queryAccessibleInterface(m_board->header());
        QAccessibleInterface *word = header ? header->child(m_column) : nullptr;
        if (!word)
            return {};
        return {word};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? m_column : -1; }
    int rowIndex() const override { return isValid() ? m_row : -1; }
    int columnExtent() const override { return isValid() ? 1 : 0; }
    int rowExtent() const override { return isValid() ? 1 : 0; }
    QAccessibleInterface *table() const override { return isValid() ? parent() : nullptr; }

private:
    QPointer<HistoryBoard> m_board;
    int m_row;
    int m_column;
    CellTable m_table;
};

// The board itself: a table whose children are its cells, row by row, so that
// child index = row × 4 + column, as Qt's AT-SPI bridge computes it for
// GetRowColumnExtentsAtIndex. The column headers are the caption's words.
class BoardAccessible final : public QAccessibleWidget, public UnselectableTable {
public:
    explicit BoardAccessible(HistoryBoard *board) : QAccessibleWidget(board, QAccessible::Table) {}

    ~BoardAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        if (m_noCell)
            QAccessible::deleteAccessibleInterface(m_noCell);
    }

    HistoryBoard *board() const { return static_cast<HistoryBoard *>(widget()); }

    // The interface of a printed cell, made once and kept until its row is cleared.
    QAccessibleInterface *cell(int row, int column) const
    {
        const int index = childIndex(row, column);
        auto it = m_cells.constFind(index);
        if (it == m_cells.cend())
            it = m_cells.insert(index, QAccessible::registerAccessibleInterface(
                                           new BoardCell(board(), row, column)));
        return QAccessible::accessibleInterface(*it);
    }

    QAccessibleInterface *noCell() const
    {
        if (!m_noCell)
            m_noCell = QAccessible::registerAccessibleInterface(new ui::NoCell);
        return QAccessible::accessibleInterface(m_noCell);
    }

    static int childIndex(int row, int column) { return row * HistoryBoard::kColumns + column; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = ui::hasKeyboardFocus(board());
        return s;
    }

    // The board's rows are capped so that this product fits in an int.
    int childCount() const override { return rowCount() * HistoryBoard::kColumns; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / HistoryBoard::kColumns, index % HistoryBoard::kColumns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *c = dynamic_cast<const BoardCell *>(child);
        if (!c || c->board() != board() || !c->isValid())
            return -1;
        return childIndex(c->row(), c->column());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Only the rows within the board's edges can be under a point.
        for (int row = 0; row < rowCount(); ++row) {
            if (!board()->isRowShown(row))
                break;
            for (int column = 0; column < HistoryBoard::kColumns; ++column) {
                if (toScreen(board(), board()->cellRect(row, column)).contains(x, y))
                    return cell(row, column);
            }
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const HistoryBoard *b = board();
        if (ui::hasKeyboardFocus(b) && b->currentRow() >= 0)
            return cell(b->currentRow(), b->currentColumn());
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || !validColumn(column))
            return noCell();
        return cell(row, column);
    }
    QString columnDescription(int column) const override
    {
        return HistoryBoard::columnHeaders().value(column);
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return HistoryBoard::kColumns; }
    int rowCount() const override { return board()->rowCount(); }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Removed rows take their cells with them: a row printed later is a new
        // object for a reader, not the old one with other values.
        int first = 0;
        switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            first = std::max(event->firstRow(), 0);
            break;
        case QAccessibleTableModelChangeEvent::ModelReset:
            break;
        default:
            return;
        }
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (it.key() / HistoryBoard::kColumns >= first) {
                QAccessible::deleteAccessibleInterface(*it);
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    mutable QHash<int, QAccessible::Id> m_cells;
    mutable QAccessible::Id m_noCell = 0;
};

QAccessibleInterface *noCellOf(const HistoryBoard *board)
{
    auto *table = dynamic_cast<BoardAccessible *>(
        QAccessible::queryAccessibleInterface(const_cast<HistoryBoard *>(board)));
    return table ? table->noCell() : nullptr;
}

// A word of the caption: the column header of one board column, where the
// caption draws it.
class HeaderWord final : public ui::AccessibleLeaf {
public:
    HeaderWord(BoardHeader *header, int column) : m_header(header), m_column(column) {}

    BoardHeader *header() const { return m_header; }
    int column() const { return m_column; }

    QWidget *owner() const override { return m_header; }
    bool isValid() const override { return m_header && validColumn(m_column); }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return HistoryBoard::columnHeaders().value(m_column);
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        return toScreen(m_header, m_header->wordRect(m_column).toAlignedRect());
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !m_header || !m_header->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType) override { return nullptr; }

private:
    QPointer<BoardHeader> m_header;
    int m_column;
};

// The caption: a static text whose name is its text, with its four words as
// children.
class HeaderAccessible final : public QAccessibleWidget {
public:
    explicit HeaderAccessible(BoardHeader *header)
        : QAccessibleWidget(header, QAccessible::StaticText)
    {
    }

    ~HeaderAccessible() override
    {
        for (QAccessible::Id id : m_words) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    BoardHeader *header() const { return static_cast<BoardHeader *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return header()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    int childCount() const override { return HistoryBoard::kColumns; }
    QAccessibleInterface *child(int index) const override
    {
        if (!validColumn(index))
            return nullptr;
        QAccessible::Id &id = m_words[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new HeaderWord(header(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *word = dynamic_cast<const HeaderWord *>(child);
        if (!word || word->header() != header() || !word->isValid())
            return -1;
        return word->column();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int column = 0; column < HistoryBoard::kColumns; ++column) {
            QAccessibleInterface *word = child(column);
            if (word->rect().contains(x, y))
                return word;
        }
        return nullptr;
    }

private:
    mutable QAccessible::Id m_words[HistoryBoard::kColumns] = {};
};

// The sibling of the given class in the same parent widget.
template <typename T> T *sibling(const QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    return parent ? parent->findChild<T *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

HistoryBoard::HistoryBoard(QWidget *parent) : PrintArea(parent)
{
    ui::installAccessible<HistoryBoard, BoardAccessible>();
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
    ui::installAccessible<BoardHeader, HeaderAccessible>();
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
    if (!validColumn(column))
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
