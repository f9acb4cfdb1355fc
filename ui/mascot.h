#pragma once
// The main window's pictures as the program loads them: the mascot in Image1,
// at the screen's scale and with what a screen reader hears it shows, and the
// window icon. Which mascot pictures there are is listed in game/pictures.h.

#include "pictures.h"

#include <QString>

class QLabel;

namespace ui {

// Resource path of the window icon (32 x 32 and 16 x 16).
QString windowIconPath();

// Resource path of a mascot picture: the 80 x 80 GIF, or from a device pixel
// ratio of 1.5 on its 160 x 160 "@2x" counterpart.
QString picturePath(game::Picture picture, qreal devicePixelRatio = 1.0);

// What a screen reader says the mascot shows.
QString mascotDescription(game::Picture picture);

// Loads the decoders of the window icon and of the mascot pictures, so that
// creating the main window later does not wait for them.
void loadImageDecoders();

// Shows the picture in the mascot area at the area's scale, sized to it, and
// describes it to screen readers.
void showMascot(QLabel *image, game::Picture picture);

} // namespace ui
