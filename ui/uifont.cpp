#include "uifont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace ui {

namespace {

// 新細明體 and PMingLiU carry narrow, proportional Latin letters, digits and
// spaces; the history rows and their column header are laid out with spaces and
// need them to fit 161 pixels. The free Ming fonts' Latin halves are wider (AR PL
// UMing's is monospaced), so where the first two are missing a Times-metric serif
// draws the Latin text and a Ming font the Chinese: AR PL UMing, or whichever of
// the other Ming fonts that cover Traditional Chinese the machine has. The
// package depends on one font of each kind, offering these same families as
// alternatives (debian/control).
const QStringList kFamilies = {
    QStringLiteral("新細明體"),
    QStringLiteral("PMingLiU"),
    QStringLiteral("Liberation Serif"),
    QStringLiteral("Nimbus Roman"),
    QStringLiteral("Times New Roman"),
    QStringLiteral("AR PL UMing TW"),
    QStringLiteral("Noto Serif CJK TC"),
    QStringLiteral("TW-Sung"),
    QStringLiteral("cwTeXMing"),
    QStringLiteral("AR PL Mingti2L Big5"),
};

// The families of the list that this machine has, in the same order. A family
// the machine lacks draws nothing, but asking for it costs the font matcher a
// search for substitutes in every font built, so it is left out once, here.
QStringList installedFamilies()
{
    // The font database's own list: asking for each family by name would send
    // every missing one through the same search.
    const QStringList machine = QFontDatabase::families();
    QStringList installed;
    for (const QString &family : kFamilies)
        if (machine.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    return installed.isEmpty() ? kFamilies : installed;
}

} // namespace

QStringList mingFamilies()
{
    return kFamilies;
}

QFont mingFont(qreal pointSize, bool bold, bool italic)
{
    static const QStringList families = installedFamilies();
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}

std::pair<qreal, qreal> inkSpan(const QFont &font, qreal dpr, const QString &text)
{
    static QHash<QString, std::pair<qreal, qreal>> measured;
    const QString key = font.key() + QLatin1Char('/') + QString::number(dpr) + QLatin1Char('/') + text;
    if (auto it = measured.constFind(key); it != measured.cend())
        return *it;

    const QFontMetricsF metrics(font);
    // Room for ink reaching past the advance on either side.
    const qreal pad = metrics.height();
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * pad, metrics.height());
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {0, metrics.horizontalAdvance(text)};
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(pad, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
    }
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Ink an eye sees, not the faintest edge of antialiasing.
            if (qAlpha(image.pixel(x, y)) > 96) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    const std::pair<qreal, qreal> span = first < 0
        ? std::pair<qreal, qreal>(0, metrics.horizontalAdvance(text))
        : std::pair<qreal, qreal>(first / dpr - pad, (last + 1) / dpr - pad);
    measured.insert(key, span);
    return span;
}

} // namespace ui
