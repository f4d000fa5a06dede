// SPDX-License-Identifier: GPL-3.0-or-later
// The reader and writer of view.ini on arbitrary text: they must never read
// outside the data; a value written is read back, and writing it again
// changes nothing.
//
// fuzz-libs: carnea_core
// fuzz-corpus: viewfile
#include "core/settings/viewfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea::viewfile;
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)number(text, "board", "zoom");
    const int value = size > 0 ? int(data[0]) - 100 : 3;
    const QByteArray written = withNumber(text, "board", "zoom", value);
    if (number(written, "board", "zoom") != value)
        std::abort();
    if (withNumber(written, "board", "zoom", value) != written)
        std::abort();
    return 0;
}
