#include "messagebox.h"

#include "spoken.h"

#include <QLabel>
#include <QMessageBox>

namespace ui {

void showMessageBox(QWidget *parent, const QString &text, const QString &title,
                    game::MessageStyle style)
{
    // QMessageBox would show the carriage return of "\r\n" as a glyph of its own.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QMessageBox::Icon icon = style == game::MessageStyle::Information
        ? QMessageBox::Information
        : QMessageBox::NoIcon;
    QMessageBox box(icon, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // What a screen reader reads of the text: without "~~", ">" and label
    // colons, the lines as one text (the About text's lines only wrap it), a
    // secret digit by digit. The box shows the text as it is.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(ui::spokenParagraph(text));
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace ui
