#pragma once
// A drawing area that prints line after line from its top-left corner, in its own
// font and colours, inside a sunken border. It keeps what it printed, so the text
// comes back whenever the area is repainted.

#include <QColor>
#include <QFrame>
#include <QStringList>

class PrintArea : public QFrame {
    Q_OBJECT
public:
    explicit PrintArea(QWidget *parent = nullptr);

    void setColors(const QColor &background, const QColor &text);

    // Erases everything and moves the print position back to the top-left corner.
    void clear();
    // Prints the line at the print position and moves the position one line down.
    // Nothing wraps or scrolls: text past the right or bottom edge is cut off.
    void printLine(const QString &line);

    const QStringList &lines() const { return m_lines; }
    // Distance between one printed line and the next: the em size of the font.
    int lineHeight() const;
    // Where a tab in a printed line moves the text to.
    qreal tabStop() const;
    // The part of the area that the line with this index is painted in.
    QRect lineRect(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Called after every clear() and printLine(), once lines() holds the change.
    virtual void linesChanged() {}

private:
    QStringList m_lines;
};
