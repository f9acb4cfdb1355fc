// The mascot on screens of different scales: which picture file is chosen for a
// device pixel ratio, and what the mascot area really shows and paints at the
// scale this process runs at. CTest runs it twice, with QT_SCALE_FACTOR unset
// (100 %) and at 2 (200 %).

#include "uitestsupport.h"
#include "mascot.h"
#include "stare1.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <memory>

namespace {

struct Row {
    const char *name;
    game::Picture picture;
    const char *file;  // resource name without "@2x" and suffix
};

const Row kPictures[] = {
    {"Fool01", game::Picture::Fool01, ":/stare2/Fool01"},
    {"Fool02(0)", game::Picture::Fool02_0, ":/stare2/Fool02_0"},
    {"Fool02(1)", game::Picture::Fool02_1, ":/stare2/Fool02_1"},
    {"Fool02(2)", game::Picture::Fool02_2, ":/stare2/Fool02_2"},
    {"Fool02(3)", game::Picture::Fool02_3, ":/stare2/Fool02_3"},
    {"Fool02(4)", game::Picture::Fool02_4, ":/stare2/Fool02_4"},
    {"Fool02(5)", game::Picture::Fool02_5, ":/stare2/Fool02_5"},
    {"Fool02(6)", game::Picture::Fool02_6, ":/stare2/Fool02_6"},
    {"FoolHit", game::Picture::FoolHit, ":/stare2/FoolHit"},
};

// The scale the process was started at: 1, or 2 under QT_SCALE_FACTOR=2.
int startScale()
{
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? 1 : factor.toInt();
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

Q_DECLARE_METATYPE(game::Picture)

class TestMascotScale : public QObject {
    Q_OBJECT

private slots:
    void picturePath_data();
    void picturePath();
    void shownAtScreenScale_data();
    void shownAtScreenScale();
};

// Below 150 % the 80 x 80 GIF, from 150 % on its 160 x 160 "@2x" twin, which
// must be embedded under that name.
void TestMascotScale::picturePath_data()
{
    QTest::addColumn<game::Picture>("picture");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("path");
    QTest::newRow("Fool01 at 100 %") << game::Picture::Fool01 << 1.0
                                     << QStringLiteral(":/stare2/Fool01.gif");
    QTest::newRow("Fool02(0) at 125 %") << game::Picture::Fool02_0 << 1.25
                                        << QStringLiteral(":/stare2/Fool02_0.gif");
    QTest::newRow("Fool02(3) at 149 %") << game::Picture::Fool02_3 << 1.49
                                        << QStringLiteral(":/stare2/Fool02_3.gif");
    QTest::newRow("Fool02(3) at 150 %") << game::Picture::Fool02_3 << 1.5
                                        << QStringLiteral(":/stare2/Fool02_3@2x.gif");
    QTest::newRow("Fool02(6) at 200 %") << game::Picture::Fool02_6 << 2.0
                                        << QStringLiteral(":/stare2/Fool02_6@2x.gif");
    QTest::newRow("FoolHit at 300 %") << game::Picture::FoolHit << 3.0
                                      << QStringLiteral(":/stare2/FoolHit@2x.gif");
}

void TestMascotScale::picturePath()
{
    QFETCH(game::Picture, picture);
    QFETCH(qreal, ratio);
    QFETCH(QString, path);
    QCOMPARE(ui::picturePath(picture, ratio), path);
    QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" is not embedded")));
}

void TestMascotScale::shownAtScreenScale_data()
{
    QTest::addColumn<game::Picture>("picture");
    QTest::addColumn<QString>("file");
    for (const Row &row : kPictures)
        QTest::newRow(row.name) << row.picture << QString::fromLatin1(row.file);
}

// At 100 % the area holds the GIF itself; at 200 % the 160 x 160 picture with a
// device pixel ratio of 2. Either way the area is 80 x 80 logical pixels and
// paints the file's pixels one for one, not a blown-up copy.
void TestMascotScale::shownAtScreenScale()
{
    QFETCH(game::Picture, picture);
    QFETCH(QString, file);
    const int scale = startScale();
    QVERIFY2(scale == 1 || scale == 2, "run with QT_SCALE_FACTOR unset or 2");

    FakeRandom random(secret1234());
    FakeClock clock;
    Stare1 window(&random, &clock,
                  [](QWidget *, const QString &, const QString &, game::MessageStyle) {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *image1 = window.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(image1);
    QCOMPARE(image1->devicePixelRatio(), qreal(scale));

    window.setImage1(picture);
    const QString expectedFile = file + (scale == 2 ? QStringLiteral("@2x.gif")
                                                    : QStringLiteral(".gif"));
    const QImage expected(expectedFile);
    QVERIFY2(!expected.isNull(), qPrintable(expectedFile));
    QCOMPARE(expected.size(), QSize(80, 80) * scale);

    const QPixmap shown = image1->pixmap();
    QCOMPARE(shown.size(), QSize(80, 80) * scale);
    QCOMPARE(shown.devicePixelRatio(), qreal(scale));
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(80, 80));
    QCOMPARE(image1->size(), QSize(80, 80));
    QVERIFY(rgb(shown.toImage()) == rgb(expected));

    const QImage painted = image1->grab().toImage();
    QCOMPARE(painted.size(), QSize(80, 80) * scale);
    QVERIFY(rgb(painted) == rgb(expected));
}

QTEST_MAIN(TestMascotScale)
#include "tst_mascotscale.moc"
