// SPDX-License-Identifier: GPL-3.0-or-later
// The barcodes of the ticket plug-ins, made with zint: black on white, no
// printed text, with the quiet zones readers need. zint comes with the
// barcode module (carnea_barcode.so, platform/barcode/), loaded at the first
// barcode; without it no barcode is made (why says so).
#pragma once

#include "core/ticket/ticketplugin.h"

#include <QImage>
#include <QString>

namespace carnea {

// A linear or 2D symbol of data at one pixel a module, black on white, with
// its quiet zones; a null image when the kind cannot hold the data (why then
// says what zint reported).
QImage makeBarcode(BarcodeKind kind, const QString &data, QString *why = nullptr);

// The symbol as a ticket draws it. A linear symbol of one row (every linear
// kind) comes as that row at module pixels a module, *row set: each row of
// its bars is that row. Any other symbol comes at one pixel a module, *row
// cleared, to be scaled by module. Null as makeBarcode.
QImage makeDrawnBarcode(BarcodeKind kind, const QString &data, int module, bool *row, QString *why = nullptr);

// What the barcode module hands over: the two above.
struct BarcodeModuleApi
{
    QImage (*make)(BarcodeKind kind, const QString &data, QString *why);
    QImage (*makeDrawn)(BarcodeKind kind, const QString &data, int module, bool *row, QString *why);
};

} // namespace carnea
