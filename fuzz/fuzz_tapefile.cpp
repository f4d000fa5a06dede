// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement data reader on arbitrary bytes: it must never read
// outside the data, a load that succeeds leaves exactly one entry per line
// with the pointer before the first, and a failed one never leaves the
// pointer beyond one past the table.
//
// fuzz-libs: carnea_core
// fuzz-corpus: tapefile
// fuzz-max-len: 4096
#include "core/tape/tapefile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    carnea::TapeTable table;
    const carnea::TapeLoadError error = carnea::loadTapeData(bytes, table);
    if (table.TapeCount != carnea::countTapeLines(bytes))
        std::abort();
    if (error == carnea::TapeLoadError::None) {
        if (table.TapePos != 0 || table.entries.size() != size_t(table.TapeCount))
            std::abort();
    } else if (error == carnea::TapeLoadError::Empty) {
        if (table.TapeCount != 0 || !table.entries.empty())
            std::abort();
    } else if (table.TapePos < 1 || table.TapePos > table.TapeCount + 1) {
        std::abort();
    }
    for (qint32 i = 1; i <= table.TapeCount; ++i) {
        if (!table.entry(i))
            std::abort();
    }
    return 0;
}
