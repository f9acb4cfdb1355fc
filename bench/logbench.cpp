// Drives the real main window through many OK presses and prints what one press
// costs (the handler and the repaint it causes) as the message log grows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/logbench [presses]
//
// Each press types a guess and clicks 確定; a lost game is followed by New Game
// (not timed), so every press adds at least one line to the log. A press is timed
// from the click until the log has been repainted: the median wall time at a few
// log lengths, and the CPU time per press over ranges of log lines. The resident
// memory at a few lengths gives what a line costs.
//
// Offscreen there is no accessibility bridge; bench/run.sh log-a11y runs it on a
// virtual X server with an accessibility bus, accessibility on and off.

#include "fakeplatform.h"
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

// CPU spent by the presses made while the log held first..last lines.
struct CpuRange {
    int first;
    int last;
    double seconds = 0;
    int presses = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40000;
    const std::vector<int> marks = {10, 1000, 10000, 40000};
    constexpr int kWindow = 51; // presses per mark; the median is taken over them

    // The secret is always 1234, so the guesses below never win and a game ends
    // after ten counted guesses.
    testing_fakes::FakeRandom random(testing_fakes::valuesFor("1234"));
    testing_fakes::FakeClock clock;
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
    std::vector<CpuRange> ranges = {{1, 1000}, {4001, 5000}, {9001, 10000}, {39001, 40000}};
    // Resident memory when the log first holds these many lines.
    std::map<int, long> rssAt = {{1000, -1}, {10000, -1}, {40000, -1}};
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
        for (auto &[mark, rss] : rssAt)
            if (rss < 0 && lines >= mark)
                rss = rssKiB();
        const int paintsBefore = counter.paints;
        const double cpuStart = cpuSeconds();
        timer.start();
        QTest::mouseClick(ok, Qt::LeftButton);
        while (counter.paints == paintsBefore)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What the press left queued (the announcement of its lines) belongs to it.
        QCoreApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpu = cpuSeconds() - cpuStart;
        for (CpuRange &range : ranges)
            if (lines >= range.first && lines <= range.last) {
                range.seconds += cpu;
                ++range.presses;
            }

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
    for (const CpuRange &range : ranges)
        if (range.presses > 0)
            std::printf("CPU per press at lines %5d-%5d: %.3f ms (%d presses)\n", range.first,
                        range.last, 1e3 * range.seconds / range.presses, range.presses);
    if (rssAt[1000] > 0 && rssAt[10000] > 0)
        std::printf("memory per line from 1,000 to 10,000 lines: %.0f B\n",
                    (rssAt[10000] - rssAt[1000]) * 1024.0 / 9000);
    std::printf("RSS before %ld KiB, after %ld KiB\n", rssBefore, rssAfter);
    return 0;
}
