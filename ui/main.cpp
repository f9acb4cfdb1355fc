// 猜數字遊戲: starts with the splash window, which hands over to the main window.
// The program quits when its last window closes.

#include "accessibility/busguard.h"
#include "frmsplash.h"
#include "qttranslation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(GUESSNUMBER_APP_ID));
    // Qt's own buttons and menus in Chinese; without the file they stay as shipped.
    ui::installQtTranslation(&app);
    // Screen readers' requests reach the windows only in the shape they should have.
    ui::BusGuard::install();
    auto *splash = new FrmSplash;
    splash->show();
    return app.exec();
}
