// SPDX-License-Identifier: GPL-3.0-or-later
// The times file reader on arbitrary bytes: it must never read outside the
// data, and a file it takes holds what a play needs (at least two stops, rows
// one after the other, times that never go back) and is written back to a
// text that reads the same.
//
// fuzz-libs: carnea_core
// fuzz-corpus: triptimes
// fuzz-max-len: 4096
#include "core/trip/triptimes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<carnea::trip::TripTimes> times = carnea::trip::parse(bytes, error);
    if (!times) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (times->stops.size() < 2)
        std::abort();
    for (size_t i = 0; i < times->stops.size(); ++i) {
        const carnea::trip::TimedStop &s = times->stops[i];
        if (s.departure < s.arrival
            || (i > 0 && (s.row != times->stops[i - 1].row + 1 || s.arrival < times->stops[i - 1].departure)))
            std::abort();
    }
    QString again;
    const std::optional<carnea::trip::TripTimes> back = carnea::trip::parse(carnea::trip::serialize(*times), again);
    if (!back || back->stops.size() != times->stops.size() || back->route != times->route)
        std::abort();
    for (size_t i = 0; i < times->stops.size(); ++i) {
        if (back->stops[i].stop != times->stops[i].stop || back->stops[i].arrival != times->stops[i].arrival
            || back->stops[i].departure != times->stops[i].departure)
            std::abort();
    }
    return 0;
}
