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
    const std::string_view stem = game::pictureFileStem(picture);
    return QStringLiteral(":/stare2/%1%2.gif")
        .arg(QString::fromLatin1(stem.data(), qsizetype(stem.size())), scale);
}

QString mascotDescription(game::Picture picture)
{
    const std::string_view description = game::pictureDescription(picture);
    return QString::fromUtf8(description.data(), qsizetype(description.size()));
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
    // sets a picture at every tick of Timer2.
    const QString description = mascotDescription(picture);
    if (image->accessibleDescription() != description)
        image->setAccessibleDescription(description);
}

} // namespace ui
