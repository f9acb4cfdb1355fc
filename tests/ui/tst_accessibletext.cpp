// The clock panel as a screen reader reads it, and the pieces of text that
// screen readers ask for. No request may hang (a hang shows as this test's
// timeout). Events are caught by an update handler, in place of the platform's
// bridge.

#include "accessibletext.h"
#include "clockpanel.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>
#include <QTextBoundaryFinder>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

#include <climits>
#include <vector>

namespace {

// One event as the handler saw it.
struct Seen {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QPointer<QObject> object;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString text;   // the whole text of the interface, when it has one
    QString value;
    int position = -1;
    QString removed;
    QString inserted;
};

std::vector<Seen> g_seen;

void record(QAccessibleEvent *event)
{
    Seen s;
    s.type = event->type();
    s.object = event->object();
    if (QAccessibleInterface *iface = event->accessibleInterface()) {
        s.role = iface->role();
        s.name = iface->text(QAccessible::Name);
        s.value = iface->text(QAccessible::Value);
        if (QAccessibleTextInterface *text = iface->textInterface())
            s.text = text->text(0, text->characterCount());
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        s.position = e->changePosition();
        s.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        s.position = e->changePosition();
        s.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        s.position = e->changePosition();
        s.removed = e->textRemoved();
        s.inserted = e->textInserted();
        break;
    }
    default:
        break;
    }
    g_seen.push_back(s);
}

std::vector<Seen> seenFrom(QObject *object)
{
    std::vector<Seen> out;
    for (const Seen &s : g_seen) {
        if (s.object == object)
            out.push_back(s);
    }
    return out;
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Qt's own answers for a plain text, from QAccessibleTextInterface's default
// methods, which the program's interfaces stand in for.
class QtTextAnswers final : public QAccessibleTextInterface {
public:
    explicit QtTextAnswers(QString text) : m_text(std::move(text)) {}

    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return int(m_text.size()); }
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = *end = 0;
        return QString();
    }

private:
    QString m_text;
};

enum class Side { At, Before, After };

struct Piece {
    QString text;
    int start = -1;
    int end = -1;
    bool operator==(const Piece &) const = default;
};

QString describe(const Piece &p)
{
    return QStringLiteral("\"%1\" %2..%3").arg(p.text).arg(p.start).arg(p.end);
}

Piece ours(const QString &text, Side side, int offset, int caret, int boundary)
{
    using namespace ui::accessibletext;
    const auto type = QAccessible::TextBoundaryType(boundary);
    Piece p;
    switch (side) {
    case Side::At:
        p.text = textAtOffset(text, offset, caret, type, &p.start, &p.end);
        break;
    case Side::Before:
        p.text = textBeforeOffset(text, offset, caret, type, &p.start, &p.end);
        break;
    case Side::After:
        p.text = textAfterOffset(text, offset, caret, type, &p.start, &p.end);
        break;
    }
    return p;
}

Piece qts(const QString &text, Side side, int offset, int boundary)
{
    QtTextAnswers qt(text);
    const auto type = QAccessible::TextBoundaryType(boundary);
    Piece p;
    switch (side) {
    case Side::At:
        p.text = qt.textAtOffset(offset, type, &p.start, &p.end);
        break;
    case Side::Before:
        p.text = qt.textBeforeOffset(offset, type, &p.start, &p.end);
        break;
    case Side::After:
        p.text = qt.textAfterOffset(offset, type, &p.start, &p.end);
        break;
    }
    return p;
}

const char *sideName(Side side)
{
    return side == Side::At ? "at" : side == Side::Before ? "before" : "after";
}

// Qt's textAtOffset loops for ever for a word or a sentence at the end of the
// text, or at offset 0 when no word starts there.
bool qtNeverAnswers(const QString &text, Side side, int offset, int boundary)
{
    if (side != Side::At
        || (boundary != QAccessible::WordBoundary && boundary != QAccessible::SentenceBoundary))
        return false;
    if (offset == -1 || offset == text.size())
        return true;
    const auto type = boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                            : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(type, text);
    return offset == 0
        && !(finder.boundaryReasons()
             & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
}

// Every boundary type there is.
const int kBoundaries[] = {QAccessible::CharBoundary,     QAccessible::WordBoundary,
                           QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                           QAccessible::LineBoundary,     QAccessible::NoBoundary};

// A piece is a piece of the text where it says it lies, or nothing at -1.
bool isPieceOf(const Piece &p, const QString &text)
{
    if (p.start == -1 && p.end == -1)
        return p.text.isEmpty();
    return p.start >= 0 && p.start <= p.end && p.end <= text.size()
        && p.text == text.mid(p.start, p.end - p.start);
}

} // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void piecesAsQtGivesThem_data();
    void piecesAsQtGivesThem();
    void piecesWhereQtNeverAnswers_data();
    void piecesWhereQtNeverAnswers();
    void clockSpeaksItsTimeOnFocus_data();
    void clockSpeaksItsTimeOnFocus();
    void clockTicksAreQuiet_data();
    void clockTicksAreQuiet();
};

void TestAccessibleText::initTestCase()
{
    // Widgets raise events only while accessibility is active; the offscreen
    // platform has no bridge that would switch it on.
    QPlatformAccessibility *platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform);
    platform->setActive(true);
    QVERIFY(QAccessible::isActive());
    QAccessible::installUpdateHandler(record);
}

void TestAccessibleText::init()
{
    g_seen.clear();
}

void TestAccessibleText::piecesAsQtGivesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << "1";
    QTest::newRow("two digits") << "12";
    QTest::newRow("four digits") << "1234";
    QTest::newRow("clock, seconds") << "0:0:7";
    QTest::newRow("clock, minutes") << "0:12:5";
    QTest::newRow("clock, hours") << "60:0:0";
    QTest::newRow("two words") << "12 34";
    QTest::newRow("two sentences") << "Hello world. Bye.";
    QTest::newRow("lines") << "ab\ncd\n\nef";
    QTest::newRow("Chinese") << "你得到的答案是 0 A 3 B";
}

// Wherever Qt's own methods answer, the program's answer the same, so a screen
// reader reads the clock and the box as it read them before. Qt never answers a
// word or a sentence at the end of the text; Qt's offsets for an empty answer
// vary (-1 and 0 for the piece before offset 0, for one), so for those only the
// emptiness is compared.
void TestAccessibleText::piecesAsQtGivesThem()
{
    QFETCH(QString, text);
    const int length = int(text.size());
    for (Side side : {Side::At, Side::Before, Side::After}) {
        for (int boundary : kBoundaries) {
            for (int offset = -1; offset <= length + 1; ++offset) {
                if (qtNeverAnswers(text, side, offset, boundary))
                    continue;
                const Piece qt = qts(text, side, offset, boundary);
                const Piece mine = ours(text, side, offset, 0, boundary);
                const QString where = QStringLiteral("%1 offset %2 boundary %3: Qt %4, ours %5")
                                          .arg(QLatin1String(sideName(side)))
                                          .arg(offset)
                                          .arg(boundary)
                                          .arg(describe(qt), describe(mine));
                QVERIFY2(isPieceOf(mine, text), qPrintable(where));
                if (qt.text.isEmpty())
                    QVERIFY2(mine.text.isEmpty(), qPrintable(where));
                else
                    QVERIFY2(mine == qt, qPrintable(where));
            }
        }
    }
}

void TestAccessibleText::piecesWhereQtNeverAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // The place after the last piece: the empty piece there.
    QTest::newRow("word at the end of 12") << "12" << 2 << 0 << int(QAccessible::WordBoundary)
                                          << "" << 2 << 2;
    QTest::newRow("word at the end, as -1") << "12" << -1 << 0 << int(QAccessible::WordBoundary)
                                           << "" << 2 << 2;
    QTest::newRow("word at the caret at the end")
        << "12" << -2 << 2 << int(QAccessible::WordBoundary) << "" << 2 << 2;
    QTest::newRow("sentence at the end of 1234")
        << "1234" << 4 << 0 << int(QAccessible::SentenceBoundary) << "" << 4 << 4;
    QTest::newRow("word at the end of the clock")
        << "0:3:50" << 6 << 0 << int(QAccessible::WordBoundary) << "" << 6 << 6;
    QTest::newRow("word at the end after a sign")
        << "Bye." << 4 << 0 << int(QAccessible::WordBoundary) << "." << 3 << 4;
    // Qt marks no word in a run of Chinese: the run is one piece.
    QTest::newRow("word at the end of Chinese")
        << "你好" << 2 << 0 << int(QAccessible::WordBoundary) << "你好" << 0 << 2;
    // A text that starts with no word: the space is a piece of its own.
    QTest::newRow("word at 0 before a space")
        << " 12" << 0 << 0 << int(QAccessible::WordBoundary) << " " << 0 << 1;
    QTest::newRow("word at 0 before a sign")
        << ":3" << 0 << 0 << int(QAccessible::WordBoundary) << ":" << 0 << 1;
    QTest::newRow("word at 0 of Chinese")
        << "你好" << 0 << 0 << int(QAccessible::WordBoundary) << "你好" << 0 << 2;
    // The caret stands for offset -2.
    QTest::newRow("character at the caret")
        << "1234" << -2 << 1 << int(QAccessible::CharBoundary) << "2" << 1 << 2;
    QTest::newRow("caret outside the text is kept inside")
        << "12" << -2 << INT_MIN << int(QAccessible::CharBoundary) << "1" << 0 << 1;
}

void TestAccessibleText::piecesWhereQtNeverAnswers()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, caret);
    QFETCH(int, boundary);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);
    const Piece expected{piece, start, end};
    const Piece mine = ours(text, Side::At, offset, caret, boundary);
    QVERIFY2(mine == expected, qPrintable(describe(mine)));
}

void TestAccessibleText::clockSpeaksItsTimeOnFocus_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("time");
    QTest::newRow("before the first tick") << 0 << "";
    QTest::newRow("after 65 ticks") << 65 << "0:1:5";
    QTest::newRow("after an hour") << 3600 << "1:0:0";
}

// A screen reader speaks what the focus event's object tells: its name, and
// the time as its text.
void TestAccessibleText::clockSpeaksItsTimeOnFocus()
{
    QFETCH(int, ticks);
    QFETCH(QString, time);

    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    for (int i = 0; i < ticks; ++i)
        QMetaObject::invokeMethod(f.timer1(), "timeout");
    f.command1()->setFocus(Qt::TabFocusReason);
    g_seen.clear();

    QTest::keyClick(f.command1(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.picture3());
    std::vector<Seen> focus;
    for (const Seen &s : seenFrom(f.picture3())) {
        if (s.type == QAccessible::Focus)
            focus.push_back(s);
    }
    QCOMPARE(focus.size(), size_t(1));
    // A text role: Orca reads a text's text with its name, a label's name alone.
    QCOMPARE(focus[0].role, QAccessible::EditableText);
    QCOMPARE(focus[0].name, QStringLiteral("所用時間"));
    QCOMPARE(focus[0].text, time);
    QCOMPARE(focus[0].value, time);
    QAccessibleInterface *clock = accessible(f.picture3());
    QVERIFY(clock->state().focused);
    QVERIFY(clock->state().readOnly);
}

void TestAccessibleText::clockTicksAreQuiet_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("clock without the focus") << false;
    QTest::newRow("clock with the focus") << true;
}

// Ticks raise no event about the clock, with the focus on it or elsewhere, yet
// a reader that asks finds the new time.
void TestAccessibleText::clockTicksAreQuiet()
{
    QFETCH(bool, focused);

    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    QMetaObject::invokeMethod(f.timer1(), "timeout");
    (focused ? static_cast<QWidget *>(f.picture3()) : f.text1())->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    g_seen.clear();

    QAccessibleTextInterface *text = accessible(f.picture3())->textInterface();
    for (int i = 0; i < 61; ++i) {
        QMetaObject::invokeMethod(f.timer1(), "timeout");
        QCoreApplication::processEvents();
    }
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("0:1:2"));
    for (const Seen &s : g_seen)
        QVERIFY2(s.object != f.picture3(), qPrintable(QString::number(s.type)));
}

QTEST_MAIN(TestAccessibleText)
#include "tst_accessibletext.moc"
