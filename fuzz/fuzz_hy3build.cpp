// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV-to-fare-data builder of carnea-hy3 on arbitrary text: it must
// never read outside the data; what it builds passes the checker and comes
// back to the same bytes through dump and build.
//
// fuzz-libs: carnea_hy3csv carnea_core
// fuzz-corpus: hy3csv
// fuzz-max-len: 8192
#include "core/fare/hy3format.h"
#include "hy3csv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::hy3csv::BuildResult built = carnea::hy3csv::build(text);
    if (built.errors.isEmpty() == built.hy3.isEmpty())
        std::abort();
    if (built.hy3.isEmpty())
        return 0;
    if (!carnea::hy3csv::check(built.hy3).isEmpty())
        std::abort();
    const carnea::hy3csv::BuildResult again =
        carnea::hy3csv::build(carnea::hy3csv::dump(carnea::hy3::parse(built.hy3)));
    if (!again.errors.isEmpty() || again.hy3 != built.hy3)
        std::abort();
    return 0;
}
