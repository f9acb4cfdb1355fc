#pragma once
// Whether a control is out of the player's reach behind a modal box, and
// whether the keyboard reaches it. A mouse or a
// keyboard cannot reach a window while a box modal to it is open; requests that
// come from elsewhere (a screen reader's actions, its text edits, its focus
// requests) are refused on the same terms.

class QWidget;

namespace ui {

// True while a modal box is open and the widget lies in another window than the
// box (or a window opened from the box). False for a null widget.
bool blockedByModal(const QWidget *widget);

// True while the widget has the keyboard focus and keys reach it: no popup (a
// menu, a context menu) of another widget holds the keyboard. While a menu is
// open the toolkit still names the control under it the focus widget, and gives
// it the focus again as the menu bar moves from one menu to the next; screen
// readers are told the control is focused only when this holds. False for a
// null widget.
bool hasKeyboardFocus(const QWidget *widget);

} // namespace ui
