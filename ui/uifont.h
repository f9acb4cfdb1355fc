#pragma once
// Fonts of the windows: 新細明體 first, then Ming-style fonts that can show
// Traditional Chinese where it is missing.

#include <QFont>
#include <QStringList>

namespace ui {

// The families the windows ask for, in order of preference.
QStringList mingFamilies();

// A font of the families above that this machine has, in the same order.
QFont mingFont(qreal pointSize, bool bold = false, bool italic = false);

} // namespace ui
