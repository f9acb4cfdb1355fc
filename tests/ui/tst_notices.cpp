// What screen readers are told without their focus moving: a notification with
// its text in its one label, as Orca puts it on the voice and on the braille
// display; a fresh one for every text, a few kept; and every request a reader
// can send them answered from what they hold.

#include "a11yrecorder.h"
#include "accessibility/notices.h"
#include "uitestsupport.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <climits>
#include <memory>

namespace {

QAccessibleInterface *byId(QAccessible::Id id)
{
    return QAccessible::accessibleInterface(id);
}

// The notifications shown since the recorder was last cleared.
std::vector<a11y::Event> shown()
{
    return a11y::where([](const a11y::Event &e) {
        return e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification;
    });
}

} // namespace

class TestNotices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void aNotificationWithItsTextInALabel();
    void nothingToTell();
    void aFewKept();
    void requests_data();
    void requests();
    void ownerGone();
};

void TestNotices::initTestCase()
{
    QVERIFY(a11y::start());
}

void TestNotices::init()
{
    a11y::events().clear();
}

void TestNotices::aNotificationWithItsTextInALabel()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    ui::Notices notices(&owner);
    const QString hint = heardLine(game::text::hintLine(0, 1));
    notices.show(hint);

    const auto events = shown();
    QCOMPARE(events.size(), size_t(1));
    QAccessibleInterface *note = byId(events[0].id);
    QVERIFY(note);
    // Orca 43 shows a notification's labels on the braille display, and no
    // label that its name already says: the name stays empty.
    QCOMPARE(note->role(), QAccessible::Notification);
    QCOMPARE(note->text(QAccessible::Name), QString());
    QVERIFY(note->isValid());
    QVERIFY(!note->state().invisible);
    QCOMPARE(note->parent(), QAccessible::queryAccessibleInterface(&owner));
    QCOMPARE(QAccessible::queryAccessibleInterface(&owner)->indexOfChild(note), -1);
    QCOMPARE(note->childCount(), 1);

    QAccessibleInterface *label = note->child(0);
    QVERIFY(label);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), hint);
    // Showing (a reader leaves out labels it is told are hidden), with no
    // relation that would make it the label of something else.
    QVERIFY(!label->state().invisible);
    QVERIFY(label->relations().isEmpty());
    QCOMPARE(label->parent(), note);
    QCOMPARE(note->indexOfChild(label), 0);
    QCOMPARE(a11y::announcements(), QStringList{hint});

    // The next text gets a notification of its own; the first keeps its words.
    notices.show(heardLine(game::text::kRepeated));
    const auto after = shown();
    QCOMPARE(after.size(), size_t(2));
    QVERIFY(after[1].id != after[0].id);
    QCOMPARE(byId(after[1].id)->child(0)->text(QAccessible::Name),
             heardLine(game::text::kRepeated));
    QCOMPARE(label->text(QAccessible::Name), hint);
}

void TestNotices::nothingToTell()
{
    QWidget owner;
    ui::Notices notices(&owner);
    notices.show(QString());
    QVERIFY(shown().empty());
    QVERIFY(notices.kept().empty());

    ui::Notices orphan(nullptr);
    orphan.show(gameText(game::text::kNewGameStarted));
    QVERIFY(shown().empty());
}

void TestNotices::aFewKept()
{
    // A reader asks about a notification some time after it was shown, so the
    // newest few are kept; the older ones are let go, however many are told.
    QWidget owner;
    ui::Notices notices(&owner);
    std::vector<QAccessible::Id> labels;
    for (int i = 0; i < 200; ++i) {
        notices.show(QStringLiteral("提示 %1").arg(i));
        labels.push_back(QAccessible::uniqueId(byId(notices.kept().back())->child(0)));
    }
    const auto kept = notices.kept();
    QVERIFY(!kept.empty());
    QVERIFY(kept.size() <= 8);
    QCOMPARE(byId(kept.back())->child(0)->text(QAccessible::Name), QStringLiteral("提示 199"));
    const auto events = shown();
    QCOMPARE(events.size(), size_t(200));
    // The first ones are gone, with their labels.
    QCOMPARE(byId(events.front().id), nullptr);
    QCOMPARE(byId(labels.front()), nullptr);
    for (QAccessible::Id id : kept)
        QVERIFY(byId(id));
}

void TestNotices::requests_data()
{
    // Whom the request is sent to, and the request; each answers with nothing
    // but what the notification holds.
    QTest::addColumn<bool>("toLabel");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("argument");
    for (bool toLabel : {false, true}) {
        const char *who = toLabel ? "label" : "notification";
        for (int index : {-1, 1, 2, INT_MAX, INT_MIN})
            QTest::addRow("%s child %d", who, index) << toLabel << "child" << index;
        for (int xy : {0, -1, INT_MAX, INT_MIN})
            QTest::addRow("%s childAt %d", who, xy) << toLabel << "childAt" << xy;
        QTest::addRow("%s indexOfChild null", who) << toLabel << "indexOfChild null" << 0;
        QTest::addRow("%s indexOfChild stranger", who) << toLabel << "indexOfChild stranger" << 0;
        QTest::addRow("%s indexOfChild itself", who) << toLabel << "indexOfChild itself" << 0;
        for (int t : {int(QAccessible::Description), int(QAccessible::Value),
                      int(QAccessible::Help), int(QAccessible::Accelerator),
                      int(QAccessible::UserText), -1, INT_MAX})
            QTest::addRow("%s text %d", who, t) << toLabel << "text" << t;
        QTest::addRow("%s setText", who) << toLabel << "setText" << int(QAccessible::Name);
        QTest::addRow("%s interfaces", who) << toLabel << "interfaces" << 0;
    }
}

void TestNotices::requests()
{
    QFETCH(bool, toLabel);
    QFETCH(QString, request);
    QFETCH(int, argument);
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    ui::Notices notices(&owner);
    notices.show(heardLine(game::text::kTooShort));
    QAccessibleInterface *note = byId(notices.kept().back());
    QAccessibleInterface *label = note->child(0);
    QAccessibleInterface *target = toLabel ? label : note;
    const QString name = target->text(QAccessible::Name);
    const QRect place = target->rect();

    if (request == u"child") {
        QCOMPARE(target->child(argument), nullptr);
    } else if (request == u"childAt") {
        QCOMPARE(target->childAt(argument, argument), nullptr);
    } else if (request == u"indexOfChild null") {
        QCOMPARE(target->indexOfChild(nullptr), -1);
    } else if (request == u"indexOfChild stranger") {
        QCOMPARE(target->indexOfChild(QAccessible::queryAccessibleInterface(&owner)), -1);
    } else if (request == u"indexOfChild itself") {
        QCOMPARE(target->indexOfChild(target), -1);
    } else if (request == u"text") {
        QCOMPARE(target->text(QAccessible::Text(argument)), QString());
    } else if (request == u"setText") {
        target->setText(QAccessible::Name, QStringLiteral("假的"));
        target->setText(QAccessible::Description, QStringLiteral("假的"));
    } else if (request == u"interfaces") {
        QCOMPARE(target->textInterface(), nullptr);
        QCOMPARE(target->editableTextInterface(), nullptr);
        QCOMPARE(target->actionInterface(), nullptr);
        QCOMPARE(target->valueInterface(), nullptr);
        QCOMPARE(target->tableInterface(), nullptr);
    }
    // Nothing a reader sends changes what they say, or where they lie.
    QCOMPARE(target->text(QAccessible::Name), name);
    QCOMPARE(target->rect(), place);
    QCOMPARE(note->child(0), label);
    QCOMPARE(label->text(QAccessible::Name), heardLine(game::text::kTooShort));
}

void TestNotices::ownerGone()
{
    // A notification outlives nothing: once the widget it hangs off is gone,
    // it and its label are no longer valid and hold nothing.
    auto owner = std::make_unique<QWidget>();
    ui::Notices notices(owner.get());
    notices.show(gameText(game::text::kNewGameStarted));
    QAccessibleInterface *note = byId(notices.kept().back());
    const QAccessible::Id labelId = QAccessible::uniqueId(note->child(0));
    owner.reset();
    QVERIFY(!note->isValid());
    QCOMPARE(note->parent(), nullptr);
    QCOMPARE(note->childCount(), 0);
    QCOMPARE(note->child(0), nullptr);
    QCOMPARE(note->window(), nullptr);
    QAccessibleInterface *label = byId(labelId);
    QVERIFY(label);
    QVERIFY(!label->isValid());
    QCOMPARE(label->text(QAccessible::Name), QString());
    // Telling more to a gone widget tells nothing.
    a11y::events().clear();
    notices.show(QStringLiteral("提示"));
    QVERIFY(shown().empty());
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
