// The splash window's logo as screen readers get it.

#include "accessibility/interfaces.h"

#include "accessibility/accessiblefactory.h"
#include "frmsplash.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The logo is a picture to a screen reader, named by the drawing's title. The
// title is read only when a reader asks for it, not at start-up.
class LogoAccessible final : public QAccessibleWidget {
public:
    explicit LogoAccessible(QWidget *logo) : QAccessibleWidget(logo, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return LogoBox::logoTitle();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

namespace ui {

void installLogoAccessible()
{
    installAccessible<LogoBox, LogoAccessible>();
}

} // namespace ui
