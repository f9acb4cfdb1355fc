#pragma once
// The colours the windows paint themselves, as red, green and blue from 0 to 255.
// Everything else keeps the toolkit's colours: the history board, the log, the
// entry box, the buttons, the menus, the splash's frame and the logo's box. The
// mascot's and the logo's colours are in their pictures (assets/).

#include <QColor>

namespace ui::colours {

// The main window.
inline const QColor kWindow(255, 192, 128);     // the light orange behind the controls
inline const QColor kCaption(255, 128, 0);      // behind the captions Label1 and Label3
inline const QColor kClockBackground(0, 0, 0);  // the clock panel Picture3
inline const QColor kClockText(192, 0, 0);

// The splash window.
inline const QColor kSplashMargin(255, 0, 0);   // the red margin around Frame1

} // namespace ui::colours
