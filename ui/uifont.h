#pragma once
// Fonts of the windows: 新細明體 first, then Ming-style fonts that can show
// Traditional Chinese where it is missing; and where a text's ink lies.

#include <QFont>
#include <QStringList>

#include <utility>

namespace ui {

// The families the windows ask for, in order of preference.
QStringList mingFamilies();

// A font of the families above that this machine has, in the same order.
QFont mingFont(qreal pointSize, bool bold = false, bool italic = false);

// How far left and right of the pen a text's ink reaches when drawn in the
// font at the device pixel ratio. Measured on the text drawn: font metrics
// only estimate the ink of a slanted, emboldened or substituted glyph, and an
// italic word's ink leans right of its advance.
std::pair<qreal, qreal> inkSpan(const QFont &font, qreal dpr, const QString &text);

} // namespace ui
