#pragma once
// The message box the main window shows by default, for the game's end and for
// the About text.

#include "window.h"

#include <QString>

class QWidget;

namespace ui {

// Shows a box modal to the parent's window, with the text, the title, one OK
// button and, for the Information style alone, the information icon; returns
// once it is closed. "\r\n" or "\n" starts a new line. A screen reader hears
// `heard` for the text, by default the text as spoken lines
// (accessibility/spoken.h), and sees the box as a dialog, so that the text is
// on the braille display with it.
void showMessageBox(QWidget *parent, const QString &text, const QString &title,
                    game::MessageStyle style, const QString &heard = QString());

} // namespace ui
