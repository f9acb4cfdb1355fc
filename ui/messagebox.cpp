#include "messagebox.h"

#include "accessibility/accessiblefactory.h"
#include "accessibility/spoken.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QMessageBox>

namespace ui {

namespace {

// The box as the game shows it. To the toolkit it is a QMessageBox; to screen
// readers a dialog (Qt's own interface makes it an alert). Orca puts a
// dialog's text on the braille display with its title, where an alert shows
// the title alone (Orca 43 and 48 alike); on the voice both read the same.
class GameMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    GameMessageBox(Icon icon, const QString &title, const QString &text, QWidget *parent);
};

class GameMessageBoxAccessible final : public QAccessibleWidget {
public:
    explicit GameMessageBoxAccessible(GameMessageBox *box)
        : QAccessibleWidget(box, QAccessible::Dialog)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? widget()->windowTitle()
                                                         : widget()->accessibleName();
        case QAccessible::Description:
            return widget()->accessibleDescription();
        default:
            return QString();
        }
    }
};

GameMessageBox::GameMessageBox(Icon icon, const QString &title, const QString &text,
                               QWidget *parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent)
{
    installAccessible<GameMessageBox, GameMessageBoxAccessible>();
}

} // namespace

void showMessageBox(QWidget *parent, const QString &text, const QString &title,
                    game::MessageStyle style, const QString &heard)
{
    // QMessageBox would show the carriage return of "\r\n" as a glyph of its own.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QMessageBox::Icon icon = style == game::MessageStyle::Information
        ? QMessageBox::Information
        : QMessageBox::NoIcon;
    GameMessageBox box(icon, title, shown, parent);
    box.setTextFormat(Qt::PlainText);
    // What a screen reader reads of the text: without "~~", ">" and label
    // colons, the lines as one text (the About text's lines only wrap it), a
    // secret digit by digit. The box shows the text as it is.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(heard.isEmpty() ? spokenParagraph(text) : heard);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace ui

#include "messagebox.moc"
