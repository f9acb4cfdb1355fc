#include "menufocus.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace ui::menufocus {

namespace {

// The handler the events went to before holding (none in the program: then
// the toolkit hands them to the platform's bridge), and whether holding.
QAccessible::UpdateHandler g_before = nullptr;
bool g_holding = false;

// Every event passes here while holding: the ones kept back stop; the others
// go on as if nothing stood in between. (Handed on through the toolkit once
// more, a table-model event is given to its table's modelChange() a second
// time; the program's two tables, the board and the log, only drop the
// objects of rows that are gone, which a second time finds none of. Nothing
// else changes tables while a menu is open.)
void filter(QAccessibleEvent *event)
{
    if (keptBack(event))
        return;
    QAccessible::installUpdateHandler(g_before);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&filter);
}

} // namespace

bool keptBack(const QAccessibleEvent *event)
{
    if (!event || event->type() != QAccessible::Focus)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(event->object());
    const QWidget *popup = QApplication::activePopupWidget();
    return widget && popup && widget != popup && !popup->isAncestorOf(widget);
}

void hold()
{
    if (g_holding)
        return;
    g_holding = true;
    g_before = QAccessible::installUpdateHandler(&filter);
}

void release()
{
    if (!g_holding)
        return;
    g_holding = false;
    QAccessible::installUpdateHandler(g_before);
    g_before = nullptr;
}

} // namespace ui::menufocus
