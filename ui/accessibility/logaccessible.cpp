// The message log as screen readers get it: a list of one item per line, each
// named by the line in its plain spoken form, answering every request checked.

#include "accessibility/interfaces.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/accessibleleaf.h"
#include "accessibility/nocell.h"
#include "accessibility/spoken.h"
#include "logview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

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

namespace ui {

void installLogAccessible()
{
    installAccessible<LogView, LogAccessible>();
}

} // namespace ui

int LogView::accessibleLinesKept() const
{
    auto *iface = dynamic_cast<LogAccessible *>(
        QAccessible::queryAccessibleInterface(const_cast<LogView *>(this)));
    return iface ? iface->linesKept() : 0;
}
