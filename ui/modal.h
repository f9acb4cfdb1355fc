#pragma once
// Whether a control is out of the player's reach behind a modal box. A mouse or a
// keyboard cannot reach a window while a box modal to it is open; requests that
// come from elsewhere (a screen reader's actions, its text edits, its focus
// requests) are refused on the same terms.

class QWidget;

namespace ui {

// True while a modal box is open and the widget lies in another window than the
// box (or a window opened from the box). False for a null widget.
bool blockedByModal(const QWidget *widget);

} // namespace ui
