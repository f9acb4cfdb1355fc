#pragma once
// The message box the main window shows by default, for the game's end and for
// the About text.

#include "window.h"

class QString;
class QWidget;

namespace ui {

// Shows a box modal to the parent's window, with the text, the title, one OK
// button and, for the Information style alone, the information icon; returns
// once it is closed. "\r\n" or "\n" starts a new line. A screen reader hears the
// text as spoken lines (spoken.h).
void showMessageBox(QWidget *parent, const QString &text, const QString &title,
                    game::MessageStyle style);

} // namespace ui
