#pragma once
// The clock panel Picture3. A screen reader reads it as a static text whose
// text is the time shown ("0:1:5"); it hears the time change only while the
// panel has the keyboard focus, so the clock does not chatter every second.

#include "printarea.h"

class ClockPanel : public PrintArea {
    Q_OBJECT
public:
    explicit ClockPanel(QWidget *parent = nullptr);

    // The time on the panel without its leading tab; empty while the panel is blank.
    QString shownTime() const;
    // Where the time text starts, in the panel's coordinates.
    QPointF timeOrigin() const;

protected:
    void linesChanged() override;

private:
    void timeSettled();

    // The time a reader was last told of, or could last read.
    QString m_settledTime;
    bool m_settlePending = false;
};
