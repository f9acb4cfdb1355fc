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
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The log lengths at which the wall time of a press is sampled.
constexpr std::array kMarks{10, 1000, 10000, 40000};
constexpr int kWindow = 51; // presses per mark; the median is taken over them

// The secret is always 1234, so these guesses never win and a game ends after ten
// counted guesses.
const char *const kGuesses[] = {"5678", "1243", "2143", "4321", "5612", "7812", "9034", "3412"};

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

// The controls a press goes through, found by their object names.
struct Controls {
    QAbstractItemView *list = nullptr;
    QLineEdit *entry = nullptr;
    QPushButton *ok = nullptr;
    QAction *newGame = nullptr;
};

std::optional<Controls> findControls(const Stare1 &window)
{
    const Controls found{window.findChild<QAbstractItemView *>(QStringLiteral("List1")),
                         window.findChild<QLineEdit *>(QStringLiteral("Text1")),
                         window.findChild<QPushButton *>(QStringLiteral("Command1")),
                         window.findChild<QAction *>(QStringLiteral("NEWGAME"))};
    if (!found.list || !found.entry || !found.ok || !found.newGame)
        return std::nullopt;
    return found;
}

// What one press cost: wall time until the log was repainted, and CPU time.
struct PressCost {
    double ms = 0;
    double cpuSeconds = 0;
};

// Clicks OK and waits until the log's viewport has been painted again.
PressCost timedClick(QPushButton *ok, const PaintCounter &counter)
{
    const int paintsBefore = counter.paints;
    const double cpuStart = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(ok, Qt::LeftButton);
    while (counter.paints == paintsBefore)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What the press left queued (the announcement of its lines) belongs to it.
    QCoreApplication::processEvents();
    return {timer.nsecsElapsed() / 1e6, cpuSeconds() - cpuStart};
}

// CPU spent by the presses made while the log held first..last lines.
struct CpuRange {
    int first;
    int last;
    double seconds = 0;
    int presses = 0;
};

// The figures gathered press by press, keyed by the log's length before the press.
class Measurements {
public:
    // Notes the resident memory when the log first holds a marked number of lines.
    void noteMemory(int lines)
    {
        for (auto &[mark, rss] : m_rssAt)
            if (rss < 0 && lines >= mark)
                rss = rssKiB();
    }

    void add(int lines, const PressCost &cost)
    {
        for (CpuRange &range : m_ranges)
            if (lines >= range.first && lines <= range.last) {
                range.seconds += cost.cpuSeconds;
                ++range.presses;
            }
        for (int mark : kMarks)
            if (lines >= mark && m_samples[mark].size() < kWindow && lines < mark + 10 * kWindow)
                m_samples[mark].push_back(cost.ms);
    }

    void print()
    {
        for (int mark : kMarks) {
            auto &v = m_samples[mark];
            if (v.empty())
                continue;
            std::sort(v.begin(), v.end());
            std::printf("press at %6d lines: median %.3f ms (of %zu presses)\n", mark,
                        v[v.size() / 2], v.size());
        }
        for (const CpuRange &range : m_ranges)
            if (range.presses > 0)
                std::printf("CPU per press at lines %5d-%5d: %.3f ms (%d presses)\n",
                            range.first, range.last, 1e3 * range.seconds / range.presses,
                            range.presses);
        if (m_rssAt[1000] > 0 && m_rssAt[10000] > 0)
            std::printf("memory per line from 1,000 to 10,000 lines: %.0f B\n",
                        (m_rssAt[10000] - m_rssAt[1000]) * 1024.0 / 9000);
    }

private:
    std::map<int, std::vector<double>> m_samples;
    std::vector<CpuRange> m_ranges = {{1, 1000}, {4001, 5000}, {9001, 10000}, {39001, 40000}};
    std::map<int, long> m_rssAt = {{1000, -1}, {10000, -1}, {40000, -1}};
};

// Whether another press is due: the presses asked for and, when they reach the
// last mark, until that mark has its full window of samples.
bool morePresses(int done, int presses, int lines)
{
    const int lastMark = kMarks.back();
    return done < presses || (presses >= lastMark && lines < lastMark + kWindow);
}

// Presses OK the given number of times (see morePresses); returns the presses made.
int run(Stare1 &window, const Controls &controls, int presses, Measurements &results)
{
    PaintCounter counter;
    controls.list->viewport()->installEventFilter(&counter);
    int done = 0;
    for (; morePresses(done, presses, controls.list->model()->rowCount()); ++done) {
        if (!window.game().isRunning())
            controls.newGame->trigger();
        controls.entry->setText(QString::fromLatin1(kGuesses[done % std::size(kGuesses)]));
        QCoreApplication::processEvents();

        const int lines = controls.list->model()->rowCount();
        results.noteMemory(lines);
        results.add(lines, timedClick(controls.ok, counter));
    }
    controls.list->viewport()->removeEventFilter(&counter);
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40000;

    testing_fakes::FakeRandom random(testing_fakes::valuesFor("1234"));
    testing_fakes::FakeClock clock;
    Stare1 window(&random, &clock, [](QWidget *, const QString &, const QString &,
                                      game::MessageStyle) {});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not exposed\n");
        return 1;
    }
    const std::optional<Controls> controls = findControls(window);
    if (!controls) {
        std::fprintf(stderr, "controls not found\n");
        return 1;
    }

    const long rssBefore = rssKiB();
    const double cpuBefore = cpuSeconds();
    Measurements results;
    const int done = run(window, *controls, presses, results);
    const double cpu = cpuSeconds() - cpuBefore;
    const long rssAfter = rssKiB();

    std::printf("presses %d, log lines %d, CPU %.1f s\n", done,
                controls->list->model()->rowCount(), cpu);
    results.print();
    std::printf("RSS before %ld KiB, after %ld KiB\n", rssBefore, rssAfter);
    return 0;
}
