#pragma once
// While one of the window's menus is open the keyboard is in the menu, yet the
// toolkit still tells screen readers of the focus of the control under it: as
// the menu bar moves from one menu to the next (Right, Left), it hands the
// control the focus back for a moment once the next menu is open (Qt 6.4 and
// 6.8, QMenuBarPrivate::setCurrentAction), and raises a focus event for it.
// Orca 48 takes any focus event from a Qt program for the focus, whatever the
// object's state says, and reads the control before the menu item. Between
// hold() and release() such focus events are kept from readers.

class QAccessibleEvent;

namespace ui::menufocus {

// Keeps back, from now until release(), focus events about a control under an
// open menu. Calls do not nest: one release() ends any number of holds.
void hold();
void release();

// Whether the event is one kept back while holding: a focus event about a
// widget, raised while a popup (a menu) that is neither the widget nor holds
// it has the keyboard.
bool keptBack(const QAccessibleEvent *event);

} // namespace ui::menufocus
