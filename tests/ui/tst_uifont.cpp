// The windows' fonts: asking only for the families this machine has draws every
// text of the windows in the same fonts as asking for the whole list.

#include "uifont.h"
#include "uitestsupport.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

// Family, weight, style and size of each run of glyphs that draws the text.
QStringList drawnWith(const QFont &font, const QString &text)
{
    // The text is laid out on a single created line so that glyphRuns() has runs to report;
    // without beginLayout, createLine and endLayout the list would stay empty.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList runs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        runs.append(QStringLiteral("%1 %2 %3 %4 (%5 glyphs)")
                        .arg(raw.familyName())
                        .arg(raw.weight())
                        .arg(int(raw.style()))
                        .arg(raw.pixelSize())
                        .arg(run.glyphIndexes().size()));
    }
    // Sorting makes the comparison ignore the order the runs come back in, so only which fonts
    // draw how many glyphs counts.
    runs.sort();
    return runs;
}

} // namespace

class TestUiFont : public QObject {
    Q_OBJECT

private slots:
    void sameFontsAsTheWholeList_data();
    void sameFontsAsTheWholeList();
};

void TestUiFont::sameFontsAsTheWholeList_data()
{
    // Each row gives one text with the point size, bold and italic that it is drawn with; QFETCH
    // reads these columns back by name.
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("text");
    QTest::newRow("version line") << 12.0 << true << false << gameText(game::text::kVersionLine);
    QTest::newRow("board header") << 12.0 << true << true << gameText(game::text::kBoardCaption);
    QTest::newRow("clock caption") << 15.75 << true << true << gameText(game::text::kClockCaption);
    QTest::newRow("board row") << 14.25 << false << false << QStringLiteral("   1    1234     0     4");
    QTest::newRow("clock") << 14.25 << true << false << QStringLiteral("\t0:12:5");
    QTest::newRow("entry") << 14.25 << true << false << QStringLiteral("9876");
    QTest::newRow("OK button") << 15.75 << true << false << gameText(game::text::kOk);
}

void TestUiFont::sameFontsAsTheWholeList()
{
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, text);
    // The same font, but with its families replaced by the whole list of ui::mingFamilies().
    QFont whole = ui::mingFont(points, bold, italic);
    whole.setFamilies(ui::mingFamilies());
    const QStringList expected = drawnWith(whole, text);
    // Without this check, two empty lists would compare equal and the test would pass while
    // nothing was drawn.
    QVERIFY(!expected.isEmpty());
    // The font as ui::mingFont returns it must give exactly the runs of the whole-list font.
    QCOMPARE(drawnWith(ui::mingFont(points, bold, italic), text), expected);
}

QTEST_MAIN(TestUiFont)
#include "tst_uifont.moc"
