// SPDX-License-Identifier: GPL-3.0-or-later
// The liquid-crystal face: stepping one stop (the face's share of a step:
// the cells and names worked out, the scene handed over and the whole face
// painted), and a page or language turn, which repaints only the part that
// turned. Beside them, what 30 plain labels and a large one cost on a window
// of the face's size when their texts are set and painted (the floor).
// BM_LcdTurn reports the share of one core that the turns of an idle route
// take: a page turn every 5 s and a language turn every 4 s.
#include "benchsupport.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/lcdboard.h"
#include "app/lcdface.h"
#include "core/base/clock.h"
#include "core/base/messages.h"
#include "core/fare/stopnames.h"
#include "core/io/cp932.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "core/io/writefile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

using namespace carnea;

namespace {

constexpr int kStops = 40;

// A route of 40 stops and 40 ticket numbers whose every cell changes at
// every stop, with English and Korean names: two pages, three languages.
class LcdRoute
{
public:
    LcdRoute()
    {
        m_written = bench::writeFareFile(m_dir.path(), QStringLiteral("1"), kStops, [](int i) {
            hy3::Record r;
            r.name = cp932::encode(QStringLiteral("市立中央病院前%1").arg(i % 10));
            r.seiriNum = static_cast<qint16>(i);
            for (int c = 0; c < i && c < 50; ++c)
                r.fares[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * ((c + i) % 40));
            return r;
        });
        QList<StopName> names;
        for (int i = 1; i <= kStops; ++i) {
            names.append({i, QStringLiteral("en"), QStringLiteral("Central Hospital %1").arg(i % 10)});
            names.append({i, QStringLiteral("ko"), QStringLiteral("시립중앙병원 %1").arg(i % 10)});
        }
        m_written =
            m_written && writeFileSafely(m_dir.filePath(QStringLiteral("1-names.csv")), stopNamesCsv(names)).ok();
        mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
        m_app = std::make_unique<Application>();
        m_app->start();
        m_app->settings().dataDirInfo.FareDataDir = m_dir.path();
        m_lcd = std::make_unique<LcdBoard>(m_app->settings(), m_app->fareTable(), m_app->routeState(),
                                           m_app->fareOperation(), m_app->ctl(), m_face);
        m_lcd->setTimeOfDay([] { return QTime(10, 0); });
        m_face.show();
        m_app->fareOperation().setKeypadEntry(QStringLiteral("1"), QStringLiteral("1"));
        m_set = m_written && m_app->fareOperation().Command1_Click(1);
        QCoreApplication::processEvents();
    }
    ~LcdRoute()
    {
        m_lcd.reset();
        m_app.reset();
        mdlSndAPI::setBackend(nullptr);
    }
    [[nodiscard]] bool ready() const { return m_set; }
    FareOperation &op() { return m_app->fareOperation(); }
    LcdFace &face() { return m_face; }

private:
    ManualClock m_clock;
    RecordingMessageService m_messages;
    QTemporaryDir m_dir;
    bool m_written = false;
    bool m_set = false;
    std::unique_ptr<Application> m_app;
    LcdFace m_face;
    std::unique_ptr<LcdBoard> m_lcd;
};

} // namespace

// The face's share of a step: what it does when a row is shown, and the
// whole face painted.
static void BM_LcdStep(benchmark::State &state)
{
    LcdRoute route;
    if (!route.ready())
        state.SkipWithError("route setting failed");
    int row = 1;
    for (auto _ : state) {
        Q_EMIT route.op().rowShown(row);
        route.face().repaint();
        row = row % kStops + 1;
    }
}
BENCHMARK(BM_LcdStep)->Unit(benchmark::kMicrosecond);

// Thirty plain labels and a large name on a window of the face's size, set
// and painted: what any widget face of this size costs at least.
static void BM_LcdStep_Floor(benchmark::State &state)
{
    QWidget window;
    window.setFixedSize(lcd::kWidth, lcd::kHeight);
    std::array<QLabel *, lcd::kCellsPerPage> cells{};
    for (int i = 0; i < lcd::kCellsPerPage; ++i) {
        cells[size_t(i)] = new QLabel(&window);
        cells[size_t(i)]->setGeometry(40 + (i % 6) * 200, 292 + (i / 6) * 83, 190, 73);
    }
    auto *name = new QLabel(&window);
    name->setGeometry(40, 128, 940, 116);
    QFont big = name->font();
    big.setPixelSize(108);
    name->setFont(big);
    window.show();
    QCoreApplication::processEvents();
    int row = 1;
    for (auto _ : state) {
        name->setText(QStringLiteral("市立中央病院前%1").arg(row % 10));
        for (int i = 0; i < lcd::kCellsPerPage; ++i)
            cells[size_t(i)]->setText(QString::number(170 + 10 * ((i + row) % 40)));
        window.repaint();
        row = row % kStops + 1;
    }
}
BENCHMARK(BM_LcdStep_Floor)->Unit(benchmark::kMicrosecond);

// One turn at a time on virtual time, each painted: page turns (every 5 s)
// and language turns (every 4 s) as they come on a stop.
static void BM_LcdTurn(benchmark::State &state)
{
    LcdRoute route;
    if (!route.ready())
        state.SkipWithError("route setting failed");
    Q_EMIT route.op().rowShown(2);
    QCoreApplication::processEvents();
    auto &clock = static_cast<ManualClock &>(Clock::instance());
    QElapsedTimer spent;
    spent.start();
    for (auto _ : state) {
        // 1 s steps: every turn of the cycle comes in its own iteration or
        // none; the iterations without one cost next to nothing.
        clock.advance(1000, 1000);
        QCoreApplication::processEvents();
    }
    // Iterations are seconds of the route: the mean cost of one second of a
    // core, in percent.
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["core_percent"] = double(spent.nsecsElapsed()) / iterations / 1e9 * 100.0;
}
BENCHMARK(BM_LcdTurn)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
