// The yardstick for start-up: a bare Qt window that shows one label in the
// Ming-style Chinese font the game's windows fall back to.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("猜數字遊戲"));
    QFont font(QStringLiteral("AR PL UMing TW"));
    font.setPointSize(12);
    label.setFont(font);
    label.show();
    return app.exec();
}
