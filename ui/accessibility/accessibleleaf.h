#pragma once
// The common answers of a part of a widget that screen readers see as an
// object of its own: a board cell, a caption word, a log line.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <QWindow>

namespace ui {

// A part has no QObject and no children; its parent is the widget it is part
// of, and it lies in that widget's window. Nobody edits it through
// accessibility. What it is, says and shows is the subclass's.
class AccessibleLeaf : public QAccessibleInterface {
public:
    // The widget this is part of, or null once that is gone.
    virtual QWidget *owner() const = 0;

    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        const QWidget *widget = owner();
        return widget ? widget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(owner());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
};

} // namespace ui
