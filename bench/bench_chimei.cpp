// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the stop-name display: drawing a name, and one frame of its scroll
// for a short and a long name (the cost must not grow with the name).
//
//   bench_chimei                      the benchmarks
//   bench_chimei --scroll-cpu [S] [SPEED]
//       scrolls a 60-character name for S seconds (default 10) on the system
//       clock with Speed SPEED (default 5, the board's default) and prints the
//       CPU time used as a share of one core.

#include "controls/chimeictl_c2.h"
#include "core/base/clock.h"

#include <QApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>

using namespace carnea;

namespace {

// Counts the paints of the strip and the frame, to show that a frame paints
// (moving the strip blits what was drawn; only the uncovered edge is painted).
class PaintCounter : public QObject
{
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

const QString kEightChars = QStringLiteral("市立中央病院入口");
const QString kNineChars = QStringLiteral("東京駅八重洲北口前");

QString longName(int characters)
{
    const QString pattern = QStringLiteral("東京駅八重洲北口前中央病院入口");
    QString name;
    while (name.size() < characters)
        name += pattern;
    return name.left(characters);
}

void BM_SetChimeiEightCharacters(benchmark::State &state)
{
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaMode(static_cast<qint16>(state.range(0)));
    ctl.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        ctl.SetChimei(kEightChars);
        ctl.repaint();
    }
}
BENCHMARK(BM_SetChimeiEightCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame at 60 Hz: 16 ms of steps, the strip moved and the panel painted.
void BM_ScrollFrame(benchmark::State &state)
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(0);
    ctl.show();
    ctl.SetChimei(longName(static_cast<int>(state.range(0))));
    clock.advance(16);
    PaintCounter counter;
    ctl.picture1()->installEventFilter(&counter);
    ctl.picture2()->installEventFilter(&counter);
    for (auto _ : state)
        clock.advance(16, 16);
    state.counters["strip_px"] = ctl.picture1()->width();
    state.counters["paints_per_frame"] = double(counter.paints) / double(qMax<qint64>(1, state.iterations()));
}
BENCHMARK(BM_ScrollFrame)->Arg(9)->Arg(60)->Unit(benchmark::kMicrosecond);

class MoveCounter : public QObject
{
public:
    int moves = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            ++moves;
        return false;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int scrollCpu(double seconds, int speed)
{
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(static_cast<qint16>(speed));
    ctl.show();
    QCoreApplication::processEvents();

    const QString name = longName(60);
    ctl.SetChimei(name);
    QCoreApplication::processEvents();
    MoveCounter moves;
    ctl.picture1()->installEventFilter(&moves);

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double used = cpuSeconds() - cpuBefore;
    const double elapsed = double(wall.elapsed()) / 1000.0;

    std::printf("scrolled a %lld-character name (strip %d px) for %.1f s at Speed %d\n",
                static_cast<long long>(name.size()), ctl.picture1()->width(), elapsed, speed);
    std::printf("strip moved %d times, now at x %d\n", moves.moves, ctl.picture1()->x());
    std::printf("CPU used: %.3f s = %.2f %% of one core (budget 3 %%)\n", used, 100.0 * used / elapsed);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scroll-cpu") == 0) {
            const double seconds = i + 1 < argc ? std::atof(argv[i + 1]) : 10.0;
            const int speed = i + 2 < argc ? std::atoi(argv[i + 2]) : 5;
            return scrollCpu(seconds > 0 ? seconds : 10.0, speed);
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
