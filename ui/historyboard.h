#pragma once
// The history board Picture1: one printed row per counted guess. A screen reader
// reads it as a table with the columns 次數, 號碼, A and B, one row per printed
// row, each cell the value shown there.

#include "printarea.h"

class HistoryBoard : public PrintArea {
    Q_OBJECT
public:
    explicit HistoryBoard(QWidget *parent = nullptr);

    static constexpr int kColumns = 4;
    // The caption printed above the board, and the column names in it.
    static QString headerText();
    static QStringList columnHeaders();
    // The four values of a printed row (count, guess, A, B); an empty text for a
    // value the row lacks.
    static QStringList rowFields(const QString &row);

    int rowCount() const { return int(lines().size()); }
    // The place of a cell on the board, in the board's coordinates; an empty
    // rectangle for a row that is not printed.
    QRect cellRect(int row, int column) const;

protected:
    void linesChanged() override;

private:
    // Rows that readers have been told about.
    int m_rowsAnnounced = 0;
};
