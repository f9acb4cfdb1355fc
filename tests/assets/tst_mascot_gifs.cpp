// The mascot pictures as the program embeds them, each at 80x80 and as
// its 160x160 "@2x" twin: their exact GIF layout, that Qt decodes them, that
// they tell the mole's story, and that each twin is its small picture's drawing.

#include <QtTest>

#include "pictures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace {

const QString kIdle = QStringLiteral(":/stare2/Fool01.gif");
const QString kLoss = QStringLiteral(":/stare2/FoolHit.gif");

QString framePath(int i)
{
    return QStringLiteral(":/stare2/Fool02_%1.gif").arg(i);
}

QStringList allPictures()
{
    QStringList paths{kIdle};
    for (int i = 0; i <= 6; ++i)
        paths << framePath(i);
    paths << kLoss;
    return paths;
}

// ":/stare2/Fool01.gif" -> ":/stare2/Fool01@2x.gif"
QString largePath(const QString &path)
{
    QString large = path;
    return large.insert(large.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
}

QByteArray readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

constexpr int kSide = 80;
constexpr int kTableStart = 13;
constexpr int kTableBytes = 256 * 3;
constexpr int kDescriptor = kTableStart + kTableBytes;

// Checks that data is a GIF laid out exactly as the mascot pictures must be:
// GIF87a, side x side screen, 256-entry global colour table with entry 0
// black, background index 0, then at once one interlaced side x side image at
// 0,0 with no local colour table, its LZW data, and the trailer.  No
// extension block may appear anywhere.  Returns what is wrong, or an empty
// string.
QString layoutProblem(const QByteArray &d, int side = kSide)
{
    const int size = int(d.size());
    auto u8 = [&](int i) { return int(quint8(d.at(i))); };
    auto u16 = [&](int i) { return u8(i) | (u8(i + 1) << 8); };

    if (size < kDescriptor + 10 + 3)
        return QStringLiteral("only %1 bytes").arg(size);
    if (!d.startsWith("GIF87a"))
        return QStringLiteral("header %1").arg(QString::fromLatin1(d.left(6)));
    if (u16(6) != side || u16(8) != side)
        return QStringLiteral("logical screen %1x%2").arg(u16(6)).arg(u16(8));
    const int flags = u8(10);
    if (!(flags & 0x80))
        return QStringLiteral("no global colour table");
    if ((flags & 0x07) != 7)
        return QStringLiteral("colour table size field %1, not 7").arg(flags & 0x07);
    if (u8(11) != 0)
        return QStringLiteral("background index %1").arg(u8(11));
    if (u8(kTableStart) || u8(kTableStart + 1) || u8(kTableStart + 2))
        return QStringLiteral("colour 0 is not black");

    int pos = kDescriptor;
    if (u8(pos) != 0x2C)
        return QStringLiteral("block 0x%1 after the colour table, not an image descriptor")
            .arg(u8(pos), 2, 16, QLatin1Char('0'));
    if (u16(pos + 1) != 0 || u16(pos + 3) != 0 || u16(pos + 5) != side || u16(pos + 7) != side)
        return QStringLiteral("image at %1,%2 size %3x%4")
            .arg(u16(pos + 1)).arg(u16(pos + 3)).arg(u16(pos + 5)).arg(u16(pos + 7));
    const int imageFlags = u8(pos + 9);
    if (imageFlags & 0x80)
        return QStringLiteral("local colour table present");
    if (!(imageFlags & 0x40))
        return QStringLiteral("image not interlaced");
    pos += 10;
    const int codeSize = u8(pos++);
    if (codeSize < 2 || codeSize > 8)
        return QStringLiteral("LZW minimum code size %1").arg(codeSize);
    for (;;) {
        if (pos >= size)
            return QStringLiteral("image data runs past the end");
        const int n = u8(pos);
        pos += 1 + n;
        if (n == 0)
            break;
    }
    if (pos != size - 1 || u8(pos) != 0x3B)
        return QStringLiteral("%1 bytes after the image data instead of the trailer alone")
            .arg(size - pos);
    return {};
}

QImage decode(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Number of pixels in which two equally sized images differ, and the
// topmost row where they do (or -1).
struct Difference {
    int pixels = 0;
    int topRow = -1;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++d.pixels;
                if (d.topRow < 0)
                    d.topRow = y;
            }
    return d;
}

// Mean absolute difference of the colour channels of two equally sized
// images, 0 to 255.
double meanChannelDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Both sizes come from one supersampled drawing; only the sampling differs.
constexpr double kTwinTolerance = 8.0;

} // namespace

class MascotGifs : public QObject {
    Q_OBJECT

private slots:
    void embeddedAreTheListedPictures();
    void layout_data();
    void layout();
    void checkerRejects_data();
    void checkerRejects();
    void allPicturesDiffer();
    void framesRiseStepByStep();
    void largePicturesAreTheirTwinsDrawing();
};

// The build embeds every GIF of assets/stare2/: they must be the two files of
// each picture of the game's list, and nothing else.
void MascotGifs::embeddedAreTheListedPictures()
{
    QStringList listed;
    for (int i = 0; i < game::kPictureCount; ++i) {
        const QString stem = QString::fromLatin1(game::pictureFileStem(game::Picture(i)));
        listed << stem + QStringLiteral(".gif") << stem + QStringLiteral("@2x.gif");
    }
    listed.sort();
    QCOMPARE(QDir(QStringLiteral(":/stare2")).entryList(QDir::Files, QDir::Name), listed);
}

void MascotGifs::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("side");
    for (const QString &path : allPictures()) {
        QTest::newRow(qPrintable(path.section(QLatin1Char('/'), -1))) << path << kSide;
        QTest::newRow(qPrintable(largePath(path).section(QLatin1Char('/'), -1)))
            << largePath(path) << 2 * kSide;
    }
}

// Both sizes share the one colour table.
void MascotGifs::layout()
{
    QFETCH(QString, path);
    QFETCH(int, side);
    const QByteArray data = readResource(path);
    QVERIFY2(!data.isEmpty(), qPrintable(path + QStringLiteral(" is not embedded")));

    const QString problem = layoutProblem(data, side);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const QByteArray idle = readResource(kIdle);
    QVERIFY(data.mid(kTableStart, kTableBytes) == idle.mid(kTableStart, kTableBytes));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("gif"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(side, side));
}

// Each row breaks one rule in an otherwise good picture; the layout check
// above must notice every one of them.
void MascotGifs::checkerRejects_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = readResource(kIdle);
    QVERIFY(layoutProblem(good).isEmpty());

    auto patched = [&](int at, int value) {
        QByteArray d = good;
        d[at] = char(value);
        return d;
    };
    auto inserted = [&](int at, const QByteArray &bytes) {
        QByteArray d = good;
        d.insert(at, bytes);
        return d;
    };
    const int imageFlags = kDescriptor + 9;
    const QByteArray graphicControl("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
    const QByteArray comment("\x21\xFE\x02hi\x00", 6);

    QTest::newRow("GIF89a") << patched(4, '9');
    QTest::newRow("81 wide") << patched(6, 81);
    QTest::newRow("no global table") << patched(10, 0x07);
    QTest::newRow("128-colour table") << patched(10, 0x86);
    QTest::newRow("background 1") << patched(11, 1);
    QTest::newRow("colour 0 not black") << patched(kTableStart + 1, 1);
    QTest::newRow("transparency block") << inserted(kDescriptor, graphicControl);
    QTest::newRow("image at 1,0") << patched(kDescriptor + 1, 1);
    QTest::newRow("local table") << patched(imageFlags, quint8(good.at(imageFlags)) | 0x80);
    QTest::newRow("not interlaced") << patched(imageFlags, quint8(good.at(imageFlags)) & ~0x40);
    QTest::newRow("comment after image") << inserted(int(good.size()) - 1, comment);
    QTest::newRow("no trailer") << good.chopped(1);
    QTest::newRow("second image") << inserted(int(good.size()) - 1,
                                             good.mid(kDescriptor, good.size() - 1 - kDescriptor));
    QTest::newRow("160x160 picture") << readResource(largePath(kIdle));
}

void MascotGifs::checkerRejects()
{
    QFETCH(QByteArray, data);
    QVERIFY(!layoutProblem(data).isEmpty());
}

void MascotGifs::allPicturesDiffer()
{
    const QStringList paths = allPictures();
    QList<QImage> images;
    for (const QString &path : paths) {
        images << decode(path);
        QVERIFY2(!images.last().isNull(), qPrintable(path));
    }
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            QVERIFY2(images[i] != images[j],
                     qPrintable(paths[i] + QStringLiteral(" equals ") + paths[j]));
}

// The mole climbs out of the idle picture's hole: every frame changes more
// of the idle picture than the one before, and the last reaches much higher
// than the first, where only the paws show.
void MascotGifs::framesRiseStepByStep()
{
    const QImage idle = decode(kIdle);
    QVERIFY(!idle.isNull());
    QList<Difference> steps;
    for (int i = 0; i <= 6; ++i) {
        const QImage frame = decode(framePath(i));
        QCOMPARE(frame.size(), idle.size());
        steps << difference(idle, frame);
        QVERIFY2(steps.last().pixels > 0, qPrintable(framePath(i)));
    }
    for (int i = 1; i <= 6; ++i)
        QVERIFY2(steps[i].pixels > steps[i - 1].pixels,
                 qPrintable(QStringLiteral("frame %1 shows no more of the mole than frame %2")
                                .arg(i).arg(i - 1)));
    QVERIFY2(steps[6].topRow + kSide / 4 < steps[0].topRow,
             qPrintable(QStringLiteral("top of the mole: row %1 in frame 0, row %2 in frame 6")
                            .arg(steps[0].topRow).arg(steps[6].topRow)));
}

// Each 160x160 picture, brought down to 80x80, is close to its own small
// picture and closer to it than to any other: no twin is missing a part of
// the drawing or belongs to another picture.
void MascotGifs::largePicturesAreTheirTwinsDrawing()
{
    const QStringList paths = allPictures();
    QList<QImage> small;
    for (const QString &path : paths)
        small << decode(path);
    for (int i = 0; i < paths.size(); ++i) {
        const QImage large = decode(largePath(paths[i]));
        QCOMPARE(large.size(), QSize(2 * kSide, 2 * kSide));
        const QImage reduced =
            large.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        const double own = meanChannelDifference(reduced, small[i]);
        QVERIFY2(own < kTwinTolerance,
                 qPrintable(QStringLiteral("%1: differs from its small picture by %2")
                                .arg(largePath(paths[i])).arg(own)));
        for (int j = 0; j < paths.size(); ++j)
            if (j != i)
                QVERIFY2(own < meanChannelDifference(reduced, small[j]),
                         qPrintable(largePath(paths[i]) + QStringLiteral(" is closer to ")
                                    + paths[j]));
    }
}

QTEST_GUILESS_MAIN(MascotGifs)
#include "tst_mascot_gifs.moc"
