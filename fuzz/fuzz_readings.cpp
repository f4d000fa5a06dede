// The readings file reader on arbitrary bytes: it must never read outside
// the data, and every entry it keeps has a written form and a reading made
// of katakana (with ー, ・ and spaces) only.
//
// fuzz-libs: carnea_core
// fuzz-corpus: readings
// fuzz-max-len: 4096
#include "core/tape/readingsfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const carnea::ReadingsFile file = carnea::parseReadingsFile(bytes);
    for (const carnea::Reading &r : file.entries) {
        if (r.written.isEmpty() || !carnea::isKanaReading(r.reading))
            std::abort();
        for (const QChar c : r.reading) {
            if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
                std::abort(); // hiragana left
        }
    }
    return 0;
}
