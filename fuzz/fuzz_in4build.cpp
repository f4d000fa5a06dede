// SPDX-License-Identifier: GPL-3.0-or-later
// The text-to-settings-file builder of carnea-in4 on arbitrary text: it must
// never read outside the data; what it builds holds all its fields, passes
// the checker and comes back to the same bytes through dump and build.
//
// fuzz-libs: carnea_in4text carnea_core
// fuzz-corpus: in4text
// fuzz-max-len: 16384
#include "core/settings/in4format.h"
#include "in4text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::in4text::BuildResult built = carnea::in4text::build(text);
    if (!built.errors.isEmpty())
        return 0;
    const carnea::in4::RawFile raw = carnea::in4::readRaw(built.bytes);
    if (!raw.complete || raw.used != built.bytes.size())
        std::abort();
    const carnea::in4text::BuildResult again = carnea::in4text::build(carnea::in4text::dump(raw));
    if (!again.errors.isEmpty() || again.bytes != built.bytes)
        std::abort();
    return 0;
}
