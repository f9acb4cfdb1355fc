// The clock panel and the entry box as a screen reader reads and edits them.
// Requests come with any argument at any moment, so they are tried with offsets
// at and past both ends of the text, at INT_MIN and INT_MAX, and with boundary
// types that do not exist; every answer must be a piece of the text shown and
// every offset inside it, the box must keep its digits and its caret inside the
// text, and no request may hang (a hang shows as this test's timeout). Events are
// caught by an update handler, in place of the platform's bridge.

#include "a11yrecorder.h"
#include "accessibility/accessibletext.h"
#include "accessibility/spoken.h"
#include "boxedits.h"
#include "clockpanel.h"
#include "entrybox.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

bool isTextChange(QAccessible::Event type)
{
    return type == QAccessible::TextInserted || type == QAccessible::TextRemoved
        || type == QAccessible::TextUpdated;
}

// The text a reader ends up with when it applies the box's text-change events,
// in order, to the text it last knew; a description of the first event that does
// not fit that text, in *wrong.
QString replayTextChanges(QString text, QObject *box, QString *wrong)
{
    for (const a11y::Event &s : a11y::from(box)) {
        if (!isTextChange(s.type))
            continue;
        const QString step = QStringLiteral("at %1 \"%2\" -> \"%3\" on \"%4\"")
                                 .arg(s.position)
                                 .arg(s.removed, s.inserted, text);
        if (s.position < 0 || s.position > text.size()
            || text.mid(s.position, s.removed.size()) != s.removed) {
            *wrong = step;
            return text;
        }
        text.replace(s.position, s.removed.size(), s.inserted);
    }
    return text;
}

// The texts a reader was told were inserted into the box, in order.
QStringList insertedTexts(QObject *box)
{
    QStringList inserted;
    for (const a11y::Event &s : a11y::from(box)) {
        if (isTextChange(s.type) && !s.inserted.isEmpty())
            inserted.append(s.inserted);
    }
    return inserted;
}

bool holdsDigitsOnly(const QString &text)
{
    return text.size() <= 4
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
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

// A small window with a clock panel, an entry box and a button, as in the game.
struct Panel {
    QWidget window;
    ClockPanel *clock = new ClockPanel(&window);
    EntryBox *box = new EntryBox(&window);
    QPushButton *button = new QPushButton(gameText(game::text::kOk), &window);

    explicit Panel(const QString &time)
    {
        window.resize(452, 286);
        box->setGeometry(184, 120, 153, 27);
        box->setFont(ui::mingFont(14.25, true));
        button->setGeometry(184, 176, 137, 33);
        clock->setGeometry(272, 256, 145, 25);
        clock->setFont(ui::mingFont(14.25, true));
        if (!time.isEmpty())
            clock->printTime({time.toStdString()});
    }

    bool show(const QString &digits)
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, digits);
        return box->text() == digits;
    }
};

// What one hostile call did.
enum class Call {
    Text,
    At,
    Before,
    After,
    CharacterRect,
    OffsetAtPoint,
    Selection,
    Attributes,
    SetSelection,
    AddSelection,
    RemoveSelection,
    SetCursor,
    Scroll,
    Insert,
    Replace,
    Delete,
    SetValue,
};

struct CallRow {
    CallRow(QByteArray name, Call call, int a = 0, int b = 0, int c = 0, QString text = {})
        : name(std::move(name)), call(call), a(a), b(b), c(c), text(std::move(text))
    {
    }
    QByteArray name;
    Call call;
    int a;
    int b;
    int c;
    QString text;
};

std::vector<CallRow> callTable()
{
    std::vector<CallRow> rows = {
        {"text(INT_MIN, 0)", Call::Text, INT_MIN, 0},
        {"text(INT_MIN, INT_MAX)", Call::Text, INT_MIN, INT_MAX},
        {"text(INT_MAX, INT_MIN)", Call::Text, INT_MAX, INT_MIN},
        {"text(-1, -1)", Call::Text, -1, -1},
        {"text(1, INT_MAX)", Call::Text, 1, INT_MAX},
        {"characterRect(INT_MIN)", Call::CharacterRect, INT_MIN},
        {"characterRect(INT_MAX)", Call::CharacterRect, INT_MAX},
        {"characterRect(0)", Call::CharacterRect, 0},
        {"characterRect(1)", Call::CharacterRect, 1},
        {"characterRect(length)", Call::CharacterRect, 1000},
        {"characterRect(length+1)", Call::CharacterRect, 1001},
        {"offsetAtPoint(INT_MIN, INT_MIN)", Call::OffsetAtPoint, INT_MIN, INT_MIN},
        {"offsetAtPoint(INT_MAX, INT_MAX)", Call::OffsetAtPoint, INT_MAX, INT_MAX},
        {"selection(INT_MIN)", Call::Selection, INT_MIN},
        {"selection(0)", Call::Selection, 0},
        {"selection(INT_MAX)", Call::Selection, INT_MAX},
        {"attributes(INT_MIN)", Call::Attributes, INT_MIN},
        {"attributes(INT_MAX)", Call::Attributes, INT_MAX},
        {"setSelection(0, 1, INT_MIN)", Call::SetSelection, 0, 1, INT_MIN},
        {"setSelection(0, INT_MIN, INT_MAX)", Call::SetSelection, 0, INT_MIN, INT_MAX},
        {"setSelection(0, INT_MAX, INT_MIN)", Call::SetSelection, 0, INT_MAX, INT_MIN},
        {"setSelection(0, 2, 0)", Call::SetSelection, 0, 2, 0},
        {"setSelection(INT_MIN, 0, 1)", Call::SetSelection, INT_MIN, 0, 1},
        {"setSelection(INT_MAX, 0, 1)", Call::SetSelection, INT_MAX, 0, 1},
        {"addSelection(INT_MIN, INT_MAX)", Call::AddSelection, INT_MIN, INT_MAX},
        {"removeSelection(INT_MIN)", Call::RemoveSelection, INT_MIN},
        {"removeSelection(0)", Call::RemoveSelection, 0},
        {"setCursorPosition(INT_MIN)", Call::SetCursor, INT_MIN},
        {"setCursorPosition(INT_MAX)", Call::SetCursor, INT_MAX},
        {"setCursorPosition(-1)", Call::SetCursor, -1},
        {"scrollToSubstring(INT_MIN, INT_MAX)", Call::Scroll, INT_MIN, INT_MAX},
        {"insertText(INT_MIN, 1)", Call::Insert, INT_MIN, 0, 0, "1"},
        {"insertText(INT_MAX, 1)", Call::Insert, INT_MAX, 0, 0, "1"},
        {"insertText(-1, 1)", Call::Insert, -1, 0, 0, "1"},
        {"insertText(0, 1)", Call::Insert, 0, 0, 0, "1"},
        {"insertText(0, letters)", Call::Insert, 0, 0, 0, "abcd"},
        {"insertText(0, eight digits)", Call::Insert, 0, 0, 0, "12345678"},
        {"replaceText(INT_MIN, INT_MAX, 5)", Call::Replace, INT_MIN, INT_MAX, 0, "5"},
        {"replaceText(INT_MAX, INT_MIN, 5)", Call::Replace, INT_MAX, INT_MIN, 0, "5"},
        {"replaceText(0, INT_MAX, eight digits)", Call::Replace, 0, INT_MAX, 0, "12345678"},
        {"replaceText(1, 0, 5)", Call::Replace, 1, 0, 0, "5"},
        {"deleteText(INT_MIN, INT_MAX)", Call::Delete, INT_MIN, INT_MAX},
        {"deleteText(INT_MAX, INT_MIN)", Call::Delete, INT_MAX, INT_MIN},
        {"deleteText(INT_MIN, 1)", Call::Delete, INT_MIN, 1},
        {"value letters", Call::SetValue, 0, 0, 0, "abcd"},
        {"value eight digits", Call::SetValue, 0, 0, 0, "12345678"},
        {"value digits", Call::SetValue, 0, 0, 0, "987"},
    };
    // Every boundary type, and two that do not exist, at offsets at and past
    // both ends; 1000 stands for the length of the text, 1001 for one past it.
    const int offsets[] = {INT_MIN, -3, -2, -1, 0, 1, 1000, 1001, INT_MAX};
    for (Side side : {Side::At, Side::Before, Side::After}) {
        for (int boundary : {0, 1, 2, 3, 4, 5, -1, 99}) {
            for (int offset : offsets) {
                const QByteArray where = offset == 1000 ? QByteArray("length")
                    : offset == 1001                    ? QByteArray("length+1")
                                                        : QByteArray::number(offset);
                const Call call = side == Side::At ? Call::At
                    : side == Side::Before         ? Call::Before
                                                   : Call::After;
                rows.push_back({QByteArray(sideName(side)) + " offset " + where + " boundary "
                                    + QByteArray::number(boundary),
                                call, offset, boundary});
            }
        }
    }
    return rows;
}

bool isEdit(Call call)
{
    return call == Call::Insert || call == Call::Replace || call == Call::Delete
        || call == Call::SetValue;
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestAccessibleText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void piecesAsQtGivesThem_data();
    void piecesAsQtGivesThem();
    void piecesWhereQtNeverAnswers_data();
    void piecesWhereQtNeverAnswers();
    void hostileCalls_data();
    void hostileCalls();
    void boxReadsAsALineEdit_data();
    void boxReadsAsALineEdit();
    void boxCharactersLieWhereTheyAreDrawn();
    void editsTellWhatTheBoxHolds_data();
    void editsTellWhatTheBoxHolds();
    void modalBoxKeepsRequestsAway_data();
    void modalBoxKeepsRequestsAway();
    void clockTimeInWords_data();
    void clockTimeInWords();
    void clockSpeaksItsTimeOnFocus_data();
    void clockSpeaksItsTimeOnFocus();
    void clockTicksAreQuiet_data();
    void clockTicksAreQuiet();
};

void TestAccessibleText::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestAccessibleText::init()
{
    a11y::events().clear();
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
    QTest::newRow("Chinese") << heardLine(game::text::hintLine(0, 3));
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

void TestAccessibleText::hostileCalls_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("onClock");
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<QString>("text");

    struct Target {
        const char *name;
        QString time;
        QString digits;
        bool onClock;
    };
    const Target targets[] = {
        {"blank clock", "", "", true},
        {"clock 0:1:5", "0:1:5", "", true},
        {"empty box", "", "", false},
        {"box 12", "", "12", false},
        {"box 1234", "", "1234", false},
    };
    for (const Target &t : targets) {
        for (const CallRow &row : callTable()) {
            if (t.onClock && isEdit(row.call))
                continue;
            QTest::addRow("%s: %s", t.name, row.name.constData())
                << t.time << t.digits << t.onClock << row.call << row.a << row.b << row.c
                << row.text;
        }
    }
}

void TestAccessibleText::hostileCalls()
{
    QFETCH(QString, time);
    QFETCH(QString, digits);
    QFETCH(bool, onClock);
    QFETCH(Call, call);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(QString, text);

    Panel panel(time);
    QVERIFY(panel.show(digits));
    a11y::events().clear();
    QWidget *target = onClock ? static_cast<QWidget *>(panel.clock) : panel.box;
    QAccessibleInterface *iface = accessible(target);
    QVERIFY(iface);
    QAccessibleTextInterface *read = iface->textInterface();
    QVERIFY(read);
    // The clock gives a reader its time in words; the box its digits.
    const QString shown = onClock ? panel.clock->shownTime() : panel.box->text();
    const QString held = onClock ? ui::spokenTime(shown) : shown;
    QCOMPARE(read->text(0, read->characterCount()), held);
    const int length = int(held.size());
    // 1000 and 1001 stand for the length and one past it.
    const auto offset = [length](int o) {
        return o == 1000 ? length : o == 1001 ? length + 1 : o;
    };
    const QRect widget(target->mapToGlobal(QPoint(0, 0)), target->size());

    switch (call) {
    case Call::Text: {
        const QString got = read->text(a, b);
        // The part between the offsets, both kept inside the text.
        const qint64 from = std::clamp<qint64>(a, 0, length);
        const qint64 to = std::clamp<qint64>(b, 0, length);
        QCOMPARE(got, to > from ? held.mid(from, to - from) : QString());
        break;
    }
    case Call::At:
    case Call::Before:
    case Call::After: {
        const int at = offset(a);
        Piece p;
        const auto type = QAccessible::TextBoundaryType(b);
        if (call == Call::At)
            p.text = read->textAtOffset(at, type, &p.start, &p.end);
        else if (call == Call::Before)
            p.text = read->textBeforeOffset(at, type, &p.start, &p.end);
        else
            p.text = read->textAfterOffset(at, type, &p.start, &p.end);
        QVERIFY2(isPieceOf(p, held), qPrintable(describe(p)));
        // A piece at an offset holds the offset; one before it ends by it; one
        // after it starts after it. -1 is the end, -2 the caret.
        const int place = at == -1 ? length : at == -2 ? read->cursorPosition() : at;
        if (p.start != -1) {
            QVERIFY2(place >= 0 && place <= length, qPrintable(describe(p)));
            if (call == Call::At)
                QVERIFY2(p.start <= place && place <= p.end, qPrintable(describe(p)));
            else if (call == Call::Before)
                QVERIFY2(p.end <= place && p.start < p.end, qPrintable(describe(p)));
            else
                QVERIFY2(p.start > place && p.start < p.end, qPrintable(describe(p)));
        }
        // Nothing comes for a boundary type that does not exist.
        if (b < 0 || b > QAccessible::NoBoundary)
            QVERIFY2(p.start == -1, qPrintable(describe(p)));
        break;
    }
    case Call::CharacterRect: {
        const int at = offset(a);
        const QRect r = read->characterRect(at);
        QVERIFY2(r.isEmpty() || widget.contains(r), qPrintable(QDebug::toString(r)));
        // Every character has its place on the screen, and so has the box's
        // caret after the last one (in the empty box too); nothing else has.
        QCOMPARE(!r.isEmpty(), (at >= 0 && at < length) || (!onClock && at == length));
        break;
    }
    case Call::OffsetAtPoint: {
        const int at = read->offsetAtPoint(QPoint(a, b));
        QVERIFY2(at == -1, qPrintable(QString::number(at)));
        break;
    }
    case Call::Selection: {
        int start = INT_MIN;
        int end = INT_MIN;
        read->selection(a, &start, &end);
        // Nothing, or a part of the text (-1 tells the bridge to use the caret).
        QVERIFY2((start == -1 && end == -1) || (0 <= start && start <= end && end <= length),
                 qPrintable(QStringLiteral("%1..%2").arg(start).arg(end)));
        break;
    }
    case Call::Attributes: {
        int start = INT_MIN;
        int end = INT_MIN;
        QCOMPARE(read->attributes(a, &start, &end), QString());
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
        break;
    }
    case Call::SetSelection:
        read->setSelection(a, offset(b), offset(c));
        break;
    case Call::AddSelection:
        read->addSelection(a, b);
        break;
    case Call::RemoveSelection:
        read->removeSelection(a);
        break;
    case Call::SetCursor:
        read->setCursorPosition(a);
        break;
    case Call::Scroll:
        read->scrollToSubstring(a, b);
        break;
    case Call::Insert:
    case Call::Replace:
    case Call::Delete:
    case Call::SetValue: {
        QAccessibleEditableTextInterface *edit = iface->editableTextInterface();
        QVERIFY(edit);
        if (call == Call::Insert)
            edit->insertText(a, text);
        else if (call == Call::Replace)
            edit->replaceText(a, b, text);
        else if (call == Call::Delete)
            edit->deleteText(a, b);
        else
            iface->setText(QAccessible::Value, text);
        break;
    }
    }

    if (onClock) {
        // Nothing a reader asks changes the clock.
        QCOMPARE(panel.clock->shownTime(), shown);
        QCOMPARE(read->cursorPosition(), 0);
        QCOMPARE(read->selectionCount(), 0);
        QVERIFY(!iface->editableTextInterface());
        return;
    }

    // The box holds digits only, its caret and selection inside the text, and
    // the interface reports the box's own caret.
    EntryBox *box = panel.box;
    const QString now = box->text();
    QVERIFY2(holdsDigitsOnly(now), qPrintable(now));
    QVERIFY2(box->cursorPosition() >= 0 && box->cursorPosition() <= now.size(),
             qPrintable(QString::number(box->cursorPosition())));
    QCOMPARE(read->cursorPosition(), box->cursorPosition());
    if (box->hasSelectedText()) {
        QVERIFY(box->selectionStart() >= 0);
        QVERIFY(box->selectionEnd() <= now.size());
    }
    if (!isEdit(call))
        QCOMPARE(now, held);
    // Whatever the box reports a change of is what it holds.
    QString wrong;
    QCOMPARE(replayTextChanges(held, box, &wrong), now);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    if (now == held)
        QCOMPARE(insertedTexts(box), QStringList());

    // The next digit typed goes where the caret is, or in place of the selection.
    QString expected = now;
    if (box->hasSelectedText())
        expected.replace(box->selectionStart(), box->selectedText().size(), QStringLiteral("5"));
    else if (now.size() < 4)
        expected.insert(box->cursorPosition(), QLatin1Char('5'));
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(box->text(), expected);
}

void TestAccessibleText::boxReadsAsALineEdit_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectLength");
    QTest::newRow("empty") << "" << 0 << 0 << 0;
    QTest::newRow("12, caret at the end") << "12" << 2 << 0 << 0;
    QTest::newRow("12, caret in between") << "12" << 1 << 0 << 0;
    QTest::newRow("1234, caret at the start") << "1234" << 0 << 0 << 0;
    QTest::newRow("1234, middle selected") << "1234" << 3 << 1 << 2;
    QTest::newRow("1234, selected leftwards") << "1234" << 0 << 3 << -3;
}

// Read with ordinary requests, the box answers as Qt's interface for any line
// edit answers, so a screen reader reads it as before.
void TestAccessibleText::boxReadsAsALineEdit()
{
    QFETCH(QString, digits);
    QFETCH(int, caret);
    QFETCH(int, selectFrom);
    QFETCH(int, selectLength);

    QWidget window;
    auto *box = new EntryBox(&window);
    auto *plain = new QLineEdit(&window);
    box->setAccessibleName(gameText(game::text::kEntryName));
    plain->setAccessibleName(gameText(game::text::kEntryName));
    for (QLineEdit *edit : {static_cast<QLineEdit *>(box), plain}) {
        edit->setText(digits);
        edit->setCursorPosition(caret);
        if (selectLength)
            edit->setSelection(selectFrom, selectLength);
    }
    QAccessibleInterface *ours = accessible(box);
    QAccessibleInterface *qts = accessible(plain);
    QVERIFY(ours != qts);
    QCOMPARE(ours->role(), qts->role());
    QCOMPARE(ours->text(QAccessible::Name), qts->text(QAccessible::Name));
    QCOMPARE(ours->text(QAccessible::Value), qts->text(QAccessible::Value));
    QCOMPARE(ours->state().editable, qts->state().editable);
    QCOMPARE(ours->state().readOnly, qts->state().readOnly);
    QCOMPARE(ours->state().selectableText, qts->state().selectableText);
    QCOMPARE(ours->state().focusable, qts->state().focusable);
    QCOMPARE(ours->actionInterface()->actionNames(), qts->actionInterface()->actionNames());

    QAccessibleTextInterface *mine = ours->textInterface();
    QAccessibleTextInterface *theirs = qts->textInterface();
    QCOMPARE(mine->characterCount(), theirs->characterCount());
    QCOMPARE(mine->cursorPosition(), theirs->cursorPosition());
    QCOMPARE(mine->selectionCount(), theirs->selectionCount());
    for (int index = 0; index < 2; ++index) {
        int s1, e1, s2, e2;
        mine->selection(index, &s1, &e1);
        theirs->selection(index, &s2, &e2);
        QCOMPARE(s1, s2);
        QCOMPARE(e1, e2);
    }
    const int length = int(digits.size());
    for (int from = -1; from <= length + 1; ++from) {
        for (int to = from; to <= length + 1; ++to)
            QCOMPARE(mine->text(from, to), theirs->text(from, to));
    }
    // The pieces of text Qt finds, wherever it finds them (not a word or a
    // sentence at the end, where it never answers).
    for (int boundary : kBoundaries) {
        for (int offset = -2; offset <= length + 1; ++offset) {
            const int place = offset == -2 ? caret : offset == -1 ? length : offset;
            if (qtNeverAnswers(digits, Side::At, place, boundary))
                continue;
            const auto type = QAccessible::TextBoundaryType(boundary);
            const QString where = QStringLiteral("offset %1 boundary %2").arg(offset).arg(boundary);
            Piece p1, p2;
            p1.text = mine->textAtOffset(offset, type, &p1.start, &p1.end);
            p2.text = theirs->textAtOffset(offset, type, &p2.start, &p2.end);
            QVERIFY2(p1 == p2 || (p1.text.isEmpty() && p2.text.isEmpty()),
                     qPrintable(where + " at: " + describe(p1) + " " + describe(p2)));
            p1.text = mine->textBeforeOffset(offset, type, &p1.start, &p1.end);
            p2.text = theirs->textBeforeOffset(offset, type, &p2.start, &p2.end);
            QVERIFY2(p1 == p2 || (p1.text.isEmpty() && p2.text.isEmpty()),
                     qPrintable(where + " before: " + describe(p1) + " " + describe(p2)));
            p1.text = mine->textAfterOffset(offset, type, &p1.start, &p1.end);
            p2.text = theirs->textAfterOffset(offset, type, &p2.start, &p2.end);
            QVERIFY2(p1 == p2 || (p1.text.isEmpty() && p2.text.isEmpty()),
                     qPrintable(where + " after: " + describe(p1) + " " + describe(p2)));
        }
    }
}

// A character's rectangle is where the box draws it: a point in its left half
// puts the caret before it, one in its right half after it.
void TestAccessibleText::boxCharactersLieWhereTheyAreDrawn()
{
    for (int caret : {0, 2, 4}) {
        Panel panel{QString()};
        QVERIFY(panel.show(QStringLiteral("1234")));
        EntryBox *box = panel.box;
        box->setCursorPosition(caret);
        QAccessibleTextInterface *text = accessible(box)->textInterface();
        int right = INT_MIN;
        for (int i = 0; i < 4; ++i) {
            const QString where = QStringLiteral("caret %1 character %2").arg(caret).arg(i);
            const QRect r = text->characterRect(i);
            QVERIFY2(r.width() > 2, qPrintable(where));
            QVERIFY2(r.left() >= right, qPrintable(where));
            right = r.right();
            const int y = r.center().y();
            const QPoint leftHalf = box->mapFromGlobal(QPoint(r.left() + r.width() / 4, y));
            const QPoint rightHalf = box->mapFromGlobal(QPoint(r.right() - r.width() / 4, y));
            QCOMPARE(box->cursorPositionAt(leftHalf), i);
            QCOMPARE(box->cursorPositionAt(rightHalf), i + 1);
            QCOMPARE(text->offsetAtPoint(r.center()), i);
        }
    }
}

void TestAccessibleText::editsTellWhatTheBoxHolds_data()
{
    addBoxEditColumns();

    // "contents" replaces the whole text, as a reader's SetTextContents does.
    QTest::newRow("contents of letters on the empty box")
        << "" << "contents" << 0 << 0 << "abcd" << "";
    QTest::newRow("contents of eight digits") << "" << "contents" << 0 << 0 << "12345678" << "1234";
    QTest::newRow("contents of eight digits over 12")
        << "12" << "contents" << 0 << 0 << "56789012" << "5678";
    QTest::newRow("contents of digits") << "12" << "contents" << 0 << 0 << "345" << "345";
    QTest::newRow("contents unchanged") << "12" << "contents" << 0 << 0 << "12" << "12";
    QTest::newRow("contents emptied") << "12" << "contents" << 0 << 0 << "" << "";
    QTest::newRow("insert into a full box") << "9999" << "insert" << 0 << 0 << "1" << "9999";
    QTest::newRow("insert what fits") << "12" << "insert" << 0 << 0 << "345" << "3412";
    QTest::newRow("insert at the end") << "12" << "insert" << 2 << 0 << "3" << "123";
    QTest::newRow("insert past the end") << "12" << "insert" << 3 << 0 << "3" << "12";
    QTest::newRow("insert before the start") << "12" << "insert" << -1 << 0 << "3" << "12";
    QTest::newRow("insert letters") << "12" << "insert" << 1 << 0 << "x" << "12";
    QTest::newRow("insert digits then a letter") << "" << "insert" << 0 << 0 << "12a" << "";
    QTest::newRow("replace a digit") << "1234" << "replace" << 1 << 2 << "9" << "1934";
    QTest::newRow("replace by more than fits") << "1234" << "replace" << 1 << 2 << "987" << "1934";
    QTest::newRow("replace backwards") << "1234" << "replace" << 2 << 1 << "9" << "1234";
    QTest::newRow("replace all, offsets far out")
        << "1234" << "replace" << INT_MIN << INT_MAX << "56" << "56";
    QTest::newRow("delete, offsets far out")
        << "1234" << "delete" << INT_MIN << INT_MAX << "" << "";
    QTest::newRow("delete a digit") << "1234" << "delete" << 3 << 4 << "" << "123";
    QTest::newRow("delete nothing") << "1234" << "delete" << 2 << 2 << "" << "1234";
    QTest::newRow("value of five digits") << "12" << "value" << 0 << 0 << "12345" << "12";
    QTest::newRow("value of digits") << "12" << "value" << 0 << 0 << "0987" << "0987";
    QTest::newRow("value unchanged") << "12" << "value" << 0 << 0 << "12" << "12";
    // A player's paste, and an input method's text: the box refuses before
    // QLineEdit tells of anything, and tells of what it takes.
    QTest::newRow("paste of letters") << "12" << "paste" << 0 << 0 << "ab" << "12";
    QTest::newRow("paste of digits") << "12" << "paste" << 0 << 0 << "34" << "1234";
    QTest::newRow("commit of digits") << "12" << "commit" << 0 << 0 << "34" << "1234";
    QTest::newRow("commit of more digits than fit") << "1" << "commit" << 0 << 0 << "23456" << "1234";
    QTest::newRow("commit of digits among letters") << "" << "commit" << 0 << 0 << "a1b2" << "12";
    QTest::newRow("commit of full-width digits")
        << "12" << "commit" << 0 << 0 << QStringLiteral("３４") << "12";
    QTest::newRow("commit deleting before the caret") << "12" << "commit" << -2 << 2 << "" << "12";
    QTest::newRow("preedit of Zhuyin") << "12" << "preedit" << 0 << 0 << QStringLiteral("ㄅㄚ") << "12";
}

// An edit that the box refuses raises no event; an edit it makes raises events
// that, applied to the text before, give the text the box holds.
void TestAccessibleText::editsTellWhatTheBoxHolds()
{
    const auto [before, how, from, to, text, after] = fetchBoxEdit();

    Panel panel{QString()};
    QVERIFY(panel.show(before));
    EntryBox *box = panel.box;
    a11y::events().clear();
    QVERIFY(editBox(box, how, from, to, text));

    QCOMPARE(box->text(), after);
    QString wrong;
    QCOMPARE(replayTextChanges(before, box, &wrong), after);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Every event tells a text the box held at that moment.
    for (const a11y::Event &s : a11y::from(box)) {
        if (isTextChange(s.type))
            QVERIFY2(holdsDigitsOnly(s.text), qPrintable(s.text));
    }
    if (after == before)
        QCOMPARE(insertedTexts(box), QStringList());
    else
        QCOMPARE(insertedTexts(box).size(), after.isEmpty() ? 0 : 1);
}

void TestAccessibleText::modalBoxKeepsRequestsAway_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("afterText");
    QTest::addColumn<int>("afterCaret");
    QTest::newRow("value") << "value" << "56" << 2;
    QTest::newRow("contents") << "contents" << "56" << 2;
    QTest::newRow("insert") << "insert" << "512" << 3;
    QTest::newRow("replace") << "replace" << "52" << 2;
    QTest::newRow("delete") << "delete" << "2" << 1;
    QTest::newRow("caret") << "caret" << "12" << 0;
    QTest::newRow("selection") << "selection" << "12" << 0;
    QTest::newRow("focus on the box") << "focus" << "12" << 2;
    QTest::newRow("focus on the clock") << "clock focus" << "12" << 2;
}

// While a modal box is open, a request meets what the mouse and the keyboard
// meet: nothing behind the box changes. Once it is closed, the same request acts.
void TestAccessibleText::modalBoxKeepsRequestsAway()
{
    QFETCH(QString, request);
    QFETCH(QString, afterText);
    QFETCH(int, afterCaret);

    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    EntryBox *box = f.text1();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, "12");
    f.command1()->setFocus(Qt::TabFocusReason);
    QAccessibleInterface *iface = accessible(box);
    QAccessibleInterface *clock = accessible(f.picture3());

    const auto ask = [&] {
        if (request == u"value")
            iface->setText(QAccessible::Value, QStringLiteral("56"));
        else if (request == u"contents")
            iface->editableTextInterface()->replaceText(0, 2, QStringLiteral("56"));
        else if (request == u"insert")
            iface->editableTextInterface()->insertText(0, QStringLiteral("5"));
        else if (request == u"replace")
            iface->editableTextInterface()->replaceText(0, 1, QStringLiteral("5"));
        else if (request == u"delete")
            iface->editableTextInterface()->deleteText(0, 1);
        else if (request == u"caret")
            iface->textInterface()->setCursorPosition(0);
        else if (request == u"selection")
            iface->textInterface()->setSelection(0, 2, 0);
        else if (request == u"focus")
            iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        else
            clock->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    };

    {
        QMessageBox modal(QMessageBox::NoIcon, gameText(game::text::kTitle),
                          QStringLiteral("!"), QMessageBox::Ok, f.window.get());
        modal.setWindowModality(Qt::WindowModal);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        QCOMPARE(QApplication::activeModalWidget(), &modal);
        a11y::events().clear();
        ask();
        QCOMPARE(box->text(), QStringLiteral("12"));
        QCOMPARE(box->cursorPosition(), 2);
        QVERIFY(!box->hasSelectedText());
        QCOMPARE(f.window->focusWidget(), f.command1());
        QCOMPARE(a11y::from(box).size(), size_t(0));
    }
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));

    ask();
    QCOMPARE(box->text(), afterText);
    QCOMPARE(box->cursorPosition(), afterCaret);
    if (request == u"selection")
        QCOMPARE(box->selectedText(), QStringLiteral("12"));
    if (request == u"focus")
        QCOMPARE(QApplication::focusWidget(), box);
    else if (request == u"clock focus")
        QCOMPARE(QApplication::focusWidget(), f.picture3());
    else
        QCOMPARE(QApplication::focusWidget(), f.command1());
}

void TestAccessibleText::clockTimeInWords_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("read");
    QTest::newRow("first tick") << "0:0:1" << "0時0分1秒";
    QTest::newRow("minutes") << "0:1:40" << "0時1分40秒";
    QTest::newRow("hours") << "1:0:0" << "1時0分0秒";
    QTest::newRow("largest hours") << "32767:59:59" << "32767時59分59秒";
    QTest::newRow("blank panel") << "" << "";
    // Not a time the clock prints: read as any other text is.
    QTest::newRow("two parts") << "1:2" << "1:2";
    QTest::newRow("empty part") << "1::2" << "1 2";
    QTest::newRow("letters") << "a:b:c" << "a b c";
    QTest::newRow("four parts") << "1:2:3:4" << "1:2:3:4";
    QTest::newRow("full-width digits") << "１:２:３" << "１ ２ ３";
}

// The clock's time as a reader gets it: in words, as the end box gives the
// time spent ("所花時間共有0時1分40秒"), so that it is heard as a time and not
// as "0 colon 1 colon 40".
void TestAccessibleText::clockTimeInWords()
{
    QFETCH(QString, shown);
    QFETCH(QString, read);
    QCOMPARE(ui::spokenTime(shown), read);
    Panel panel(shown);
    QAccessibleTextInterface *text = accessible(panel.clock)->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), read);
    QCOMPARE(panel.clock->shownTime(), shown);
}

void TestAccessibleText::clockSpeaksItsTimeOnFocus_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("time");
    QTest::newRow("before the first tick") << 0 << "";
    QTest::newRow("after 65 ticks") << 65 << "0時1分5秒";
    QTest::newRow("after an hour") << 3600 << "1時0分0秒";
}

// A screen reader speaks what the focus event's object tells: its name, and
// the time as its text, in words as the end box gives the time spent.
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
    a11y::events().clear();

    QTest::keyClick(f.command1(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.picture3());
    const std::vector<a11y::Event> focus = a11y::from(f.picture3(), QAccessible::Focus);
    QCOMPARE(focus.size(), size_t(1));
    // A text role: Orca reads a text's text with its name, a label's name alone.
    QCOMPARE(focus[0].role, QAccessible::EditableText);
    QCOMPARE(focus[0].name, gameText(game::text::kClockCaption));
    QCOMPARE(focus[0].text, time);
    QCOMPARE(focus[0].value, time);
    QAccessibleInterface *clock = accessible(f.picture3());
    QVERIFY(clock->state().focused);
    QVERIFY(clock->state().readOnly);
}

void TestAccessibleText::clockTicksAreQuiet_data()
{
    QTest::addColumn<QString>("focus");
    // Caret events the clock raises for the 61 ticks.
    QTest::addColumn<int>("told");
    QTest::newRow("focus on the entry box") << "box" << 0;
    QTest::newRow("focus on the clock") << "clock" << 61;
    QTest::newRow("focus on the clock, a menu open") << "menu" << 0;
}

// A tick is never spoken: it raises no text change, no name, value or focus
// event. While the clock has the focus (and the keyboard), each tick tells
// readers that the time they read is gone with a caret event at the caret's
// one place, 0, which readers take for nothing to say (Orca 43 keeps the text
// it read for where-am-I until the next event). A reader that asks finds the
// new time.
void TestAccessibleText::clockTicksAreQuiet()
{
    QFETCH(QString, focus);
    QFETCH(int, told);

    Fixture f;
    QVERIFY(f.showActive());
    f.action("NEWGAME")->trigger();
    QMetaObject::invokeMethod(f.timer1(), "timeout");
    (focus == u"box" ? static_cast<QWidget *>(f.text1()) : f.picture3())
        ->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QMenu *menu = f.window->findChild<QMenu *>(QStringLiteral("GAME"));
    if (focus == u"menu") {
        menu->popup(f.window->mapToGlobal(QPoint(0, 0)));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        QCOMPARE(QApplication::focusWidget(), f.picture3());
    }
    a11y::events().clear();

    QAccessibleTextInterface *text = accessible(f.picture3())->textInterface();
    for (int i = 0; i < 61; ++i) {
        QMetaObject::invokeMethod(f.timer1(), "timeout");
        QCoreApplication::processEvents();
        // Each tick is told once it is printed, never the blank between.
        const auto seen = a11y::from(f.picture3());
        if (!seen.empty())
            QCOMPARE(seen.back().text,
                     ui::spokenTime(f.get<ClockPanel>("Picture3")->shownTime()));
    }
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("0時1分2秒"));
    const auto seen = a11y::from(f.picture3());
    QCOMPARE(int(seen.size()), told);
    for (const a11y::Event &s : seen) {
        QCOMPARE(s.type, QAccessible::TextCaretMoved);
        QCOMPARE(s.position, 0);
    }
    if (focus == u"menu")
        menu->close();
}

QTEST_MAIN(TestAccessibleText)
#include "tst_accessibletext.moc"
