// 猜數字遊戲: starts with the splash window, which hands over to the main window.
// The program quits when its last window closes.

#include "frmsplash.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *splash = new FrmSplash;
    splash->show();
    return app.exec();
}
