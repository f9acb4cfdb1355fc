#include "modal.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {

// The window the given window was opened from, if any.
const QWidget *openedFrom(const QWidget *window)
{
    const QWidget *parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

} // namespace

bool blockedByModal(const QWidget *widget)
{
    if (!widget)
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    const QWidget *window = widget->window();
    // The box itself and any box opened from it are in reach.
    for (const QWidget *w = window; w; w = openedFrom(w)) {
        if (w == modal)
            return false;
    }
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    // A window-modal box blocks the windows it was opened from, and no other.
    for (const QWidget *w = openedFrom(modal); w; w = openedFrom(w)) {
        if (w == window)
            return true;
    }
    return false;
}

bool hasKeyboardFocus(const QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return false;
    const QWidget *popup = QApplication::activePopupWidget();
    return !popup || popup == widget || popup->isAncestorOf(widget);
}

} // namespace ui
