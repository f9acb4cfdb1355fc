#pragma once
// Fonts of the windows: 新細明體 first, then Ming-style fonts that can show
// Traditional Chinese where it is missing.

#include <QFont>

namespace ui {

QFont mingFont(qreal pointSize, bool bold = false, bool italic = false);

} // namespace ui
