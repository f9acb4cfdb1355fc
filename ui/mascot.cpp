#include "mascot.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace ui {

QString windowIconPath()
{
    return QStringLiteral(":/icons/stare1.ico");
}

QString picturePath(game::Picture picture, qreal devicePixelRatio)
{
    // From 150 % on, the 160 x 160 drawing is sharper than the 80 x 80 one blown
    // up. It carries Qt's "@2x" name, from which the reader sets a device pixel
    // ratio of 2, so either picture covers 80 x 80 logical pixels.
    const QString scale = devicePixelRatio >= 1.5 ? QStringLiteral("@2x") : QString();
    switch (picture) {
    case game::Picture::Fool01:
        return QStringLiteral(":/stare2/Fool01%1.gif").arg(scale);
    case game::Picture::FoolHit:
        return QStringLiteral(":/stare2/FoolHit%1.gif").arg(scale);
    default:
        return QStringLiteral(":/stare2/Fool02_%1%2.gif")
            .arg(static_cast<int>(picture) - static_cast<int>(game::Picture::Fool02_0))
            .arg(scale);
    }
}

QString mascotDescription(game::Picture picture)
{
    switch (picture) {
    case game::Picture::Fool01:
        return QStringLiteral("草地上一個空的地洞");
    case game::Picture::Fool02_6:
        return QStringLiteral("地鼠從洞裡探出整個頭來,一雙螺旋眼,露出兩顆門牙");
    case game::Picture::FoolHit:
        return QStringLiteral("地鼠被打昏了,頭上冒著漩渦,腫了一個包,流著汗,吐出舌頭");
    default:
        return QStringLiteral("地鼠正從洞裡爬出來");
    }
}

void loadImageDecoders()
{
    // A reader that has found its decoder keeps it loaded for the next one.
    for (const QString &path : {windowIconPath(), picturePath(game::Picture::Fool01)})
        QImageReader(path).canRead();
}

void showMascot(QLabel *image, game::Picture picture)
{
    const QPixmap pixmap(picturePath(picture, image->devicePixelRatio()));
    image->setPixmap(pixmap);
    if (!pixmap.isNull())
        image->resize(pixmap.deviceIndependentSize().toSize());
    // Qt tells readers of every description set, changed or not; the animation
    // sets a picture every 300 ms.
    const QString description = mascotDescription(picture);
    if (image->accessibleDescription() != description)
        image->setAccessibleDescription(description);
}

} // namespace ui
