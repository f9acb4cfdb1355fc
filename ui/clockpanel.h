#pragma once
// The clock panel Picture3. A screen reader reads it as a read-only text named
// 所用時間 whose text is the time shown ("0:1:5"), so the time is spoken when the
// panel takes the focus and whenever the reader is asked where the focus is. A
// tick tells readers nothing: a time that changes every second would talk over
// the game, and the reader fetches the time shown whenever it speaks it.

#include "printarea.h"

#include "window.h"

class ClockPanel : public PrintArea {
    Q_OBJECT
public:
    explicit ClockPanel(QWidget *parent = nullptr);

    // Prints the game's clock line: a tab stop, then the time.
    void printTime(const game::ClockLine &line);
    // The time on the panel; empty while the panel is blank.
    QString shownTime() const;
    // Where the time text starts, in the panel's coordinates.
    QPointF timeOrigin() const;

private:
    // The clock prints only its time line, through printTime().
    using PrintArea::printLine;

    QString m_time;
};
