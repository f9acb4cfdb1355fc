#pragma once
// Screen coordinates as accessibility clients on X11 use them: the X server's
// pixels, the device pixels of the screen. The toolkit places its widgets in
// device-independent pixels, which at a scale factor of 2 (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS, an Xft.dpi of 192) are half as many: a magnifier
// given the toolkit's rectangles looks at the wrong quarter of the screen.
// Qt's AT-SPI bridge (6.4 to 6.8) hands out the toolkit's rectangles as they
// are; the bus guard (busguard.h) answers with these instead.

#include <QPoint>
#include <QRect>

class QWindow;

namespace ui::devicepixels {

// False where a client's screen coordinates are not the screen's pixels: on
// Wayland a window has no position known to the program, and the compositor
// works in its own logical pixels. Everything below then changes nothing.
bool apply();

// A rectangle in the toolkit's screen coordinates, in the device pixels of the
// screen it is shown on (the window's, else the one holding its top-left
// corner, else the primary screen). A null rectangle stays null.
QRect toDevice(const QRect &rect, const QWindow *window);

// A point in device pixels, in the toolkit's screen coordinates, on the screen
// whose device pixels hold it (else the window's, else the primary screen).
// Any point an int holds is accepted.
QPoint fromDevice(const QPoint &point, const QWindow *window);

} // namespace ui::devicepixels
