// SPDX-License-Identifier: GPL-3.0-or-later
// The readings file reader and the area file reader on arbitrary bytes: they
// must never read outside the data; every entry kept has a written form and
// a reading made of katakana (with ー, ・ and spaces) only, every problem names
// its line, and an area is one line that is no comment.
//
// fuzz-libs: carnea_core
// fuzz-corpus: readings
// fuzz-max-len: 4096
#include "core/tape/readingsfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::ReadingsFile file = carnea::parseReadingsFile(bytes);
    for (const carnea::Reading &r : file.entries) {
        if (r.written.isEmpty() || !carnea::isKanaReading(r.reading))
            std::abort();
        for (const QChar c : r.reading) {
            if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
                std::abort(); // hiragana left
        }
    }
    for (const carnea::ReadingsProblem &p : file.problems) {
        if (p.line < 1)
            std::abort();
    }
    const QString area = carnea::parseAreaFile(bytes);
    if (area.contains(u'\n') || area.contains(u'\r') || area.startsWith(u'#') || area != area.trimmed())
        std::abort();
    return 0;
}
