// SPDX-License-Identifier: GPL-3.0-or-later
// The names file reader on arbitrary bytes: it must never read outside the
// data, and every problem names its line.
//
// fuzz-libs: carnea_core
// fuzz-corpus: stopnames
// fuzz-max-len: 4096
#include "core/fare/stopnames.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::StopNamesFile file = carnea::parseStopNames(bytes);
    for (const carnea::StopNamesProblem &p : file.problems) {
        if (p.line < 1 || p.text.isEmpty())
            std::abort();
    }
    return 0;
}
