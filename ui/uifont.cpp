#include "uifont.h"

#include <QStringList>

namespace ui {

QFont mingFont(qreal pointSize, bool bold, bool italic)
{
    QFont font;
    // 新細明體 and PMingLiU carry narrow, proportional Latin letters, digits and
    // spaces; the history rows and their column header are laid out with spaces
    // and need them to fit 161 pixels. AR PL UMing's Latin half is monospaced
    // and wider, so where the first two are missing a Times-metric serif draws
    // the Latin text and AR PL UMing the Chinese.
    font.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
                      QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"),
                      QStringLiteral("Times New Roman"), QStringLiteral("AR PL UMing TW")});
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

} // namespace ui
