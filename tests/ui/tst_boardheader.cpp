// The caption Label1 over the history board: each of its words stands centred
// over the board column it names, measured on the pixels both draw, with the
// fonts the game picks and with each font it may fall back to; the caption's
// text and everything else about it stay as they were. CTest runs this at
// 100 %, 150 % and 200 % (QT_SCALE_FACTOR); distances are in device pixels.

#include "historyboard.h"
#include "stare1fixture.h"
#include "uifont.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A lost game: ten guesses at 1234 with different digits and scores, so that
// the board's columns hold the widest and the narrowest values they take.
const char *const kGuesses[] = {"5678", "1243", "9012", "1235", "4321",
                                "5678", "1243", "9012", "1235", "4321"};

// Whether a pixel is drawn text rather than the background it stands on.
bool isInk(QRgb pixel, QRgb background)
{
    const int d = std::max({std::abs(qRed(pixel) - qRed(background)),
                            std::abs(qGreen(pixel) - qGreen(background)),
                            std::abs(qBlue(pixel) - qBlue(background))});
    return d > 96;
}

struct Run {
    int left;
    int right;
    double centre() const { return (left + right) / 2.0; }
};

// The stretches of columns holding ink in the rows [top, bottom) of the image;
// stretches closer than `gap` pixels are one.
QList<Run> inkRuns(const QImage &image, int top, int bottom, QRgb background, int gap)
{
    QList<Run> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()) && !ink; ++y)
            ink = isInk(image.pixel(x, y), background);
        if (!ink)
            continue;
        if (!runs.isEmpty() && x - runs.last().right <= gap)
            runs.last().right = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// Ink extent (top and bottom pixel rows) of an image.
std::pair<int, int> inkRows(const QImage &image, QRgb background)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y), background)) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// Whether the machine has the family, which Qt may list with its foundry
// ("Nimbus Roman [urw]").
bool installed(const QString &family)
{
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.cbegin(), families.cend(), [&](const QString &f) {
        return f == family || f.startsWith(family + QStringLiteral(" ["));
    });
}

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString describeRuns(const QList<Run> &runs)
{
    QStringList out;
    for (const Run &r : runs)
        out.append(QStringLiteral("%1-%2").arg(r.left).arg(r.right));
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestBoardHeader : public QObject {
    Q_OBJECT

private slots:
    void wordsOverColumns_data();
    void wordsOverColumns();
    void captionUnchanged();
};

void TestBoardHeader::wordsOverColumns_data()
{
    // Empty: the fonts the window picks; otherwise one family for the board
    // and the caption alike, as where only that family of the window's list is
    // installed, and the board's size in points. (AR PL UMing alone draws rows
    // wider than the board, whose A and B columns then lie past its edge.)
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("boardPoints");
    QTest::newRow("the window's fonts") << QString() << 14.25;
    QTest::newRow("Liberation Serif") << QStringLiteral("Liberation Serif") << 14.25;
    QTest::newRow("Nimbus Roman") << QStringLiteral("Nimbus Roman") << 14.25;
    QTest::newRow("Liberation Serif, smaller board") << QStringLiteral("Liberation Serif") << 13.0;
}

void TestBoardHeader::wordsOverColumns()
{
    QFETCH(QString, family);
    QFETCH(qreal, boardPoints);
    if (!family.isEmpty() && !installed(family))
        QSKIP(qPrintable(family + QStringLiteral(" is not installed")));

    Fixture f;
    QVERIFY(f.showActive());
    HistoryBoard *board = f.get<HistoryBoard>("Picture1");
    auto *caption = f.get<QLabel>("Label1");
    if (!family.isEmpty()) {
        QFont boardFont(family);
        boardFont.setPointSizeF(boardPoints);
        board->setFont(boardFont);
        QFont captionFont(family);
        captionFont.setPointSizeF(12);
        captionFont.setBold(true);
        captionFont.setItalic(true);
        caption->setFont(captionFont);
    }
    f.action("NEWGAME")->trigger();
    for (const char *guess : kGuesses)
        f.guess(guess);
    QCOMPARE(board->rowCount(), 10);
    QVERIFY(!board->hasFocus());

    const qreal dpr = board->devicePixelRatioF();
    QCOMPARE(caption->devicePixelRatioF(), dpr);
    const QImage boardImage = grabbed(board);
    const QRgb paper = board->palette().color(QPalette::Window).rgb();
    const int h = board->lineHeight();
    // Values of a row are a few blanks apart; the digits of one value are not.
    const int valueGap = int(0.4 * h * dpr);

    // Each column's reach over the ten rows, in the parent's device pixels.
    QList<Run> columns;
    for (int row = 0; row < 10; ++row) {
        const int top = board->contentsRect().top() + row * h;
        const QList<Run> runs = inkRuns(boardImage, int((top + 0.15 * h) * dpr),
                                        int((top + 0.85 * h) * dpr), paper, valueGap);
        QVERIFY2(runs.size() == 4, qPrintable(QStringLiteral("row %1: %2").arg(row + 1).arg(describeRuns(runs))));
        for (int column = 0; column < 4; ++column) {
            const Run r{int(runs[column].left + board->x() * dpr),
                        int(runs[column].right + board->x() * dpr)};
            if (row == 0) {
                columns.append(r);
            } else {
                columns[column].left = std::min(columns[column].left, r.left);
                columns[column].right = std::max(columns[column].right, r.right);
            }
        }
    }

    // The caption's four words, each over its column.
    const QImage captionImage = grabbed(caption);
    const QRgb orange = caption->palette().color(QPalette::Window).rgb();
    const int wordGap = int(0.3 * QFontInfo(caption->font()).pixelSize() * dpr);
    const QList<Run> words = inkRuns(captionImage, 0, captionImage.height(), orange, wordGap);
    QVERIFY2(words.size() == 4, qPrintable(describeRuns(words)));
    const QStringList names = HistoryBoard::columnHeaders();
    for (int column = 0; column < 4; ++column) {
        const double word = words[column].centre() + caption->x() * dpr;
        const double under = columns[column].centre();
        QVERIFY2(std::abs(word - under) <= 3.0,
                 qPrintable(QStringLiteral("%1: word centred at %2, column at %3 (%4 px)")
                                .arg(names[column])
                                .arg(word)
                                .arg(under)
                                .arg(word - under)));
        // A reader finds the word where it is drawn.
        const QRectF place = static_cast<BoardHeader *>(caption)->wordRect(column);
        const double slack = 2 * dpr;
        QVERIFY2(words[column].left >= place.left() * dpr - slack
                     && words[column].right <= place.right() * dpr + slack,
                 qPrintable(names[column]));
    }
}

void TestBoardHeader::captionUnchanged()
{
    Fixture f;
    QVERIFY(f.showActive());
    auto *caption = f.get<QLabel>("Label1");
    const QString text = QStringLiteral("次數  號碼   A     B");
    QCOMPARE(caption->text(), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(caption)->role(), QAccessible::StaticText);
    QCOMPARE(caption->font(), ui::mingFont(12, true, true));
    QCOMPARE(caption->focusPolicy(), Qt::NoFocus);

    // The words stand on the same line as the caption's text did, in the same
    // colours: a plain label with the same text and looks draws the same rows.
    QLabel plain(text);
    plain.setFont(caption->font());
    plain.setPalette(caption->palette());
    plain.setAutoFillBackground(true);
    plain.setAlignment(caption->alignment());
    plain.resize(caption->size());
    const QImage drawn = grabbed(caption);
    const QImage before = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb orange = QColor(255, 128, 0).rgb();
    QCOMPARE(drawn.pixel(drawn.width() - 1, drawn.height() - 1), orange);
    // (A pixel row of difference: the words now start at other fractions of a
    // pixel, which antialias the slanted strokes' ends differently.)
    const auto [top, bottom] = inkRows(drawn, orange);
    const auto [plainTop, plainBottom] = inkRows(before, orange);
    QVERIFY2(std::abs(top - plainTop) <= 1 && std::abs(bottom - plainBottom) <= 1,
             qPrintable(QStringLiteral("ink on rows %1-%2, the label's on %3-%4")
                            .arg(top).arg(bottom).arg(plainTop).arg(plainBottom)));
    QSet<QRgb> inkColours;
    QSet<QRgb> plainInkColours;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (isInk(drawn.pixel(x, y), orange))
                inkColours.insert(drawn.pixel(x, y));
            if (isInk(before.pixel(x, y), orange))
                plainInkColours.insert(before.pixel(x, y));
        }
    }
    // The darkest ink is the label's text colour in both.
    const auto darkest = [](const QSet<QRgb> &colours) {
        return *std::min_element(colours.cbegin(), colours.cend(), [](QRgb a, QRgb b) {
            return qGray(a) < qGray(b);
        });
    };
    QVERIFY(!inkColours.isEmpty());
    QCOMPARE(darkest(inkColours), darkest(plainInkColours));
}

QTEST_MAIN(TestBoardHeader)
#include "tst_boardheader.moc"
