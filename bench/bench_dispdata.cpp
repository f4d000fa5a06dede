// Showing one stop: all fifty fare cells and the stop name.
#include "benchsupport.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "core/base/clock.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace carnea;

static void BM_DispData(benchmark::State &state)
{
    QTemporaryDir dir;
    const bool written = bench::writeFareFile(dir.path(), QStringLiteral("1"), 30, [](int i) {
        hy3::Record r;
        r.name = cp932::encode(QStringLiteral("市立中央病院%1").arg(i % 10));
        r.seiriNum = static_cast<qint16>(i);
        for (int c = 0; c < 150; ++c)
            r.fares[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * ((c + i) % 40));
        return r;
    });
    if (!written)
        state.SkipWithError("the fare data file cannot be written");
    ManualClock clock;
    RecordingMessageService messages;
    mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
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
        row = row % 29 + 1;
    }
    mdlSndAPI::setBackend(nullptr);
}
BENCHMARK(BM_DispData)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
