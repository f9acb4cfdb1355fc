#pragma once
// What screen readers are told without their focus moving: the answer to an OK
// press, the first line of the log, a new game.
//
// Each text is shown as a notification whose one child is a label holding the
// text. That is what Orca presents whatever has the focus, on the voice and on
// the braille display alike, and keeps in its list of past notifications (Orca
// 43 puts a notification's labels on the braille display, never its name; Orca
// 48 speaks and shows the name and the labels; Orca 43 has no announcement
// event, and Qt 6.4 none to send). Every text gets a notification of its own, so
// that a reader never holds the words of an earlier one for it.

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>

namespace ui {

class Notices {
public:
    // The notifications hang off the owner's accessible object, of which they
    // are no child.
    explicit Notices(QWidget *owner);
    ~Notices();
    Notices(const Notices &) = delete;
    Notices &operator=(const Notices &) = delete;

    // Shows a notification with the text; nothing for an empty text or while
    // no screen reader is active.
    void show(const QString &text);

    // The notifications still kept (the newest few, for a reader that is slow
    // to ask about one it was told of), oldest first.
    std::deque<QAccessible::Id> kept() const { return m_kept; }

private:
    QPointer<QWidget> m_owner;
    std::deque<QAccessible::Id> m_kept;
};

} // namespace ui
