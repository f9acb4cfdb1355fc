#pragma once
// The history board Picture1: one printed row per counted guess, and its
// caption Label1, whose words stand over the board's columns.
//
// A screen reader reads the board as a table with the columns 次數, 號碼, A and
// B, one row per printed row, each cell the value shown there; the column
// headers are the caption's words. While the board has the keyboard focus the
// arrow keys, Home, End, Page Up and Page Down move a current cell, which the
// reader follows and the board shows with the style's focus frame. The board's
// and the caption's accessible interfaces are in accessibility/boardaccessible.cpp;
// the caption is in boardheader.h.

#include "boardheader.h"
#include "printarea.h"

#include "window.h"

#include <array>

class HistoryBoard : public PrintArea {
    Q_OBJECT
public:
    explicit HistoryBoard(QWidget *parent = nullptr);

    static constexpr int kColumns = 4;
    // Whether a number names one of the board's columns.
    static bool validColumn(int column) { return column >= 0 && column < kColumns; }
    // The caption printed above the board, and the column names in it.
    static QString headerText();
    static QStringList columnHeaders();
    // Prints a row of the game's at the print position, as the game formats it,
    // and keeps its values for the cells a screen reader reads.
    void printRow(const game::BoardRow &row);
    // The four values of a printed row (count, guess, A, B); empty texts for a
    // row that is not printed.
    QStringList rowFields(int row) const;

    // Printed rows, at most as many as a table's int child indices can count.
    int rowCount() const;
    // The place of a cell on the board, in the board's coordinates; an empty
    // rectangle for a cell that is not printed or lies past the bottom edge.
    QRect cellRect(int row, int column) const;
    // The middle of a column, in the board's coordinates: halfway between the
    // leftmost and the rightmost ink of its values in the rows a game prints.
    qreal columnCentre(int column) const;

    // The current cell; -1, -1 while there is none (an empty board, or before
    // the keyboard first brings the focus to a board with rows).
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }

    // Whether a row lies within the board's edges, where it is shown.
    bool isRowShown(int row) const;

    // The caption that names the board's columns: the BoardHeader beside the
    // board in the same parent, if there is one.
    BoardHeader *header() const;

protected:
    void linesChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Rows are printed whole, through printRow(), never as bare lines.
    using PrintArea::printLine;

    void setCurrentCell(int row, int column);
    // Tells readers the current cell as the focus, while the board has it.
    void tellCurrentCell();
    QRect focusFrameRect() const;
    int pageRows() const;

    // The values of each printed row, and where each begins in its printed text.
    struct Row {
        QStringList fields;
        std::array<int, kColumns> starts{};
    };
    QList<Row> m_rows;
    // Rows that readers have been told about.
    int m_rowsAnnounced = 0;
    int m_currentRow = -1;
    int m_currentColumn = -1;
};
