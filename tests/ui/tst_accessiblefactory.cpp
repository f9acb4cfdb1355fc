// The helper that gives a widget class an accessible interface of our own: the
// widgets of that class and of its subclasses get it, no other widget does.

#include "accessibility/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The class the interface is installed for in initTestCase.
class Marked : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Derives from Marked, so its widgets are expected to get MarkedAccessible as well.
class MarkedSubclass : public Marked {
    Q_OBJECT
public:
    using Marked::Marked;
};

// Shares Marked's base but not Marked itself, so its widgets must keep the toolkit's default
// interface.
class Unmarked : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Answers with the Graphic role and the name "marked", so a row can tell it from any interface Qt
// makes.
class MarkedAccessible final : public QAccessibleWidget {
public:
    explicit MarkedAccessible(Marked *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        // Only the name is replaced; every other text comes from QAccessibleWidget.
        return t == QAccessible::Name ? QStringLiteral("marked") : QAccessibleWidget::text(t);
    }
};

using MakeWidget = std::function<QWidget *()>;

} // namespace

// Lets the widget maker travel through QTest's data columns.
Q_DECLARE_METATYPE(MakeWidget)

class TestAccessibleFactory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Installed once, before any row runs, so every row queries with it in place.
        ui::installAccessible<Marked, MarkedAccessible>();
    }

    void interfaceOfWidget_data()
    {
        QTest::addColumn<MakeWidget>("make");
        QTest::addColumn<bool>("ours");
        QTest::newRow("the class") << MakeWidget([] { return new Marked; }) << true;
        QTest::newRow("a subclass") << MakeWidget([] { return new MarkedSubclass; }) << true;
        QTest::newRow("its base class") << MakeWidget([] { return new QWidget; }) << false;
        QTest::newRow("another class of the same base")
            << MakeWidget([] { return new Unmarked; }) << false;
        QTest::newRow("a toolkit widget") << MakeWidget([] { return new QLabel; }) << false;
    }

    void interfaceOfWidget()
    {
        QFETCH(MakeWidget, make);
        QFETCH(bool, ours);
        const std::unique_ptr<QWidget> widget(make());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(iface);
        QCOMPARE(iface->object(), widget.get());
        // Both checks are compared with ours, so a row fails either way: the interface missing or
        // given where it is not due.
        QCOMPARE(dynamic_cast<MarkedAccessible *>(iface) != nullptr, ours);
        QCOMPARE(iface->text(QAccessible::Name) == QLatin1String("marked"), ours);
    }
};

QTEST_MAIN(TestAccessibleFactory)
#include "tst_accessiblefactory.moc"
