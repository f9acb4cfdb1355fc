#pragma once
// The clock panel Picture3. A screen reader reads it as a read-only text named
// 所用時間 whose text is the time shown, in words as the end box gives the time
// spent ("0時1分5秒" for the "0:1:5" on screen), so the time is spoken when the
// panel takes the focus and whenever the reader is asked where the focus is. A
// tick is not spoken: a time that changes every second would talk over the
// game. While the panel has the focus, a tick only tells readers that the text
// they read before is no longer the one shown (see linesChanged()). The
// panel's accessible interface is in accessibility/clockaccessible.cpp.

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

protected:
    void linesChanged() override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The clock prints only its time line, through printTime().
    using PrintArea::printLine;

    // Tells readers, once the tick at hand is printed, that the time shown changed.
    void tellTimeChanged();

    QString m_time;
    // The time readers were last given while the panel had the focus.
    QString m_timeTold;
    bool m_tellQueued = false;
};
