// A plain QLineEdit above the game's entry box, for the tests that type with a
// real input method. The line edit shows that the input method is on and
// composing; the box, reached from it by Tab, that the input method leaves the
// box's keys alone once the focus has moved there. The probe prints a line for
// each thing the tests wait for, and quits when its standard input closes:
//   focus line | focus box   the focus moved there (the window is active)
//   preedit TEXT             the input method composes TEXT in the line edit
//   commit TEXT              the input method commits TEXT in the line edit
//   line TEXT | box TEXT     the text of the line edit or of the box changed

#include "entrybox.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const char *what, const QString &text = QString())
{
    const QByteArray line = (QLatin1String(what) + (text.isNull() ? QString() : u' ' + text))
                                .toUtf8();
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

class ProbeLine final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!event->commitString().isEmpty())
            say("commit", event->commitString());
        say("preedit", event->preeditString());
        QLineEdit::inputMethodEvent(event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("im-probe"));
    auto *line = new ProbeLine(&window);
    auto *box = new EntryBox(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(line);
    layout->addWidget(box);
    QObject::connect(line, &QLineEdit::textChanged, [](const QString &t) { say("line", t); });
    QObject::connect(box, &QLineEdit::textChanged, [](const QString &t) { say("box", t); });
    QObject::connect(&app, &QApplication::focusChanged, [=](QWidget *, QWidget *now) {
        if (now == line)
            say("focus line");
        else if (now == box)
            say("focus box");
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });
    window.resize(300, 100);
    window.show();
    // There may be no window manager to give the window the keyboard.
    window.activateWindow();
    line->setFocus();
    return app.exec();
}
