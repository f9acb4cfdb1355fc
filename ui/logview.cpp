/*
 * Displays an append-only log in which every line has the same height, so a line's place follows
 * from its row multiplied by m_rowHeight. LogModel keeps the lines in a QStringList and signals
 * each append as a one-row insert at the end. LogView skips QListView's per-item layout.
 * doItemsLayout measures the row height from the first line and the width from every line.
 * rowsInserted measures only the new rows unless they are the first. The vertical scroll bar
 * counts lines and the horizontal one counts pixels; offsets and rectangles convert lines to
 * pixels in 64 bits and saturate through clampToInt.
 */
#include "logview.h"

#include "accessibility/interfaces.h"
#include "modal.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>
#include <limits>

namespace {

// Saturates instead of wrapping: 100,000,000 rows of 30 pixels give 3,000,000,000, which becomes
// 2,147,483,647.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

void LogModel::append(const QString &line)
{
    // The new row equals the old count, so rowsInserted receives start == end == that count.
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects indexes of other models and rows out of range; any role but DisplayRole
    // yields an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return m_lines.at(index.row());
}

Qt::ItemFlags LogModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

LogView::LogView(QWidget *parent)
    : QListView(parent), m_model(new LogModel(this)), m_notices(this)
{
    ui::installLogAccessible();
    setModel(m_model);
    setSelectionMode(SingleSelection);
    setUniformItemSizes(true);
}

LogView::~LogView() = default;

void LogView::addLine(const QString &line)
{
    m_model->append(line);
}

void LogView::appendLine(const QString &line, bool told)
{
    m_model->append(line);
    // The line just appended is always the last row.
    const QModelIndex last = m_model->index(m_model->rowCount() - 1);
    // The flag is true only while setCurrentIndex runs, so code that runs within that call reads
    // the caller's `told`; it is false again before scrolling.
    m_appendingTold = told;
    setCurrentIndex(last);
    m_appendingTold = false;
    // With EnsureVisible, the view scrolls only when the new line lies below the viewport, and the
    // line then ends up at the bottom.
    scrollTo(last);
}

int LogView::count() const
{
    return m_model->rowCount();
}

QString LogView::line(int row) const
{
    // An out-of-range row gives an invalid index, and so an empty string.
    return m_model->index(row).data().toString();
}

int LogView::currentRow() const
{
    return currentIndex().row();
}

bool LogView::selectLine(int row)
{
    // A line is selected by a screen reader as by a click: not while a box
    // keeps the log out of reach.
    if (row < 0 || row >= count() || !selectionModel() || ui::blockedByModal(this))
        return false;
    // ClearAndSelect on the selection model replaces the selection but leaves the current index
    // untouched.
    selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    return true;
}

int LogView::lineWidth(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = m_model->index(row);
    // The delegate's hint includes its padding and the view's font, so the widths agree with what
    // paintEvent draws.
    return itemDelegateForIndex(index)->sizeHint(option, index).width();
}

void LogView::doItemsLayout()
{
    // Runs when the model, the font or the style changes, never for an append.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The font height applies only while the log is empty; otherwise the first line's hint sets
    // the height of every row.
    m_rowHeight = fontMetrics().height();
    if (m_model->rowCount() > 0) {
        const QModelIndex first = m_model->index(0);
        m_rowHeight = itemDelegateForIndex(first)->sizeHint(option, first).height();
    }
    // A floor of 1 keeps every division by m_rowHeight defined, in indexAt, rowsPerPage,
    // setSelection, paintEvent and resizeEvent.
    m_rowHeight = std::max(1, m_rowHeight);
    m_contentsWidth = 0;
    // Measures every line, at a cost that grows with the log; appends avoid this path.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_contentsWidth = std::max(m_contentsWidth, lineWidth(row));
    // Calls QAbstractItemView's version, not QListView's, so QListView's own item layout never
    // runs.
    QAbstractItemView::doItemsLayout();
}

void LogView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // Bypasses QListView::rowsInserted as well, so QListView keeps no per-item geometry.
    QAbstractItemView::rowsInserted(parent, start, end);
    // Lines are only appended, so start is 0 only when the log was empty, and the full layout then
    // measures just the new rows.
    if (start == 0) {
        // The first line sets the height of every line.
        doItemsLayout();
        return;
    }
    // The width only grows, and an append measures only its own lines, whatever the log's length.
    for (int row = start; row <= end; ++row)
        m_contentsWidth = std::max(m_contentsWidth, lineWidth(row));
    updateGeometries();
    // Repaints only the band of the new rows.
    viewport()->update(rowsRect(start, end));
}

void LogView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The log never loses a line; should a model ever do so, lay out afresh.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The layout runs later, from the event loop, after the rows are gone, so it measures what
    // remains.
    scheduleDelayedItemsLayout();
}

void LogView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                          const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // Changed text can change a line's width or the row height.
    scheduleDelayedItemsLayout();
}

QRect LogView::rowsRect(int first, int last) const
{
    // The band is at least as wide as the viewport, so a selected short line is highlighted across
    // the whole view.
    const int width = std::max(m_contentsWidth, viewport()->width());
    const qint64 top = qint64(first) * m_rowHeight - verticalOffset();
    const qint64 height = (qint64(last) - first + 1) * m_rowHeight;
    // Scrolling right moves every band left by the horizontal offset.
    return QRect(-horizontalOffset(), clampToInt(top), width, clampToInt(height));
}

QRect LogView::visualRect(const QModelIndex &index) const
{
    // Invalid indexes, indexes of other models and rows past the end get an empty rectangle.
    if (!index.isValid() || index.model() != m_model || index.row() >= m_model->rowCount())
        return {};
    return rowsRect(index.row(), index.row());
}

int LogView::rowsPerPage() const
{
    // Partly visible rows are dropped: a 95-pixel viewport with 20-pixel rows holds 4.
    return std::max(1, viewport()->height() / m_rowHeight);
}

// A bar value of 1,000 lines with 18-pixel rows gives an offset of 18,000 pixels.
int LogView::verticalOffset() const
{
    // The vertical scroll bar counts lines, as the toolkit's list does.
    return clampToInt(qint64(verticalScrollBar()->value()) * m_rowHeight);
}

int LogView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

void LogView::scrollContentsBy(int dx, int dy)
{
    // dy is a change in the bar value, counted in lines, so it is turned into pixels; dx is
    // mirrored in right-to-left layouts.
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy * m_rowHeight);
}

void LogView::updateGeometries()
{
    const int rows = m_model->rowCount();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // An empty log or a zero-sized widget has nothing to scroll.
    if (rows == 0 || geometry().isEmpty()) {
        vertical->setRange(0, 0);
        horizontal->setRange(0, 0);
    } else {
        const int page = rowsPerPage();
        vertical->setSingleStep(1);
        vertical->setPageStep(page);
        // The top line goes no further than rows − page: with 100 rows and a page of 10, the range
        // is 0 to 90, so the last line can sit at the bottom.
        vertical->setRange(0, std::max(0, rows - page));
        horizontal->setSingleStep(std::max(1, lineWidth(0)));
        horizontal->setPageStep(viewport()->width());
        // The horizontal range covers only the part of the widest line that reaches past the
        // viewport.
        horizontal->setRange(0, std::max(0, m_contentsWidth - viewport()->width()));
    }
    QAbstractItemView::updateGeometries();
}

void LogView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    // EnsureVisible scrolls only when the line sticks out, and then by the least amount, to the
    // top or the bottom edge.
    if (hint == EnsureVisible) {
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    const int row = index.row();
    const int page = rowsPerPage();
    int top = row;
    // For row 50 with a page of 10, the top becomes 41 at the bottom and 45 at the centre;
    // QScrollBar clamps a negative value to 0.
    if (hint == PositionAtBottom)
        top = row - page + 1;
    else if (hint == PositionAtCenter)
        top = row - page / 2;
    verticalScrollBar()->setValue(top);
}

QModelIndex LogView::indexAt(const QPoint &point) const
{
    // Integer division truncates toward zero, so without this check y = −5 would map to row 0.
    if (point.y() < 0)
        return {};
    // In 64 bits: the point may be anywhere an int reaches (a screen reader
    // asks for any point it likes).
    const qint64 row = (qint64(point.y()) + verticalOffset()) / m_rowHeight;
    if (row >= m_model->rowCount())
        return {};
    const QModelIndex index = m_model->index(int(row));
    // Rejects points to the right of the line band.
    if (index.isValid() && visualRect(index).contains(point))
        return index;
    return {};
}

bool LogView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

QModelIndex LogView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current line, every key moves to the first line.
    if (!current.isValid())
        return m_model->index(0);
    const int row = current.row();
    // A page moves by the lines that fit, less the one that stays in sight.
    const int pageStep = std::max(1, (viewport()->height() - 1) / m_rowHeight);
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return m_model->index(std::max(0, row - 1));
    case MoveDown:
    case MoveNext:
        return m_model->index(std::min(rows - 1, row + 1));
    case MovePageUp:
        return m_model->index(std::max(0, row - pageStep));
    case MovePageDown:
        return m_model->index(std::min(rows - 1, row + pageStep));
    case MoveHome:
        return m_model->index(0);
    case MoveEnd:
        return m_model->index(rows - 1);
    case MoveLeft:
    case MoveRight:
        // Lines form one column, so sideways moves keep the current line.
        break;
    }
    return current;
}

void LogView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    QItemSelection selection;
    const QRect band = rect.normalized();
    const int rows = m_model->rowCount();
    // The band is moved from viewport to content pixels, divided into rows and clamped to the
    // existing rows.
    const int first = clampToInt(std::max<qint64>(0, (qint64(band.top()) + verticalOffset()) / m_rowHeight));
    const int last = clampToInt(std::min<qint64>(rows - 1, (qint64(band.bottom()) + verticalOffset()) / m_rowHeight));
    // first > last when the band lies below the last line or the log is empty; the selection then
    // stays empty, and with a Clear flag the old one is cleared.
    const QRect lines = first <= last ? rowsRect(first, last) : QRect();
    if (lines.intersects(band)) {
        // A press selects one line: the one under it.
        const int top = band.height() == 1 ? last : first;
        selection.select(m_model->index(top), m_model->index(last));
    }
    selectionModel()->select(selection, command);
}

QRegion LogView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.model() != m_model)
            continue;
        // Each range is clipped to the viewport, so a selection far off screen adds no region.
        region += rowsRect(range.top(), range.bottom()).intersected(area);
    }
    return region;
}

QSize LogView::viewportSizeHint() const
{
    return QSize(m_contentsWidth, m_model->rowCount() * m_rowHeight);
}

void LogView::resizeEvent(QResizeEvent *event)
{
    // The lines keep their places at any size; only the scroll bars change. A
    // scroll bar that appears shrinks the viewport after a line was scrolled into
    // view: the current line stays in sight.
    const int current = currentRow();
    const int top = verticalScrollBar()->value();
    // Whether the current line was visible is judged at the old height, before the base resize
    // changes the scroll bars.
    const int oldPage = std::max(1, event->oldSize().height() / m_rowHeight);
    const bool currentWasShown = current >= top && current < top + oldPage;
    QAbstractItemView::resizeEvent(event);
    if (currentWasShown)
        scrollTo(currentIndex());
}

void LogView::paintEvent(QPaintEvent *event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());

    const int rows = m_model->rowCount();
    const QRect dirty = event->rect();
    // For an empty log, last is −1 and nothing is painted.
    const int first = std::max(0, (dirty.top() + verticalOffset()) / m_rowHeight);
    const int last = std::min(rows - 1, (dirty.bottom() + verticalOffset()) / m_rowHeight);

    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // The base state is restored for each row, so the selected and focus flags of one row do not
    // carry over to the next.
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QItemSelectionModel *selections = selectionModel();

    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled)
            option.palette.setCurrentColorGroup(QPalette::Normal);
        if (focus && current == index)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
