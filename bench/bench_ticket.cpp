// One ticket drawn by a plug-in, as the preview draws it at every stop: the
// plug-in kept since it was read (its file is only looked at), the texts in
// the IPA faces and an NW-7 barcode of the ticket's own numbers.
#include "benchsupport.h"
#include "platform/ticketengine.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

using namespace carnea;

namespace {

const QString kSample = QStringLiteral(CARNEA_SOURCE_DIR "/samples/plugins/barcode.4SP");

void drawTickets(benchmark::State &state, int distinct)
{
    TicketEngine::instance().clear();
    PlgInfo info;
    if (QV4_GetPlgInfo(kSample, info) == 0) {
        state.SkipWithError("the sample plug-in is not readable");
        return;
    }
    QImage image(info.PrevWidth, info.PrevHeight, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        const int n = i++ % distinct;
        QV4_DrawSeiriken(kSample, image, QStringLiteral("市立中央病院前"), QStringLiteral("01-05-2024"),
                         QStringLiteral("07:08:09"), 1 + n / 50, qint16(n % 50 + 1), qint16(n % 50 + 1), 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

// The stops of a route: each ticket's barcode is made once.
static void BM_TicketOfAStop(benchmark::State &state)
{
    drawTickets(state, 300);
}
BENCHMARK(BM_TicketOfAStop)->Unit(benchmark::kMicrosecond);

// Every ticket with a barcode never made before.
static void BM_TicketNewBarcode(benchmark::State &state)
{
    drawTickets(state, 1000000);
}
BENCHMARK(BM_TicketNewBarcode)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
