// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode module (carnea_barcode.so): the tickets' symbols made with zint.
#include "platform/programmodule.h"
#include "platform/ticketbarcode.h"

#include <QByteArray>

#include <zint.h>

namespace carnea {
namespace {

// The zint symbol of data, encoded and rasterised: one pixel a module, no
// printed text, one row high for linear symbols (stretched when drawn),
// with the quiet zones readers need. Null (why then says what zint
// reported) when the kind cannot hold the data.
struct ZintSymbol
{
    zint_symbol *symbol = nullptr;
    ZintSymbol() = default;
    ZintSymbol(const ZintSymbol &) = delete;
    ZintSymbol &operator=(const ZintSymbol &) = delete;
    ~ZintSymbol() { ZBarcode_Delete(symbol); }
    // Whether the pixel at (x, y) is a dark one.
    bool dark(int x, int y) const { return symbol->bitmap[(qsizetype(y) * symbol->bitmap_width + x) * 3] < 128; }
};

bool encodeBarcode(ZintSymbol &out, BarcodeKind kind, const QString &data, QString *why)
{
    zint_symbol *symbol = out.symbol = ZBarcode_Create();
    if (!symbol) {
        if (why)
            *why = QStringLiteral("out of memory");
        return false;
    }
    switch (kind) {
    case BarcodeKind::Codabar:
        symbol->symbology = BARCODE_CODABAR;
        break;
    case BarcodeKind::Itf:
        symbol->symbology = BARCODE_C25INTER;
        break;
    case BarcodeKind::Code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case BarcodeKind::Qr:
        symbol->symbology = BARCODE_QRCODE;
        symbol->input_mode = UNICODE_MODE;
        symbol->eci = 26; // UTF-8, so that every reader gets the same text
        break;
    }
    symbol->scale = 0.5f;
    symbol->show_hrt = 0;
    symbol->height = 1;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                  int(bytes.size()), 0);
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0) {
        if (why)
            *why = QString::fromLatin1(symbol->errtxt);
        return false;
    }
    return true;
}

// The symbol's row y at module pixels a module, as one row of an image.
QImage symbolRow(const ZintSymbol &zint, int y, int module)
{
    const int w = zint.symbol->bitmap_width;
    QImage row(w * module, 1, QImage::Format_RGB32);
    auto *line = reinterpret_cast<QRgb *>(row.scanLine(0));
    for (int x = 0; x < w; ++x) {
        const QRgb colour = zint.dark(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int i = 0; i < module; ++i)
            *line++ = colour;
    }
    return row;
}

// The whole symbol at one pixel a module.
QImage symbolImage(const ZintSymbol &zint)
{
    const int w = zint.symbol->bitmap_width;
    const int h = zint.symbol->bitmap_height;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = zint.dark(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return image;
}

QImage encodeImage(BarcodeKind kind, const QString &data, QString *why)
{
    ZintSymbol zint;
    if (!encodeBarcode(zint, kind, data, why))
        return {};
    return symbolImage(zint);
}

QImage encodeDrawnImage(BarcodeKind kind, const QString &data, int module, bool *row, QString *why)
{
    *row = false;
    ZintSymbol zint;
    if (!encodeBarcode(zint, kind, data, why))
        return {};
    if (kind != BarcodeKind::Qr && zint.symbol->bitmap_height == 1) {
        *row = true;
        return symbolRow(zint, 0, module);
    }
    return symbolImage(zint);
}

const BarcodeModuleApi kApi{&encodeImage, &encodeDrawnImage};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }
