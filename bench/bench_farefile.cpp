// Reading a 301-record fare data file from disk into the fare table.
#include "benchsupport.h"
#include "core/io/cp932.h"
#include "core/fare/farefile.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace carnea;

static void BM_ReadFareFile301(benchmark::State &state)
{
    QTemporaryDir dir;
    const bool written = bench::writeFareFile(dir.path(), QStringLiteral("1"), 301, [](int i) {
        hy3::Record r;
        r.name = cp932::encode(QStringLiteral("市役所前第%1").arg(i));
        r.seiriNum = static_cast<qint16>(i % 50);
        for (int c = 0; c < 150; ++c)
            r.fares[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * c);
        return r;
    });
    if (!written)
        state.SkipWithError("the fare data file cannot be written");
    FareTable table;
    RouteState route;
    route.RouteText = QStringLiteral("1");
    route.SectionNo = 1;
    RecordingMessageService messages;
    for (auto _ : state) {
        const bool ok = ReadFareFile(dir.path(), route, table);
        benchmark::DoNotOptimize(ok);
    }
    if (!messages.messages().empty())
        state.SkipWithError("the load failed");
}
BENCHMARK(BM_ReadFareFile301)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
