// SPDX-License-Identifier: GPL-3.0-or-later
// Showing one stop: all fifty fare cells and the stop name, beside what fifty
// plain labels cost in the same places of a window of the board's size:
// BM_DispData_Floor sets their texts and paints them, BM_DispData_LabelsSet
// only sets the texts. BM_DispDataRouteLength shows that the cost of a stop
// does not grow with the route (30 to 301 stops).
#include "benchsupport.h"
#include "app/application.h"
#include "app/boardlayout.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "core/base/clock.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

using namespace carnea;

namespace {

// The fare of ticket number c at stop i; every stop changes every cell.
qint16 fareAt(int i, int c) { return static_cast<qint16>(170 + 10 * ((c + i) % 40)); }

void runDispData(benchmark::State &state, int stops)
{
    QTemporaryDir dir;
    const bool written = bench::writeFareFile(dir.path(), QStringLiteral("1"), stops, [](int i) {
        hy3::Record r;
        r.name = cp932::encode(QStringLiteral("市立中央病院%1").arg(i % 10));
        r.seiriNum = static_cast<qint16>(i);
        for (int c = 0; c < 150; ++c)
            r.fares[static_cast<size_t>(c)] = fareAt(i, c);
        return r;
    });
    if (!written)
        state.SkipWithError("the fare data file cannot be written");
    ManualClock clock;
    RecordingMessageService messages;
    mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
    {
        Application app;
        app.start();
        FareOperation &op = app.fareOperation();
        app.settings().dataDirInfo.FareDataDir = dir.path();
        op.setKeypadEntry(QStringLiteral("1"), QStringLiteral("1"));
        if (!op.Command1_Click(1))
            state.SkipWithError("route setting failed");
        int row = 1;
        for (auto _ : state) {
            op.DispData(row);
            row = row % (stops - 1) + 1;
        }
    }
    mdlSndAPI::setBackend(nullptr);
}

// Fifty plain labels where the fare cells stand, on a window of the board's
// size that is shown like the board.
class LabelBoard
{
public:
    LabelBoard()
    {
        m_window.setFixedSize(board::kWindowWidth, board::kWindowHeight);
        for (int k = 1; k <= 50; ++k) {
            auto *label = new QLabel(&m_window);
            label->setGeometry(board::cellRect(k));
            m_labels[static_cast<size_t>(k - 1)] = label;
        }
        m_window.show();
        QCoreApplication::processEvents();
    }
    // The fares of stop i, as DispData's cells get them.
    void set(int i)
    {
        for (int k = 1; k <= 50; ++k)
            m_labels[static_cast<size_t>(k - 1)]->setText(QString::number(fareAt(i, k - 1)));
    }

private:
    QWidget m_window;
    std::array<QLabel *, 50> m_labels{};
};

} // namespace

static void BM_DispData(benchmark::State &state) { runDispData(state, 30); }
BENCHMARK(BM_DispData)->Unit(benchmark::kMicrosecond);

static void BM_DispData_Floor(benchmark::State &state)
{
    LabelBoard labels;
    int row = 1;
    for (auto _ : state) {
        labels.set(row);
        QCoreApplication::processEvents();
        row = row % 29 + 1;
    }
}
BENCHMARK(BM_DispData_Floor)->Unit(benchmark::kMicrosecond);

static void BM_DispData_LabelsSet(benchmark::State &state)
{
    LabelBoard labels;
    int row = 1;
    for (auto _ : state) {
        labels.set(row);
        row = row % 29 + 1;
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_DispData_LabelsSet)->Unit(benchmark::kMicrosecond);

static void BM_DispDataRouteLength(benchmark::State &state) { runDispData(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_DispDataRouteLength)->Arg(30)->Arg(75)->Arg(150)->Arg(301)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
