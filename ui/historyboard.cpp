#include "historyboard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

// Start and end of each blank-separated value of a printed row.
QList<std::pair<int, int>> fieldSpans(const QString &row)
{
    QList<std::pair<int, int>> spans;
    int i = 0;
    while (spans.size() < HistoryBoard::kColumns) {
        while (i < row.size() && row.at(i).isSpace())
            ++i;
        if (i == row.size())
            break;
        const int start = i;
        while (i < row.size() && !row.at(i).isSpace())
            ++i;
        spans.append({start, i});
    }
    return spans;
}

QRect toScreen(const QWidget *widget, const QRect &rect)
{
    return rect.isEmpty() ? QRect() : QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

class BoardAccessible;

// One cell of the board; row -1 holds the column headers.
class BoardCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    BoardCell(HistoryBoard *board, int row, int column)
        : m_board(board), m_row(row), m_column(column)
    {
    }

    bool isHeader() const { return m_row < 0; }
    HistoryBoard *board() const { return m_board; }
    int row() const { return m_row; }
    int column() const { return m_column; }

    bool isValid() const override { return m_board && m_row < m_board->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_board ? m_board->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_board.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        if (isHeader())
            return HistoryBoard::columnHeaders().value(m_column);
        return HistoryBoard::rowFields(m_board->lines().at(m_row)).at(m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        // The headers are printed by the caption above the board, not on it.
        if (!isValid() || isHeader())
            return QRect();
        return toScreen(m_board, m_board->cellRect(m_row, m_column));
    }
    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !m_board || !m_board->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<HistoryBoard> m_board;
    int m_row;
    int m_column;
};

// The board itself: a table whose children are the four column headers and
// then the cells, row by row, as Qt's own item views lay them out.
class BoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(HistoryBoard *board) : QAccessibleWidget(board, QAccessible::Table) {}

    ~BoardAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    HistoryBoard *board() const { return static_cast<HistoryBoard *>(widget()); }

    // The interface of a cell, made once and kept until its row is cleared.
    QAccessibleInterface *cell(int row, int column) const
    {
        const int index = childIndex(row, column);
        auto it = m_cells.constFind(index);
        if (it == m_cells.cend())
            it = m_cells.insert(index, QAccessible::registerAccessibleInterface(
                                           new BoardCell(board(), row, column)));
        return QAccessible::accessibleInterface(*it);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return (rowCount() + 1) * HistoryBoard::kColumns; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / HistoryBoard::kColumns - 1, index % HistoryBoard::kColumns);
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
        for (int i = HistoryBoard::kColumns; i < childCount(); ++i) {
            QAccessibleInterface *c = child(i);
            if (c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row, column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        return HistoryBoard::columnHeaders().value(column);
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return HistoryBoard::kColumns; }
    int rowCount() const override { return board()->rowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Removed rows take their cells with them: a row printed later is a new
        // object for a reader, not the old one with other values.
        int first = 0;
        switch (event->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            first = event->firstRow();
            break;
        case QAccessibleTableModelChangeEvent::ModelReset:
            break;
        default:
            return;
        }
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (it.key() >= childIndex(first, 0)) {
                QAccessible::deleteAccessibleInterface(*it);
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    static int childIndex(int row, int column)
    {
        return (row + 1) * HistoryBoard::kColumns + column;
    }

    mutable QHash<int, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface *> BoardCell::columnHeaderCells() const
{
    if (auto *table = dynamic_cast<BoardAccessible *>(parent()))
        return {table->cell(-1, m_column)};
    return {};
}

QAccessibleInterface *boardFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("HistoryBoard") && object && object->isWidgetType())
        return new BoardAccessible(static_cast<HistoryBoard *>(object));
    return nullptr;
}

} // namespace

HistoryBoard::HistoryBoard(QWidget *parent) : PrintArea(parent)
{
    static const bool installed = (QAccessible::installFactory(boardFactory), true);
    Q_UNUSED(installed);
}

QString HistoryBoard::headerText()
{
    return QStringLiteral("次數  號碼   A     B");
}

QStringList HistoryBoard::columnHeaders()
{
    return headerText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList HistoryBoard::rowFields(const QString &row)
{
    QStringList fields;
    for (const auto &[start, end] : fieldSpans(row))
        fields.append(row.mid(start, end - start));
    while (fields.size() < kColumns)
        fields.append(QString());
    return fields;
}

QRect HistoryBoard::cellRect(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return QRect();
    const QString &line = lines().at(row);
    const auto spans = fieldSpans(line);
    if (column >= spans.size())
        return QRect();
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    const int left = area.left() + metrics.horizontalAdvance(line.left(spans[column].first));
    const int right = area.left() + metrics.horizontalAdvance(line.left(spans[column].second));
    return QRect(left, area.top() + row * lineHeight(), right - left, lineHeight())
        .intersected(area);
}

void HistoryBoard::linesChanged()
{
    const int rows = rowCount();
    const int before = std::exchange(m_rowsAnnounced, rows);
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
    if (!added)
        return;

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
