#include "notices.h"

#include <QAccessibleInterface>
#include <QWindow>

namespace ui {

namespace {

// How many notifications are kept once shown. A reader takes events from its
// queue some time after they were sent, and asks about the object then; a few
// presses' worth is plenty.
constexpr std::size_t kKept = 4;

// What a notice and its label share: no QObject of their own, in the owner's
// window, never edited through accessibility, lying nowhere on the screen.
class NoticePart : public QAccessibleInterface {
public:
    explicit NoticePart(QWidget *owner) : m_owner(owner) {}

    bool isValid() const override { return !m_owner.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::State state() const override { return {}; }

protected:
    QWidget *owner() const { return m_owner.data(); }

private:
    QPointer<QWidget> m_owner;
};

// The label that holds a notice's text.
class NoticeText final : public NoticePart {
public:
    NoticeText(QWidget *owner, const QString &text) : NoticePart(owner), m_text(text) {}

    void setNotice(QAccessible::Id notice) { m_notice = notice; }

    QAccessibleInterface *parent() const override
    {
        return m_notice ? QAccessible::accessibleInterface(m_notice) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_text : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }

private:
    const QString m_text;
    QAccessible::Id m_notice = 0;
};

// The notification: no name of its own (a reader would show that and leave out
// a label that says the same), its text in its one child.
class Notice final : public NoticePart {
public:
    Notice(QWidget *owner, QAccessible::Id text) : NoticePart(owner), m_text(text) {}
    ~Notice() override { QAccessible::deleteAccessibleInterface(m_text); }

    QAccessibleInterface *parent() const override
    {
        return owner() ? QAccessible::queryAccessibleInterface(owner()) : nullptr;
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && isValid() ? QAccessible::accessibleInterface(m_text) : nullptr;
    }
    int childCount() const override { return isValid() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && isValid() && child == QAccessible::accessibleInterface(m_text) ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }

private:
    const QAccessible::Id m_text;
};

} // namespace

Notices::Notices(QWidget *owner) : m_owner(owner) {}

Notices::~Notices()
{
    for (QAccessible::Id id : m_kept)
        QAccessible::deleteAccessibleInterface(id);
}

void Notices::show(const QString &text)
{
    if (text.isEmpty() || !m_owner || !QAccessible::isActive())
        return;
    auto *label = new NoticeText(m_owner, text);
    const QAccessible::Id labelId = QAccessible::registerAccessibleInterface(label);
    const QAccessible::Id notice =
        QAccessible::registerAccessibleInterface(new Notice(m_owner, labelId));
    label->setNotice(notice);
    m_kept.push_back(notice);
    while (m_kept.size() > kKept) {
        QAccessible::deleteAccessibleInterface(m_kept.front());
        m_kept.pop_front();
    }
    QAccessibleEvent shown(QAccessible::accessibleInterface(notice), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace ui
