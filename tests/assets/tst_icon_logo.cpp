// The window icon and the splash logo as the program embeds them.

#include <QtTest>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace {

const QString kIcon = QStringLiteral(":/icons/stare1.ico");
const QString kLogo = QStringLiteral(":/splash/logo.svg");

bool isCyan(QColor c)
{
    return c.alpha() == 255 && c.green() > 150 && c.blue() > 170 && c.red() < 120;
}

bool isGrey(QColor c)
{
    return c.alpha() == 255 && c.value() > 90 && c.hsvSaturation() < 60;
}

QImage renderLogo(QSvgRenderer &renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

} // namespace

class IconLogo : public QObject {
    Q_OBJECT

private slots:
    void iconDirectory();
    void iconImages_data();
    void iconImages();
    void logoSize();
    void logoFillsItsBox();
};

// The file holds a 32x32 and a 16x16 image, each declared as 16 colours.
void IconLogo::iconDirectory()
{
    QFile f(kIcon);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    QVERIFY(d.size() >= 6 + 2 * 16);
    auto u8 = [&](int i) { return int(quint8(d.at(i))); };
    auto u16 = [&](int i) { return u8(i) | (u8(i + 1) << 8); };
    QCOMPARE(u16(0), 0);
    QCOMPARE(u16(2), 1);  // icon, not cursor
    QCOMPARE(u16(4), 2);
    QList<int> sides;
    for (int e = 0; e < 2; ++e) {
        const int at = 6 + 16 * e;
        QCOMPARE(u8(at), u8(at + 1));
        sides << u8(at);
        QCOMPARE(u8(at + 2), 16);     // colours
        QCOMPARE(u16(at + 6), 4);     // bits per pixel
    }
    QCOMPARE(sides, (QList<int>{32, 16}));

    QImageReader reader(kIcon);
    QCOMPARE(reader.imageCount(), 2);
}

void IconLogo::iconImages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("side");
    QTest::newRow("32x32") << 0 << 32;
    QTest::newRow("16x16") << 1 << 16;
}

// Each image decodes at its size with no more than 16 colours (transparency
// aside), has transparent corners, and shows a grey aircraft with some cyan.
void IconLogo::iconImages()
{
    QFETCH(int, index);
    QFETCH(int, side);
    QImageReader reader(kIcon);
    QVERIFY(reader.jumpToImage(index));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(side, side));

    QSet<QRgb> colours;
    int cyan = 0, grey = 0, transparent = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) {
                ++transparent;
                continue;
            }
            colours.insert(c.rgb());
            cyan += isCyan(c);
            grey += isGrey(c);
        }
    QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
    for (QPoint corner : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1),
                          QPoint(side - 1, side - 1)})
        QCOMPARE(image.pixelColor(corner).alpha(), 0);
    QVERIFY(transparent > side * side / 4);
    QVERIFY2(cyan >= side / 8, qPrintable(QStringLiteral("%1 cyan pixels").arg(cyan)));
    QVERIFY2(grey >= side * side / 8, qPrintable(QStringLiteral("%1 grey pixels").arg(grey)));
    QVERIFY(grey > cyan);
}

void IconLogo::logoSize()
{
    QSvgRenderer renderer(kLogo);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.defaultSize(), QSize(125, 52));
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 125, 52));
}

// Rendered at its own size the logo covers its box up to the rounded
// corners, and the game's name comes out as a good deal of dark ink in the
// right-hand part.
void IconLogo::logoFillsItsBox()
{
    QSvgRenderer renderer(kLogo);
    QVERIFY(renderer.isValid());
    const QImage image = renderLogo(renderer, renderer.defaultSize());

    for (QPoint edge : {QPoint(62, 0), QPoint(62, 51), QPoint(0, 26), QPoint(124, 26)})
        QVERIFY2(image.pixelColor(edge).alpha() > 0,
                 qPrintable(QStringLiteral("uncovered at %1,%2").arg(edge.x()).arg(edge.y())));
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += image.pixelColor(x, y).alpha() == 255;
    QVERIFY(opaque > image.width() * image.height() * 95 / 100);

    int ink = 0;
    const QRect name(50, 4, 72, 28);
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x)
            ink += image.pixelColor(x, y).lightness() < 100;
    QVERIFY2(ink > name.width() * name.height() / 10,
             qPrintable(QStringLiteral("%1 dark pixels where the name goes").arg(ink)));
}

QTEST_MAIN(IconLogo)
#include "tst_icon_logo.moc"
