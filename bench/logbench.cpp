// Drives the real main window, offscreen, through many OK presses and prints what
// one press costs (the handler and the repaint it causes) as the message log grows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/logbench [presses]
//
// Each press types a guess and clicks 確定; a lost game is followed by New Game
// (not timed), so every press adds at least one line to the log. A press is timed
// from the click until the log has been repainted.

#include "stare1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The secret is always 1234, so the guesses below never win and a game ends
// after ten counted guesses.
class FixedRandom final : public game::RandomSource {
public:
    void seed(float) override {}
    double next() override { return kValues[m_next++ % 4]; }

private:
    static constexpr double kValues[4] = {0.15, 0.25, 0.35, 0.45};
    unsigned m_next = 0;
};

class FixedClock final : public game::Clock {
public:
    float secondsSinceMidnight() override { return 0.0f; }
};

// Counts paint events of the log's viewport.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40000;
    const std::vector<int> marks = {10, 1000, 10000, 40000};
    constexpr int kWindow = 51; // presses per mark; the median is taken over them

    FixedRandom random;
    FixedClock clock;
    Stare1 window(&random, &clock, [](QWidget *, const QString &, const QString &,
                                      game::MessageStyle) {});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    auto *list = window.findChild<QAbstractItemView *>(QStringLiteral("List1"));
    auto *entry = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *ok = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *newGame = window.findChild<QAction *>(QStringLiteral("NEWGAME"));
    if (!list || !entry || !ok || !newGame) {
        std::fprintf(stderr, "controls not found\n");
        return 1;
    }
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);

    const char *guesses[] = {"5678", "1243", "2143", "4321", "5612", "7812", "9034", "3412"};
    const long rssBefore = rssKiB();
    const double cpuBefore = cpuSeconds();
    std::map<int, std::vector<double>> samples;
    const int lastMark = marks.back();
    QElapsedTimer timer;
    int done = 0;
    for (; done < presses || (presses >= lastMark && list->model()->rowCount() < lastMark + kWindow);
         ++done) {
        if (window.game().state().Slots[game::kRunningSlot] != "1")
            newGame->trigger();
        entry->setText(QString::fromLatin1(guesses[done % 8]));
        QCoreApplication::processEvents();

        const int lines = list->model()->rowCount();
        const int paintsBefore = counter.paints;
        timer.start();
        QTest::mouseClick(ok, Qt::LeftButton);
        while (counter.paints == paintsBefore)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = timer.nsecsElapsed() / 1e6;

        for (int mark : marks)
            if (lines >= mark && samples[mark].size() < kWindow && lines < mark + 10 * kWindow)
                samples[mark].push_back(ms);
    }
    const double cpu = cpuSeconds() - cpuBefore;
    const long rssAfter = rssKiB();

    std::printf("presses %d, log lines %d, CPU %.1f s\n", done, list->model()->rowCount(), cpu);
    for (int mark : marks) {
        auto &v = samples[mark];
        if (v.empty())
            continue;
        std::sort(v.begin(), v.end());
        std::printf("press at %6d lines: median %.3f ms (of %zu presses)\n", mark,
                    v[v.size() / 2], v.size());
    }
    std::printf("RSS before %ld KiB, after %ld KiB\n", rssBefore, rssAfter);
    return 0;
}
