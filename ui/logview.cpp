#include "logview.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibleleaf.h"
#include "accessibility/nocell.h"
#include "accessibility/spoken.h"
#include "modal.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

namespace {

int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// A rectangle of the log's viewport on the screen, or an empty one.
QRect viewportToScreen(const LogView *log, const QRect &rect)
{
    if (rect.isEmpty())
        return QRect();
    return QRect(log->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Where an item stands in the log and how many there are, as object attributes
// (ARIA's posinset, counted from 1, and setsize). Orca (48) counts a list's
// items and an item's place among them from these when they are given, and
// otherwise only among the items in view: "2 items" for a log of 7 lines, and
// "6 of 6" for both of the last two lines. The toolkit's own lists give none.
QHash<QString, QString> placeInLog(int row, int count)
{
    QHash<QString, QString> place{{QStringLiteral("setsize"), QString::number(count)}};
    if (row >= 0)
        place.insert(QStringLiteral("posinset"), QString::number(qint64(row) + 1));
    return place;
}
#endif

// One line of the log, as a list item. Lines are only ever added at the end, so
// a line keeps its row for as long as the log lives. Its name is the line in the
// plain form the announcements use ("提示 你得到的答案是 0 A 1 B", a secret
// digit by digit), while the log shows the line as the game wrote it.
class LogLine final : public ui::AccessibleLeaf,
                      public QAccessibleTableCellInterface,
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                      public QAccessibleAttributesInterface,
#endif
                      public QAccessibleActionInterface {
public:
    LogLine(LogView *log, int row) : m_log(log), m_row(row) {}

    LogView *log() const { return m_log.data(); }
    int row() const { return m_row; }

    QWidget *owner() const override { return m_log; }
    bool isValid() const override { return m_log && m_row < m_log->count(); }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        const QString line = m_log->line(m_row);
        const QString spoken = ui::spokenLine(line);
        // A line of decoration alone keeps what it shows rather than read as blank.
        return spoken.isEmpty() ? line : spoken;
    }
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        return viewportToScreen(m_log, m_log->visualRect(index()));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const QRect shown = viewportToScreen(m_log, m_log->viewport()->rect());
        s.invisible = !m_log->isVisible() || !shown.intersects(rect());
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        s.focused = m_log->currentRow() == m_row && m_log->hasKeyboardFocus();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
#endif
        return nullptr;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // QAccessibleAttributesInterface
    QList<QAccessible::Attribute> attributeKeys() const override
    {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom || !isValid())
            return QVariant();
        return QVariant::fromValue(placeInLog(m_row, m_log->count()));
    }
#endif

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        return isValid() && m_log->selectionModel()
            && m_log->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? 0 : -1; }
    int rowIndex() const override { return isValid() ? m_row : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: selecting the line, as a click on it does.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &name) override
    {
        if (name == toggleAction() && isValid())
            m_log->selectLine(m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QModelIndex index() const { return m_log->model()->index(m_row, 0); }

    QPointer<LogView> m_log;
    const int m_row;
};

// The log as a list of one-column rows, as the toolkit's own list presents it
// (screen readers walk its items and treat it as managing its descendants), but
// one whose every answer is checked: rows and points out of range get no line,
// and adding a line costs the same however long the log is.
// From Qt 6.5 on, the toolkit's list also offers its selection through the
// selection interface; so does the log.
class LogAccessible final : public QAccessibleWidget,
                            public QAccessibleTableInterface
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
                          , public QAccessibleSelectionInterface
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                          , public QAccessibleAttributesInterface
#endif
{
public:
    explicit LogAccessible(LogView *log) : QAccessibleWidget(log, QAccessible::List) {}

    ~LogAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(id);
        if (m_noLine)
            QAccessible::deleteAccessibleInterface(m_noLine);
    }

    LogView *log() const { return static_cast<LogView *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Like the toolkit's list, the log itself has no actions.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        if (type == QAccessible::SelectionInterface)
            return static_cast<QAccessibleSelectionInterface *>(this);
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (type == QAccessible::AttributesInterface)
            return static_cast<QAccessibleAttributesInterface *>(this);
#endif
        return nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = log()->hasKeyboardFocus();
        return s;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // QAccessibleAttributesInterface: how many lines the log holds.
    QList<QAccessible::Attribute> attributeKeys() const override
    {
        return {QAccessible::Attribute::Custom};
    }
    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom)
            return QVariant();
        return QVariant::fromValue(placeInLog(-1, log()->count()));
    }
#endif

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return log()->accessibleDescription();
        if (t == QAccessible::Name)
            return log()->accessibleName();
        return QString();
    }

    int childCount() const override { return log()->count(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= log()->count())
            return nullptr;
        return line(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *l = dynamic_cast<const LogLine *>(child);
        if (!l || l->log() != log() || !l->isValid())
            return -1;
        return l->row();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QWidget *viewport = log()->viewport();
        const QPoint origin = viewport->mapToGlobal(QPoint(0, 0));
        // In 64 bits: a point can lie anywhere an int reaches.
        const qint64 localX = qint64(x) - origin.x();
        const qint64 localY = qint64(y) - origin.y();
        if (localX < 0 || localY < 0 || localX >= viewport->width() || localY >= viewport->height())
            return nullptr;
        const QModelIndex index = log()->indexAt(QPoint(int(localX), int(localY)));
        return index.isValid() ? line(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int current = log()->currentRow();
        return current >= 0 && current < log()->count() ? line(current) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (column != 0 || row < 0 || row >= log()->count())
            return noLine();
        return line(row);
    }
    int selectedCellCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int row : selectedRows())
            cells.append(line(row));
        return cells;
    }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return isColumnSelected(0) ? 1 : 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return log()->count(); }
    QList<int> selectedColumns() const override
    {
        return isColumnSelected(0) ? QList<int>{0} : QList<int>{};
    }
    QList<int> selectedRows() const override
    {
        // One line at most is selected.
        QList<int> rows;
        if (const QItemSelectionModel *selection = log()->selectionModel()) {
            for (const QModelIndex &index : selection->selectedIndexes())
                rows.append(index.row());
        }
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        // The one column is wholly selected when the log's one line is.
        return column == 0 && log()->count() == 1 && isRowSelected(0);
    }
    bool isRowSelected(int row) const override
    {
        if (row < 0 || row >= log()->count() || !log()->selectionModel())
            return false;
        return log()->selectionModel()->isSelected(log()->model()->index(row, 0));
    }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= log()->count())
            return false;
        return log()->selectLine(row);
    }
    bool selectColumn(int column) override
    {
        return column == 0 && log()->count() == 1 && selectRow(0);
    }
    // The selected line can only be replaced by another, never taken away (a
    // click cannot either).
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // Lines added after every line a reader has asked for move nothing. Any
        // other change (the log itself only ever appends) drops them all.
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::DataChanged)
            return;
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted) {
            const bool allBefore = std::all_of(m_order.cbegin(), m_order.cend(), [&](int row) {
                return row < event->firstRow();
            });
            if (allBefore)
                return;
        }
        for (QAccessible::Id id : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(id);
        m_lines.clear();
        m_order.clear();
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // QAccessibleSelectionInterface: the same selection, item by item.
    int selectedItemCount() const override { return selectedCellCount(); }
    QList<QAccessibleInterface *> selectedItems() const override { return selectedCells(); }
    bool select(QAccessibleInterface *item) override
    {
        const int row = indexOfChild(item);
        return row >= 0 && selectRow(row);
    }
    bool unselect(QAccessibleInterface *) override { return false; }
    bool selectAll() override { return false; }
    bool clear() override { return false; }
#endif

    // How many line interfaces exist at present (for tests of the cost of a long log).
    int linesKept() const { return int(m_lines.size()); }

private:
    // Line interfaces are made when a reader (or an event about a line) asks for
    // them. The newest ones are kept, so that a reader asking again gets the
    // same object, and one that lists the children and then asks about each
    // finds them there (a few screenfuls' worth); older ones are let go, so that
    // a log read or announced line by line for hours holds no more of them than
    // a new one. A reader asking about a line let go is told there is no such
    // object, and gets a new one for the line by asking the log again. The
    // current line is always kept: it is where a reader's focus rests.
    static constexpr int kKeptLines = 256;

    QAccessibleInterface *line(int row) const
    {
        const auto found = m_lines.constFind(row);
        if (found != m_lines.cend())
            return QAccessible::accessibleInterface(*found);
        auto *iface = new LogLine(log(), row);
        m_lines.insert(row, QAccessible::registerAccessibleInterface(iface));
        m_order.push_back(row);
        const int current = log()->currentRow();
        while (m_order.size() > kKeptLines) {
            const int oldest = m_order.front();
            m_order.pop_front();
            if (oldest == current || oldest == row) {
                m_order.push_back(oldest);
                continue;
            }
            QAccessible::deleteAccessibleInterface(m_lines.take(oldest));
        }
        return iface;
    }

    QAccessibleInterface *noLine() const
    {
        if (!m_noLine)
            m_noLine = QAccessible::registerAccessibleInterface(new ui::NoCell(log()));
        return QAccessible::accessibleInterface(m_noLine);
    }

    mutable QHash<int, QAccessible::Id> m_lines;
    mutable std::deque<int> m_order; // rows of m_lines, oldest first
    mutable QAccessible::Id m_noLine = 0;
};

} // namespace

void LogModel::append(const QString &line)
{
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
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
    ui::installAccessible<LogView, LogAccessible>();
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
    const QModelIndex last = m_model->index(m_model->rowCount() - 1);
    m_appendingTold = told;
    setCurrentIndex(last);
    m_appendingTold = false;
    scrollTo(last);
}

int LogView::count() const
{
    return m_model->rowCount();
}

QString LogView::line(int row) const
{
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
    selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    return true;
}

int LogView::accessibleLinesKept() const
{
    auto *iface = dynamic_cast<LogAccessible *>(
        QAccessible::queryAccessibleInterface(const_cast<LogView *>(this)));
    return iface ? iface->linesKept() : 0;
}

int LogView::lineWidth(int row) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = m_model->index(row);
    return itemDelegateForIndex(index)->sizeHint(option, index).width();
}

void LogView::doItemsLayout()
{
    // Runs when the model, the font or the style changes, never for an append.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_rowHeight = fontMetrics().height();
    if (m_model->rowCount() > 0) {
        const QModelIndex first = m_model->index(0);
        m_rowHeight = itemDelegateForIndex(first)->sizeHint(option, first).height();
    }
    m_rowHeight = std::max(1, m_rowHeight);
    m_contentsWidth = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_contentsWidth = std::max(m_contentsWidth, lineWidth(row));
    QAbstractItemView::doItemsLayout();
}

void LogView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (start == 0) {
        // The first line sets the height of every line.
        doItemsLayout();
        return;
    }
    for (int row = start; row <= end; ++row)
        m_contentsWidth = std::max(m_contentsWidth, lineWidth(row));
    updateGeometries();
    viewport()->update(rowsRect(start, end));
}

void LogView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // The log never loses a line; should a model ever do so, lay out afresh.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

void LogView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                          const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    scheduleDelayedItemsLayout();
}

QRect LogView::rowsRect(int first, int last) const
{
    const int width = std::max(m_contentsWidth, viewport()->width());
    const qint64 top = qint64(first) * m_rowHeight - verticalOffset();
    const qint64 height = (qint64(last) - first + 1) * m_rowHeight;
    return QRect(-horizontalOffset(), clampToInt(top), width, clampToInt(height));
}

QRect LogView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_model || index.row() >= m_model->rowCount())
        return {};
    return rowsRect(index.row(), index.row());
}

int LogView::rowsPerPage() const
{
    return std::max(1, viewport()->height() / m_rowHeight);
}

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
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy * m_rowHeight);
}

void LogView::updateGeometries()
{
    const int rows = m_model->rowCount();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (rows == 0 || geometry().isEmpty()) {
        vertical->setRange(0, 0);
        horizontal->setRange(0, 0);
    } else {
        const int page = rowsPerPage();
        vertical->setSingleStep(1);
        vertical->setPageStep(page);
        vertical->setRange(0, std::max(0, rows - page));
        horizontal->setSingleStep(std::max(1, lineWidth(0)));
        horizontal->setPageStep(viewport()->width());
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
    if (hint == PositionAtBottom)
        top = row - page + 1;
    else if (hint == PositionAtCenter)
        top = row - page / 2;
    verticalScrollBar()->setValue(top);
}

QModelIndex LogView::indexAt(const QPoint &point) const
{
    if (point.y() < 0)
        return {};
    // In 64 bits: the point may be anywhere an int reaches (a screen reader
    // asks for any point it likes).
    const qint64 row = (qint64(point.y()) + verticalOffset()) / m_rowHeight;
    if (row >= m_model->rowCount())
        return {};
    const QModelIndex index = m_model->index(int(row));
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
    const int first = clampToInt(std::max<qint64>(0, (qint64(band.top()) + verticalOffset()) / m_rowHeight));
    const int last = clampToInt(std::min<qint64>(rows - 1, (qint64(band.bottom()) + verticalOffset()) / m_rowHeight));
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
        region += rowsRect(range.top(), range.bottom()).intersected(area);
    }
    return region;
}

void LogView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // The accessible list's items are its rows. Readers present a list's
    // selection only while they are in it (Orca only for the item with the
    // focus), and the accessibility bridge sends every selection event over
    // the bus whether anyone listens or not: two messages for each OK press,
    // which would make a press with accessibility on cost a third more than
    // without. So the log tells of its selection while it has the focus; a
    // reader coming to it later reads the lines' state as it is.
    if (QAccessible::isActive() && hasKeyboardFocus()) {
        const auto announce = [this](const QItemSelection &selection, QAccessible::Event type) {
            if (selection.isEmpty())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(selection.first().top());
            QAccessible::updateAccessibility(&event);
        };
        announce(selected, QAccessible::SelectionAdd);
        announce(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

bool LogView::hasKeyboardFocus() const
{
    return ui::hasKeyboardFocus(this) || ui::hasKeyboardFocus(viewport());
}

void LogView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid()) {
        if (hasKeyboardFocus()) {
            // Not while the focus arrives: the line is named after the log's own
            // focus event (focusInEvent()).
            if (!m_focusArriving)
                tellCurrentLine();
        } else if (!m_appendingTold) {
            // A focus event here would claim the focus for the line while the
            // keyboard stays on another control.
            announce(current.data().toString());
        }
    }
    QAbstractItemView::currentChanged(current, previous);
}

void LogView::focusInEvent(QFocusEvent *event)
{
    // The keyboard makes the first line current if none is (Qt's item views
    // do so); the focus event that names it is raised here, after the log's
    // own, so that a reader ends on the line, whether it was current before
    // or has just become so.
    m_focusArriving = true;
    QListView::focusInEvent(event);
    m_focusArriving = false;
    if (currentIndex().isValid() && QAccessible::isActive())
        QMetaObject::invokeMethod(this, &LogView::tellCurrentLine, Qt::QueuedConnection);
}

void LogView::tellCurrentLine()
{
    const int row = currentRow();
    if (row < 0 || row >= count() || !QAccessible::isActive() || !hasKeyboardFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void LogView::announce(const QString &line)
{
    if (!QAccessible::isActive())
        return;
    m_unannounced.append(line);
    if (!m_announceQueued) {
        m_announceQueued = true;
        QMetaObject::invokeMethod(this, &LogView::announcePending, Qt::QueuedConnection);
    }
}

void LogView::announcePending()
{
    m_announceQueued = false;
    if (m_unannounced.isEmpty() || !QAccessible::isActive())
        return;
    // All lines of one OK press in one announcement: a reader that gets two
    // in a row may speak only the second. What is said is the lines without
    // their decoration; what is shown stays as it is.
    const QString text = ui::spokenLines(std::exchange(m_unannounced, {}));
    m_notices.show(text);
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
    const int first = std::max(0, (dirty.top() + verticalOffset()) / m_rowHeight);
    const int last = std::min(rows - 1, (dirty.bottom() + verticalOffset()) / m_rowHeight);

    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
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
