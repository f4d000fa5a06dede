// SPDX-License-Identifier: GPL-3.0-or-later
// One ticket drawn by a plug-in, as the preview draws it at every stop: the
// plug-in kept since it was read (its file is only looked at), the texts in
// the IPA faces and an NW-7 barcode of the ticket's own numbers. Beside it,
// BM_TicketNewBarcode_Floor has libzint encode the same barcode into its
// buffer, as for a ticket whose barcode was never made before.
#include "benchsupport.h"
#include "platform/ticketengine.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <zint.h>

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

// The barcode text of the sample for draw i, as drawTickets makes it.
QByteArray barcodeData(int n)
{
    return "A" + QByteArray::number(1 + n / 50).rightJustified(3, '0')
        + QByteArray::number(n % 50 + 1).rightJustified(3, '0') + "A";
}

} // namespace

// The stops of a route: each ticket's barcode is made once.
static void BM_TicketOfAStop(benchmark::State &state) { drawTickets(state, 300); }
BENCHMARK(BM_TicketOfAStop)->Unit(benchmark::kMicrosecond);

// Every ticket with a barcode never made before.
static void BM_TicketNewBarcode(benchmark::State &state) { drawTickets(state, 1000000); }
BENCHMARK(BM_TicketNewBarcode)->Unit(benchmark::kMicrosecond);

static void BM_TicketNewBarcode_Floor(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        const QByteArray data = barcodeData(i++ % 1000000);
        zint_symbol *symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_CODABAR;
        symbol->scale = 0.5f;
        symbol->show_hrt = 0;
        symbol->height = 1;
        symbol->output_options |= BARCODE_QUIET_ZONES;
        const int result = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                                      int(data.size()), 0);
        benchmark::DoNotOptimize(symbol->bitmap);
        ZBarcode_Delete(symbol);
        if (result >= ZINT_ERROR) {
            state.SkipWithError("libzint refused the barcode");
            return;
        }
    }
}
BENCHMARK(BM_TicketNewBarcode_Floor)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
