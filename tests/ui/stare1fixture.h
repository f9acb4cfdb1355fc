#pragma once
// A main window with the secret fixed to 1234 and message boxes recorded, and
// the ways a test reaches its controls and plays it.

#include "entrybox.h"
#include "uitestsupport.h"
#include "logview.h"
#include "printarea.h"
#include "stare1.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// A main window with the secret fixed to 1234 and message boxes recorded.
struct Fixture {
    FakeRandom random{secret1234()};
    FakeClock clock;
    std::vector<ShownBox> boxes;
    std::function<void(const ShownBox &)> onBox;
    std::unique_ptr<Stare1> window;

    Fixture()
    {
        window = std::make_unique<Stare1>(
            &random, &clock,
            [this](QWidget *parent, const QString &text, const QString &title,
                   game::MessageStyle style) {
                QCOMPARE(parent, window.get());
                boxes.push_back({text, title, style});
                if (onBox)
                    onBox(boxes.back());
            });
    }

    bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    template <typename T> T *get(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QAction *action(const char *name) const { return get<QAction>(name); }
    EntryBox *text1() const { return get<EntryBox>("Text1"); }
    QPushButton *command1() const { return get<QPushButton>("Command1"); }
    LogView *list1() const { return get<LogView>("List1"); }
    PrintArea *picture1() const { return get<PrintArea>("Picture1"); }
    PrintArea *picture3() const { return get<PrintArea>("Picture3"); }
    QLabel *image1() const { return get<QLabel>("Image1"); }
    QTimer *timer1() const { return get<QTimer>("Timer1"); }
    QTimer *timer2() const { return get<QTimer>("Timer2"); }
    QString lastLog() const { return list1()->line(list1()->count() - 1); }
    const game::GameState &state() const { return window->game().state(); }
    bool running() const { return window->game().isRunning(); }

    // Types the digits into the box as the player does and presses OK.
    void guess(const char *digits)
    {
        QTest::mouseClick(text1(), Qt::LeftButton);
        QTest::keyClicks(text1(), digits);
        QTest::mouseClick(command1(), Qt::LeftButton);
    }
};
