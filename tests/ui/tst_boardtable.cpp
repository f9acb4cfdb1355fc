// The history board as a screen reader's table, asked what any accessibility
// client may ask: every call with ordinary, boundary and hostile arguments, on
// an empty board and on boards of 1 and 10 rows. The Table requests go through
// a copy of what Qt 6.4.2's AT-SPI bridge does with them (AtSpiAdaptor::
// tableInterface in src/gui/accessible/linux/atspiadaptor.cpp), which calls
// into whatever the interfaces hand back without checking it; so a null where
// the bridge expects a cell shows up here as a failure instead of a crash of
// the game. No bus is needed.

#include "a11yrecorder.h"
#include "accessibility/spoken.h"
#include "historyboard.h"
#include "stare1fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <climits>

namespace {

// Ten guesses at the secret 1234, none of them winning, each scored
// differently from the one before.
const char *const kGuesses[] = {"5678", "1243", "9012", "1235", "4321",
                                "5678", "1243", "9012", "1235", "4321"};

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What an interface is, in the words of the test tables.
QString describe(QAccessibleInterface *iface)
{
    // A null interface prints as "null", which is the expected answer for an absent caption or
    // summary, for a missing child, and for an empty point lookup.
    if (!iface)
        return QStringLiteral("null");
    const QString name = iface->text(QAccessible::Name);
    // Read once before the switch, because both the Cell case and the fallback check below need
    // the table-cell interface.
    QAccessibleTableCellInterface *cell = iface->tableCellInterface();
    switch (iface->role()) {
    case QAccessible::Cell:
        if (!cell)
            return QStringLiteral("cell without a cell interface");
        // For example, the one-row board's cell at row 0, column 1, named "5 6 7 8", prints as
        // "cell 0,1 5 6 7 8", which is how the tables spell it.
        return QStringLiteral("cell %1,%2 %3").arg(cell->rowIndex()).arg(cell->columnIndex()).arg(name);
    case QAccessible::ColumnHeader:
        return QStringLiteral("header ") + name;
    case QAccessible::Table:
        return QStringLiteral("table ") + name;
    default:
        break;
    }
    // An object with no recognised role is called "no cell" only when its table-cell interface
    // reports every field as empty: row and column -1, zero extents, not selected, no table, no
    // header and no name. Any other such object prints its numeric role.
    if (cell && cell->rowIndex() == -1 && cell->columnIndex() == -1 && cell->rowExtent() == 0
        && cell->columnExtent() == 0 && !cell->isSelected() && name.isEmpty()
        && !cell->table() && cell->columnHeaderCells().isEmpty()) {
        return QStringLiteral("no cell");
    }
    return QStringLiteral("role %1 %2").arg(int(iface->role())).arg(name);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Joins with single spaces, so an empty list gives the empty string, which is what
// "GetSelectedRows" expects on a board without a selection.
QString numbers(const QList<int> &list)
{
    QStringList out;
    for (int n : list)
        out.append(QString::number(n));
    return out.join(QLatin1Char(' '));
}

// Where the bridge itself would dereference a null and crash the game.
const QString kCrash = QStringLiteral("CRASH: the bridge calls into a null object");

// A Table request as Qt 6.4.2's bridge handles it: the same calls on the same
// objects in the same order. "refused" is the bridge's error reply. (Qt 6.8
// checks some of these objects for null first; where it does, the answers are
// the same for what the board hands out.)
QString bridgeTable(QAccessibleInterface *iface, const QString &function, int a, int b)
{
    // A target with neither a table nor a table-cell interface is refused outright; this is why
    // every Table request sent to a caption word answers "refused".
    if (!(iface->tableInterface() || iface->tableCellInterface()))
        return QStringLiteral("refused");
    // A target with only a table-cell interface gets past the check above, so the table pointer is
    // tested before use. For the "cell:" rows to pass, a cell must also hand back a table
    // interface that reports no rows and no columns.
    QAccessibleTableInterface *table = iface->tableInterface();
    if (!table)
        return kCrash;

    if (function == QLatin1String("GetNRows"))
        return QString::number(table->rowCount());
    if (function == QLatin1String("GetNColumns"))
        return QString::number(table->columnCount());
    if (function == QLatin1String("GetNSelectedRows"))
        return QString::number(table->selectedRowCount());
    if (function == QLatin1String("GetNSelectedColumns"))
        return QString::number(table->selectedColumnCount());
    if (function == QLatin1String("GetCaption"))
        return describe(table->caption());
    if (function == QLatin1String("GetSummary"))
        return describe(table->summary());
    // Bounds are checked against the live counts before cellAt is called. On the empty board
    // rowCount is 0, so every position is refused, and INT_MAX fails the upper bound.
    if (function == QLatin1String("GetAccessibleAt")) {
        if (a < 0 || b < 0 || a >= table->rowCount() || b >= table->columnCount())
            return QStringLiteral("refused");
        return describe(table->cellAt(a, b));
    }
    // Nothing here is range-checked, so cellAt receives -1, INT_MIN or a row past the end as they
    // come. The expected "-1" answers for such positions mean cellAt returns a non-null interface
    // there that indexOfChild does not find among the board's children.
    if (function == QLatin1String("GetIndexAt")) {
        QAccessibleInterface *cell = table->cellAt(a, b);
        if (!cell)
            return QStringLiteral("refused");
        return QString::number(iface->indexOfChild(cell));
    }
    // The index is a child index, not a cell position. A header child answers from the index
    // itself, and a row header takes the column as index modulo the column count. Any other child
    // reports its own row or column. With 10 rows, child 15 is the cell at row 3, column 3, so
    // GetRowAtIndex 15 gives 3.
    if (function == QLatin1String("GetColumnAtIndex") || function == QLatin1String("GetRowAtIndex")) {
        if (a < 0)
            return QStringLiteral("-1");
        QAccessibleInterface *cell = iface->child(a);
        if (!cell)
            return QStringLiteral("refused");
        const bool column = function == QLatin1String("GetColumnAtIndex");
        if (cell->role() == QAccessible::ColumnHeader)
            return column ? QString::number(a) : QStringLiteral("-1");
        if (cell->role() == QAccessible::RowHeader) {
            if (column)
                return QStringLiteral("-1");
            // The modulo below is reached only when the column count is non-zero.
            if (table->columnCount() == 0)
                return QStringLiteral("CRASH: division by zero");
            return QString::number(a % table->columnCount());
        }
        if (!cell->tableCellInterface())
            return QStringLiteral("refused");
        return QString::number(column ? cell->tableCellInterface()->columnIndex()
                                      : cell->tableCellInterface()->rowIndex());
    }
    if (function == QLatin1String("GetColumnDescription"))
        return table->columnDescription(a);
    if (function == QLatin1String("GetRowDescription"))
        return table->rowDescription(a);
    // Every field starts at -1 or false, so a target with no columns (a cell) returns "false -1 -1
    // -1 -1 false" without a lookup.
    if (function == QLatin1String("GetRowColumnExtentsAtIndex")) {
        bool success = false;
        int row = -1;
        int col = -1;
        int rowExtent = -1;
        int colExtent = -1;
        bool selected = false;
        const int cols = table->columnCount();
        if (cols > 0) {
            // C++ division truncates toward zero. With 4 columns, index 11 gives row 2 and column
            // 3, while index -1 gives row 0 and column -1. The cell found there reports its own
            // indices, and those replace the derived row and column.
            row = a / cols;
            col = a % cols;
            QAccessibleInterface *at = table->cellAt(row, col);
            if (!at)
                return kCrash;
            // An out-of-range cell with a table-cell interface still sets success. That is why
            // noCellExtents begins with "true" and then carries -1 and 0.
            if (QAccessibleTableCellInterface *cell = at->tableCellInterface()) {
                row = cell->rowIndex();
                col = cell->columnIndex();
                rowExtent = cell->rowExtent();
                colExtent = cell->columnExtent();
                selected = cell->isSelected();
                success = true;
            }
        }
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(yesNo(success))
            .arg(row)
            .arg(col)
            .arg(rowExtent)
            .arg(colExtent)
            .arg(yesNo(selected));
    }
    if (function == QLatin1String("GetColumnExtentAt") || function == QLatin1String("GetRowExtentAt")
        || function == QLatin1String("IsSelected")) {
        // Unlike GetAccessibleAt, there is no bounds check, so the expected "0" and "false"
        // answers for positions off the board come from the object cellAt returns there.
        QAccessibleInterface *at = table->cellAt(a, b);
        if (!at || !at->tableCellInterface())
            return kCrash;
        QAccessibleTableCellInterface *cell = at->tableCellInterface();
        if (function == QLatin1String("IsSelected"))
            return yesNo(cell->isSelected());
        return QString::number(function == QLatin1String("GetRowExtentAt") ? cell->rowExtent()
                                                                          : cell->columnExtent());
    }
    if (function == QLatin1String("GetColumnHeader") || function == QLatin1String("GetRowHeader")) {
        const bool column = function == QLatin1String("GetColumnHeader");
        // Column headers are read from the cell in row 0, and row headers from the cell in column
        // 0. On an empty board the object at 0,1 has no headers, so the answer is "null", as it is
        // for any row header on the board.
        QAccessibleInterface *cell = column ? table->cellAt(0, a) : table->cellAt(a, 0);
        if (cell && cell->tableCellInterface()) {
            const QList<QAccessibleInterface *> headers =
                column ? cell->tableCellInterface()->columnHeaderCells()
                       : cell->tableCellInterface()->rowHeaderCells();
            if (!headers.isEmpty())
                return describe(headers.first());
        }
        return QStringLiteral("null");
    }
    // The remaining requests pass their argument straight to the table interface with no range
    // check, so the board itself must turn down INT_MIN, INT_MAX and -1.
    if (function == QLatin1String("GetSelectedRows"))
        return numbers(table->selectedRows());
    if (function == QLatin1String("GetSelectedColumns"))
        return numbers(table->selectedColumns());
    if (function == QLatin1String("IsRowSelected"))
        return yesNo(table->isRowSelected(a));
    if (function == QLatin1String("IsColumnSelected"))
        return yesNo(table->isColumnSelected(a));
    if (function == QLatin1String("AddRowSelection"))
        return yesNo(table->selectRow(a));
    if (function == QLatin1String("AddColumnSelection"))
        return yesNo(table->selectColumn(a));
    if (function == QLatin1String("RemoveRowSelection"))
        return yesNo(table->unselectRow(a));
    if (function == QLatin1String("RemoveColumnSelection"))
        return yesNo(table->unselectColumn(a));
    // An unknown request name produces a message instead of an empty string, so a misspelled
    // request in the data table fails the comparison rather than matching an expected "".
    return QStringLiteral("no such request in the test: ") + function;
}

// Requests of the Accessible and Component interfaces that take numbers.
QString bridgeAccessible(QAccessibleInterface *iface, const QString &function, int a, int b)
{
    // A negative index is answered "null" without calling child, as the bridge does.
    if (function == QLatin1String("GetChildAtIndex"))
        return a < 0 ? QStringLiteral("null") : describe(iface->child(a));
    if (function == QLatin1String("ChildCount"))
        return QString::number(iface->childCount());
    // The index comes from asking the parent to look the object up again. The last cell of the
    // ten-row board gives 9 * 4 + 3 = 39, and an object without a parent gives "-1".
    if (function == QLatin1String("GetIndexInParent")) {
        QAccessibleInterface *parent = iface->parent();
        return parent ? QString::number(parent->indexOfChild(iface)) : QStringLiteral("-1");
    }
    // The arguments are screen coordinates, passed unchanged, so INT_MIN and INT_MAX reach childAt
    // as they are.
    if (function == QLatin1String("GetAccessibleAtPoint"))
        return describe(iface->childAt(a, b));
    // The four names listed in isTableRequest are the only ones sent here, so this return is not
    // reached by the test data.
    return QString();
}

bool isTableRequest(const QString &function)
{
    // Membership in this fixed list decides the route; every other name, including unknown ones,
    // goes to bridgeTable.
    return !QStringList{"GetChildAtIndex", "ChildCount", "GetIndexInParent",
                        "GetAccessibleAtPoint"}
                .contains(function);
}

// A shown main window whose board holds the first `rows` rows of kGuesses.
void playRows(Fixture &f, int rows)
{
    // Starting a new game first clears earlier guesses, so the board ends up with exactly `rows`
    // lines; requests() checks this before asking anything.
    f.action("NEWGAME")->trigger();
    // `rows` must not exceed 10, the number of entries in kGuesses.
    for (int i = 0; i < rows; ++i)
        f.guess(kGuesses[i]);
}

} // namespace

// QTest runs the slots in declaration order after initTestCase, and each *_data slot supplies the
// rows for the slot of the same name without the suffix.
class TestBoardTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void requests_data();
    void requests();
    void indicesAgree_data();
    void indicesAgree();
    void pointsOnTheBoard();
};

void TestBoardTable::initTestCase()
{
    // If a11y::start reports failure, initTestCase fails and none of the later slots run.
    QVERIFY(a11y::start());
}

void TestBoardTable::requests_data()
{
    QTest::addColumn<int>("rows");
    // What the request is sent to: the board, one of its cells, or a word of
    // the caption (a column header).
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("answer");

    const QString board = QStringLiteral("board");
    const QString noCell = QStringLiteral("no cell");
    // This is what the object cellAt hands back off the board answers: success because it has a
    // table-cell interface, indices -1, extents 0 and not selected.
    const QString noCellExtents = QStringLiteral("true -1 -1 0 0 false");
    // Wraps QTest::newRow so each row fits on one line; the request is converted from Latin-1
    // because the data column holds a QString.
    auto row = [](const char *name, int rows, const QString &target, const char *request, int a,
                  int b, const QString &answer) {
        QTest::newRow(name) << rows << target << QString::fromLatin1(request) << a << b << answer;
    };

    // An empty board: no rows, no cells, and every cell request answered as
    // for no cell.
    row("empty: NRows", 0, board, "GetNRows", 0, 0, "0");
    // The column count stays at four on a board with no rows, so index arithmetic still divides by
    // 4 there.
    row("empty: NColumns", 0, board, "GetNColumns", 0, 0, "4");
    row("empty: ChildCount", 0, board, "ChildCount", 0, 0, "0");
    row("empty: GetChildAtIndex 0", 0, board, "GetChildAtIndex", 0, 0, "null");
    row("empty: GetAccessibleAt 0,0", 0, board, "GetAccessibleAt", 0, 0, "refused");
    // Not refused: cellAt returns an object even on an empty board, and indexOfChild does not find
    // it among the board's children.
    row("empty: GetIndexAt 0,0", 0, board, "GetIndexAt", 0, 0, "-1");
    row("empty: GetRowExtentAt 0,0", 0, board, "GetRowExtentAt", 0, 0, "0");
    row("empty: GetColumnExtentAt 0,0", 0, board, "GetColumnExtentAt", 0, 0, "0");
    row("empty: IsSelected 0,0", 0, board, "IsSelected", 0, 0, "false");
    row("empty: extents at 0", 0, board, "GetRowColumnExtentsAtIndex", 0, 0, noCellExtents);
    row("empty: extents at 3", 0, board, "GetRowColumnExtentsAtIndex", 3, 0, noCellExtents);
    // On an empty board child(0) is null, so the bridge refuses before looking at roles.
    row("empty: GetRowAtIndex 0", 0, board, "GetRowAtIndex", 0, 0, "refused");
    row("empty: GetColumnHeader 1", 0, board, "GetColumnHeader", 1, 0, "null");
    row("empty: GetColumnDescription 1", 0, board, "GetColumnDescription", 1, 0, "號碼");
    row("empty: GetCaption", 0, board, "GetCaption", 0, 0, "null");
    row("empty: GetSummary", 0, board, "GetSummary", 0, 0, "null");

    // One row.
    row("1 row: NRows", 1, board, "GetNRows", 0, 0, "1");
    row("1 row: ChildCount", 1, board, "ChildCount", 0, 0, "4");
    // The first guess, 5678, is named digit by digit in its cell.
    row("1 row: GetAccessibleAt 0,1", 1, board, "GetAccessibleAt", 0, 1, "cell 0,1 5 6 7 8");
    row("1 row: GetAccessibleAt one row past", 1, board, "GetAccessibleAt", 1, 0, "refused");
    row("1 row: GetAccessibleAt one column past", 1, board, "GetAccessibleAt", 0, 4, "refused");
    row("1 row: GetAccessibleAt header row", 1, board, "GetAccessibleAt", -1, 0, "refused");
    row("1 row: GetAccessibleAt INT_MAX", 1, board, "GetAccessibleAt", INT_MAX, INT_MAX, "refused");
    row("1 row: GetIndexAt 0,0", 1, board, "GetIndexAt", 0, 0, "0");
    // A cell's child index is row * 4 + column, here 0 * 4 + 3.
    row("1 row: GetIndexAt 0,3", 1, board, "GetIndexAt", 0, 3, "3");
    row("1 row: GetIndexAt one row past", 1, board, "GetIndexAt", 1, 0, "-1");
    row("1 row: GetIndexAt header row", 1, board, "GetIndexAt", -1, 2, "-1");
    row("1 row: GetIndexAt INT_MIN", 1, board, "GetIndexAt", INT_MIN, INT_MIN, "-1");
    row("1 row: extents at 0", 1, board, "GetRowColumnExtentsAtIndex", 0, 0, "true 0 0 1 1 false");
    row("1 row: extents at 3", 1, board, "GetRowColumnExtentsAtIndex", 3, 0, "true 0 3 1 1 false");
    row("1 row: extents one past", 1, board, "GetRowColumnExtentsAtIndex", 4, 0, noCellExtents);
    // -1 / 4 is 0 and -1 % 4 is -1, so the lookup is at row 0, column -1, which answers as no
    // cell.
    row("1 row: extents at -1", 1, board, "GetRowColumnExtentsAtIndex", -1, 0, noCellExtents);
    row("1 row: extents at INT_MIN", 1, board, "GetRowColumnExtentsAtIndex", INT_MIN, 0, noCellExtents);
    // INT_MAX / 4 is 536870911, far past the single row, so this also answers as no cell.
    row("1 row: extents at INT_MAX", 1, board, "GetRowColumnExtentsAtIndex", INT_MAX, 0, noCellExtents);
    row("1 row: GetRowExtentAt 0,0", 1, board, "GetRowExtentAt", 0, 0, "1");
    row("1 row: GetColumnExtentAt 0,3", 1, board, "GetColumnExtentAt", 0, 3, "1");
    row("1 row: GetColumnExtentAt one column past", 1, board, "GetColumnExtentAt", 0, 4, "0");
    row("1 row: GetRowExtentAt INT_MIN,INT_MAX", 1, board, "GetRowExtentAt", INT_MIN, INT_MAX, "0");
    row("1 row: IsSelected one row past", 1, board, "IsSelected", 1, 1, "false");
    row("1 row: GetRowAtIndex 3", 1, board, "GetRowAtIndex", 3, 0, "0");
    row("1 row: GetColumnAtIndex 3", 1, board, "GetColumnAtIndex", 3, 0, "3");
    // Child index 4 does not exist on a one-row board, so child returns null and the bridge
    // refuses.
    row("1 row: GetColumnAtIndex one past", 1, board, "GetColumnAtIndex", 4, 0, "refused");
    row("1 row: GetColumnAtIndex -1", 1, board, "GetColumnAtIndex", -1, 0, "-1");
    row("1 row: GetColumnAtIndex INT_MAX", 1, board, "GetColumnAtIndex", INT_MAX, 0, "refused");
    row("1 row: GetColumnHeader 0", 1, board, "GetColumnHeader", 0, 0, "header 次數");
    row("1 row: GetColumnHeader 3", 1, board, "GetColumnHeader", 3, 0, "header B");
    row("1 row: GetColumnHeader one past", 1, board, "GetColumnHeader", 4, 0, "null");
    row("1 row: GetColumnHeader INT_MIN", 1, board, "GetColumnHeader", INT_MIN, 0, "null");
    row("1 row: GetRowHeader 0", 1, board, "GetRowHeader", 0, 0, "null");
    row("1 row: GetColumnDescription -1", 1, board, "GetColumnDescription", -1, 0, "");
    row("1 row: GetColumnDescription INT_MAX", 1, board, "GetColumnDescription", INT_MAX, 0, "");
    row("1 row: GetRowDescription 0", 1, board, "GetRowDescription", 0, 0, "");
    // Column 3 is headed "B", and it shows 0 for the first row.
    row("1 row: GetChildAtIndex 3", 1, board, "GetChildAtIndex", 3, 0, "cell 0,3 0");
    row("1 row: GetChildAtIndex one past", 1, board, "GetChildAtIndex", 4, 0, "null");
    row("1 row: GetChildAtIndex INT_MAX", 1, board, "GetChildAtIndex", INT_MAX, 0, "null");
    row("1 row: AddRowSelection 0", 1, board, "AddRowSelection", 0, 0, "false");
    row("1 row: AddColumnSelection INT_MIN", 1, board, "AddColumnSelection", INT_MIN, 0, "false");
    row("1 row: RemoveRowSelection INT_MAX", 1, board, "RemoveRowSelection", INT_MAX, 0, "false");
    row("1 row: IsRowSelected -1", 1, board, "IsRowSelected", -1, 0, "false");
    row("1 row: GetSelectedRows", 1, board, "GetSelectedRows", 0, 0, "");
    row("1 row: NSelectedRows", 1, board, "GetNSelectedRows", 0, 0, "0");
    row("1 row: GetAccessibleAtPoint INT_MIN", 1, board, "GetAccessibleAtPoint", INT_MIN, INT_MIN, "null");
    row("1 row: GetAccessibleAtPoint INT_MAX", 1, board, "GetAccessibleAtPoint", INT_MAX, INT_MAX, "null");

    // Ten rows: the last cell, and the cells the bridge once read a row off.
    row("10 rows: NRows", 10, board, "GetNRows", 0, 0, "10");
    row("10 rows: GetAccessibleAt 9,3", 10, board, "GetAccessibleAt", 9, 3, "cell 9,3 4");
    // Column 0 of the last row holds its turn number, 10.
    row("10 rows: GetAccessibleAt 9,0", 10, board, "GetAccessibleAt", 9, 0, "cell 9,0 10");
    // 9 * 4 + 3 = 39, the last child index.
    row("10 rows: GetIndexAt 9,3", 10, board, "GetIndexAt", 9, 3, "39");
    row("10 rows: GetIndexAt 2,3", 10, board, "GetIndexAt", 2, 3, "11");
    // 11 / 4 = 2 and 11 % 4 = 3, so the derived position is row 2, column 3.
    row("10 rows: extents at 11", 10, board, "GetRowColumnExtentsAtIndex", 11, 0, "true 2 3 1 1 false");
    row("10 rows: extents at 15", 10, board, "GetRowColumnExtentsAtIndex", 15, 0, "true 3 3 1 1 false");
    row("10 rows: extents at 39", 10, board, "GetRowColumnExtentsAtIndex", 39, 0, "true 9 3 1 1 false");
    // Index 40 derives row 10, one past the last row, which answers as no cell.
    row("10 rows: extents one past", 10, board, "GetRowColumnExtentsAtIndex", 40, 0, noCellExtents);
    row("10 rows: GetRowAtIndex 15", 10, board, "GetRowAtIndex", 15, 0, "3");
    row("10 rows: GetChildAtIndex 39", 10, board, "GetChildAtIndex", 39, 0, "cell 9,3 4");
    row("10 rows: GetChildAtIndex one past", 10, board, "GetChildAtIndex", 40, 0, "null");
    row("10 rows: GetRowExtentAt 10,0", 10, board, "GetRowExtentAt", 10, 0, "0");
    row("10 rows: GetColumnHeader 2", 10, board, "GetColumnHeader", 2, 0, "header A");

    // Table requests sent to a cell: the bridge takes them on anything with a
    // table-cell interface. A cell answers as a table without rows or columns.
    const QString cell = QStringLiteral("cell 0,1");
    // A cell taken as a table has no rows, so GetNRows gives "0" rather than being refused.
    row("cell: NRows", 1, cell, "GetNRows", 0, 0, "0");
    row("cell: NColumns", 1, cell, "GetNColumns", 0, 0, "0");
    row("cell: GetCaption", 1, cell, "GetCaption", 0, 0, "null");
    row("cell: GetAccessibleAt 0,0", 1, cell, "GetAccessibleAt", 0, 0, "refused");
    row("cell: GetIndexAt 0,0", 1, cell, "GetIndexAt", 0, 0, "-1");
    row("cell: GetRowExtentAt 0,0", 1, cell, "GetRowExtentAt", 0, 0, "0");
    row("cell: GetColumnExtentAt INT_MIN", 1, cell, "GetColumnExtentAt", INT_MIN, INT_MIN, "0");
    row("cell: IsSelected 0,1", 1, cell, "IsSelected", 0, 1, "false");
    // With zero columns the lookup is skipped and all six fields keep their starting values.
    row("cell: extents at 0", 1, cell, "GetRowColumnExtentsAtIndex", 0, 0, "false -1 -1 -1 -1 false");
    row("cell: GetRowAtIndex 0", 1, cell, "GetRowAtIndex", 0, 0, "refused");
    row("cell: GetColumnHeader 0", 1, cell, "GetColumnHeader", 0, 0, "null");
    row("cell: GetColumnDescription 1", 1, cell, "GetColumnDescription", 1, 0, "");
    row("cell: AddRowSelection 0", 1, cell, "AddRowSelection", 0, 0, "false");
    // Cell 0,1 is the second child of the board.
    row("cell: GetIndexInParent", 1, cell, "GetIndexInParent", 0, 0, "1");
    row("cell: ChildCount", 1, cell, "ChildCount", 0, 0, "0");
    row("cell: GetChildAtIndex 0", 1, cell, "GetChildAtIndex", 0, 0, "null");
    const QString lastCell = QStringLiteral("cell 9,3");
    row("last cell: GetIndexInParent", 10, lastCell, "GetIndexInParent", 0, 0, "39");
    row("last cell: NRows", 10, lastCell, "GetNRows", 0, 0, "0");

    // A column header (a word of the caption) has neither a table nor a
    // table-cell interface: the bridge refuses Table requests on it.
    const QString header = QStringLiteral("header 1");
    // A caption word has neither interface, so it is refused before any table call.
    row("header: NRows", 1, header, "GetNRows", 0, 0, "refused");
    row("header: GetIndexAt 0,0", 1, header, "GetIndexAt", 0, 0, "refused");
    // Word 1 of the caption is the caption's second child.
    row("header: GetIndexInParent", 1, header, "GetIndexInParent", 0, 0, "1");
    row("header: ChildCount", 1, header, "ChildCount", 0, 0, "0");
    row("header: GetChildAtIndex INT_MAX", 1, header, "GetChildAtIndex", INT_MAX, 0, "null");
}

void TestBoardTable::requests()
{
    QFETCH(int, rows);
    QFETCH(QString, target);
    QFETCH(QString, request);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, answer);

    Fixture f;
    QVERIFY(f.showActive());
    playRows(f, rows);
    // Confirms the board holds exactly the rows played before any request is judged.
    QCOMPARE(f.picture1()->lines().size(), rows);

    QAccessibleInterface *board = accessible(f.picture1());
    QVERIFY(board && board->tableInterface());
    QAccessibleInterface *to = board;
    const QStringList words = target.split(QLatin1Char(' '));
    if (words[0] == QLatin1String("cell")) {
        const QStringList place = words[1].split(QLatin1Char(','));
        // Not range-checked; every "cell" target in the table names a cell inside the rows played
        // for that row.
        to = board->tableInterface()->cellAt(place[0].toInt(), place[1].toInt());
        QCOMPARE(to->role(), QAccessible::Cell);
    } else if (words[0] == QLatin1String("header")) {
        // A header target is a child of the caption label's interface, not of the board.
        to = accessible(f.get<QLabel>("Label1"))->child(words[1].toInt());
        QVERIFY(to);
        QCOMPARE(to->role(), QAccessible::ColumnHeader);
    }

    // isTableRequest sends the four Accessible and Component names to bridgeAccessible and every
    // other request to bridgeTable.
    const QString got = isTableRequest(request) ? bridgeTable(to, request, a, b)
                                                : bridgeAccessible(to, request, a, b);
    QCOMPARE(got, answer);
}

void TestBoardTable::indicesAgree_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("1 row") << 1;
    QTest::newRow("10 rows") << 10;
}

// Every child index, the row and column the bridge derives from it, and the
// index the table gives for that row and column name the same cell; every
// cell the board promises exists, shows its row's value and names its header.
void TestBoardTable::indicesAgree()
{
    QFETCH(int, rows);
    Fixture f;
    QVERIFY(f.showActive());
    playRows(f, rows);

    QAccessibleInterface *board = accessible(f.picture1());
    QAccessibleTableInterface *table = board->tableInterface();
    QAccessibleInterface *caption = accessible(f.get<QLabel>("Label1"));
    QCOMPARE(table->rowCount(), rows);
    // Every row has four cells and the board has no other children, so the child count is rows *
    // 4.
    QCOMPARE(board->childCount(), rows * 4);
    for (int i = 0; i < board->childCount(); ++i) {
        const QString at = QStringLiteral("child %1").arg(i);
        QAccessibleInterface *child = board->child(i);
        QVERIFY2(child, qPrintable(at));
        // Parent and indexOfChild have to round-trip to the same index for GetIndexInParent to be
        // right.
        QCOMPARE(child->parent(), board);
        QCOMPARE(board->indexOfChild(child), i);
        QAccessibleTableCellInterface *cell = child->tableCellInterface();
        QVERIFY2(cell, qPrintable(at));
        const int row = cell->rowIndex();
        const int column = cell->columnIndex();
        // These checks tie together the three ways of naming a cell: cellAt, the bridge's index
        // lookup and its derivation of row, column and extents from an index.
        QCOMPARE(table->cellAt(row, column), child);
        QCOMPARE(bridgeTable(board, QStringLiteral("GetIndexAt"), row, column), QString::number(i));
        QCOMPARE(bridgeTable(board, QStringLiteral("GetRowAtIndex"), i, 0), QString::number(row));
        QCOMPARE(bridgeTable(board, QStringLiteral("GetColumnAtIndex"), i, 0), QString::number(column));
        QCOMPARE(bridgeTable(board, QStringLiteral("GetRowColumnExtentsAtIndex"), i, 0),
                 QStringLiteral("true %1 %2 1 1 false").arg(row).arg(column));
        // The value in the plain form: a guess digit by digit.
        QCOMPARE(child->text(QAccessible::Name),
                 ui::spokenLine(static_cast<HistoryBoard *>(f.picture1())->rowFields(row).at(column)));
        QCOMPARE(cell->table(), board);

        // The header is the caption's word over the column, a child of the caption.
        const QList<QAccessibleInterface *> headers = cell->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        // The comparison is by pointer, so the header has to be the very interface the caption
        // gives out as its child at that column.
        QCOMPARE(headers[0], caption->child(column));
        QCOMPARE(headers[0]->parent(), caption);
        QCOMPARE(caption->indexOfChild(headers[0]), column);
        QCOMPARE(headers[0]->text(QAccessible::Name), table->columnDescription(column));
    }
    // Rows run top to bottom and columns left to right, in the same order as
    // the indices.
    for (int i = 1; i < board->childCount(); ++i) {
        const QRect before = board->child(i - 1)->rect();
        const QRect here = board->child(i)->rect();
        // A non-zero i % 4 means the same row, so this cell must start right of the previous one;
        // at a multiple of 4 a new row begins lower down. For example, i = 4 compares the cell at
        // 1,0 with the one at 0,3.
        if (i % 4)
            QVERIFY(here.left() > before.right());
        else
            QVERIFY(here.top() > before.top());
    }

    // The caption keeps its one name and has its four words as children.
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("次數  號碼   A     B"));
    QCOMPARE(caption->childCount(), 4);
    for (int column = 0; column < 4; ++column)
        QCOMPARE(caption->child(column)->text(QAccessible::Name), table->columnDescription(column));
    // Out-of-range children in either direction give null rather than a stale word.
    QCOMPARE(caption->child(4), nullptr);
    QCOMPARE(caption->child(-1), nullptr);
}

// A reader pointing anywhere finds the cell drawn there, or nothing.
void TestBoardTable::pointsOnTheBoard()
{
    Fixture f;
    QVERIFY(f.showActive());
    playRows(f, 10);
    QAccessibleInterface *board = accessible(f.picture1());
    QAccessibleTableInterface *table = board->tableInterface();
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 4; ++column) {
            QAccessibleInterface *cell = table->cellAt(row, column);
            // The centre of each cell's rect, in screen coordinates, must lead childAt back to
            // that same cell.
            const QPoint centre = cell->rect().center();
            QCOMPARE(board->childAt(centre.x(), centre.y()), cell);
        }
    }
    // Below the last row, left of the first value, outside the board.
    const QRect inside(f.picture1()->mapToGlobal(f.picture1()->contentsRect().topLeft()),
                       f.picture1()->contentsRect().size());
    QCOMPARE(board->childAt(inside.left() + 1, inside.bottom() - 1), nullptr);
    QCOMPARE(board->childAt(inside.left(), inside.top() + 2), nullptr);
    // Fifty pixels beyond the right edge of the contents, level with the first row.
    QCOMPARE(board->childAt(inside.right() + 50, inside.top() + 2), nullptr);

    // And each word of the caption is found where it is drawn.
    QAccessibleInterface *caption = accessible(f.get<QLabel>("Label1"));
    for (int column = 0; column < 4; ++column) {
        QAccessibleInterface *word = caption->child(column);
        // An empty rect would give a meaningless centre, so each word must be laid out with a real
        // area before it is hit-tested.
        QVERIFY(!word->rect().isEmpty());
        const QPoint centre = word->rect().center();
        QCOMPARE(caption->childAt(centre.x(), centre.y()), word);
    }
    // Extreme coordinates must give null rather than a word.
    QCOMPARE(caption->childAt(INT_MIN, INT_MAX), nullptr);
}

// The test class is declared in this .cpp file, so the generated moc file is included here so that
// the Q_OBJECT slots get their metadata.
QTEST_MAIN(TestBoardTable)
#include "tst_boardtable.moc"
