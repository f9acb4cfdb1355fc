#pragma once
// The caption Label1 above the history board (historyboard.h). Its text stays
// the one caption text; each of its words is drawn centred over the board
// column it names.

#include <QLabel>

class HistoryBoard;

class BoardHeader : public QLabel {
    Q_OBJECT
public:
    BoardHeader(const QFont &font, const QColor &background, QWidget *parent = nullptr);

    // The board the caption names: the HistoryBoard beside it in the same parent.
    HistoryBoard *board() const;
    // Where the word naming a column is drawn, in the caption's coordinates; an
    // empty rectangle for a column that does not exist.
    QRectF wordRect(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the pen starts drawing the word of a column.
    QPointF wordOrigin(int column) const;
};
