// SPDX-License-Identifier: GPL-3.0-or-later
// The fare data reader on arbitrary bytes: it must never read outside the
// data, and every file that the checker calls sound must come back byte for
// byte through the CSV converter.
//
// fuzz-libs: carnea_hy3csv carnea_core
// fuzz-corpus: hy3
// fuzz-max-len: 4096
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "hy3csv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::hy3::ParseResult r = carnea::hy3::parse(bytes);
    for (const carnea::hy3::Record &rec : r.records)
        (void)carnea::cp932::decode(rec.name);
    if (carnea::hy3csv::check(bytes).isEmpty()) {
        const carnea::hy3csv::BuildResult b = carnea::hy3csv::build(carnea::hy3csv::dump(r));
        if (!b.errors.isEmpty() || b.hy3 != bytes)
            std::abort();
    }
    return 0;
}
