// The history board as screen readers get it: a table of its printed rows,
// each cell the value shown there in its plain spoken form, and the caption
// over it as the table's column headers.

#include "accessibility/interfaces.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibleleaf.h"
#include "accessibility/nocell.h"
#include "accessibility/spoken.h"
#include "historyboard.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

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
        return m_board && m_row >= 0 && m_row < m_board->rowCount() && HistoryBoard::validColumn(m_column);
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
        if (row < 0 || row >= rowCount() || !HistoryBoard::validColumn(column))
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
    bool isValid() const override { return m_header && HistoryBoard::validColumn(m_column); }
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
        if (!HistoryBoard::validColumn(index))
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

} // namespace

namespace ui {

void installBoardAccessible()
{
    installAccessible<HistoryBoard, BoardAccessible>();
}

void installBoardHeaderAccessible()
{
    installAccessible<BoardHeader, HeaderAccessible>();
}

} // namespace ui
