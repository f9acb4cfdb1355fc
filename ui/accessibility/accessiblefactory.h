#pragma once
// Screen readers see our widgets through accessible interfaces of our own. A
// widget's constructor calls installAccessible<Widget, Interface>(): from then
// on Qt makes an Interface, instead of its generic one, for every widget of
// class Widget and of its subclasses that have no interface of their own.

#include <QAccessible>
#include <QObject>
#include <QString>

namespace ui {

namespace detail {

template <typename Widget, typename Interface>
QAccessibleInterface *makeAccessible(const QString &className, QObject *object)
{
    // Qt asks with the name of each class of the object in turn, its own first.
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new Interface(static_cast<Widget *>(object));
    return nullptr;
}

} // namespace detail

// Installs the factory the first time it is called for the pair; later calls do
// nothing, so that every widget created adds no factory of its own.
template <typename Widget, typename Interface>
void installAccessible()
{
    // Without Q_OBJECT the class would answer to its base class's name, and the
    // factory would take over every widget of that class.
    static_assert(QtPrivate::HasQ_OBJECT_Macro<Widget>::Value,
                  "a widget with an accessible interface of its own needs Q_OBJECT");
    static const bool installed =
        (QAccessible::installFactory(&detail::makeAccessible<Widget, Interface>), true);
    Q_UNUSED(installed);
}

} // namespace ui
