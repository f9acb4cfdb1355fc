#pragma once
// What a table's accessible interface hands out for a place that holds no cell.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace ui {

// Qt's AT-SPI bridge (6.4) takes the cell that cellAt() returns for
// GetRowExtentAt, GetColumnExtentAt, IsSelected and GetRowColumnExtentsAtIndex
// and calls into it without checking it for null, whatever row and column the
// client sent. So "no cell" has to be an object: one that lies nowhere, spans
// nothing, is never selected and has no row or column. It is never handed out
// as a child. Given a table widget, it names that table as its parent and its
// table; given none, it has neither.
class NoCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    explicit NoCell(QWidget *table = nullptr) : m_table(table) {}

    bool isValid() const override { return false; }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_table ? QAccessible::queryAccessibleInterface(m_table.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QWidget> m_table;
};

} // namespace ui
