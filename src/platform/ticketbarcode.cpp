// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ticketbarcode.h"

#include "platform/programmodule.h"

namespace carnea {
namespace {

// zint comes with the barcode module, loaded at the first barcode.
struct BarcodeModule
{
    const BarcodeModuleApi *api = nullptr;
    QString error;
};

const BarcodeModule &barcodeModule()
{
    // Initialised once, so a failed load is remembered too: later calls get the same null api and
    // error without another try.
    static const BarcodeModule module = [] {
        BarcodeModule m;
        m.api = ProgramModule::load<BarcodeModuleApi>(QStringLiteral("barcode"), &m.error);
        return m;
    }();
    return module;
}

QImage missing(const BarcodeModule &module, QString *why)
{
    // The reason is optional; callers tell failure by the null image.
    if (why)
        *why = module.error;
    return QImage();
}

} // namespace

QImage makeBarcode(BarcodeKind kind, const QString &data, QString *why)
{
    const BarcodeModule &module = barcodeModule();
    // The api pointer doubles as the sign of success, and why is filled by whichever side answers.
    return module.api ? module.api->make(kind, data, why) : missing(module, why);
}

QImage makeDrawnBarcode(BarcodeKind kind, const QString &data, int module, bool *row, QString *why)
{
    // Named barcodes here because module is already the width of a module in pixels.
    const BarcodeModule &barcodes = barcodeModule();
    return barcodes.api ? barcodes.api->makeDrawn(kind, data, module, row, why) : missing(barcodes, why);
}

} // namespace carnea
