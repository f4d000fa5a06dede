// SPDX-License-Identifier: GPL-3.0-or-later
// The GTFS reader and importer on arbitrary text in each file of a feed. The
// input is split at each 0xFF byte (never part of UTF-8 text) into the files
// below, in this order. It must never crash or read outside the data, and
// every import that succeeds must give a sound fare data file with no more
// than 50 ticket numbers and one announcement a stop.
// fuzz-libs: carnea_gtfs
// fuzz-max-len: 8192
#include "gtfs/gtfs.h"
#include "core/fare/hy3format.h"

#include <cstdlib>

namespace {

const char *const kFiles[] = {"stops.txt",      "routes.txt",          "trips.txt",        "stop_times.txt",
                              "fare_rules.txt", "fare_attributes.txt", "translations.txt", "agency.txt"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea::gtfs;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    MemorySource source;
    const QList<QByteArray> parts = bytes.split('\xFF');
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(std::size(kFiles)); ++i)
        source.files.insert(QString::fromLatin1(kFiles[i]), parts.at(i));

    Feed feed;
    Problems problems;
    if (!readFeed(source, feed, problems))
        return 0;
    int tried = 0;
    for (const Pattern &pattern : feed.patterns) {
        if (pattern.trips.empty() || pattern.stops.empty())
            std::abort();
        for (TicketMode mode : {TicketMode::PerStop, TicketMode::MergeEqualFares}) {
            ImportedRoute route;
            Problems p;
            if (!importTrip(source, feed, pattern.trips.front(), mode, route, p))
                continue;
            const carnea::hy3::ParseResult parsed = carnea::hy3::parse(route.hy3);
            if (!parsed.complete() || parsed.trailingBytes != 0 || parsed.records.size() != pattern.stops.size()
                || route.ticketCount < 1 || route.ticketCount > kMaxTickets
                || route.announcements.size() != pattern.stops.size())
                std::abort();
        }
        if (++tried == 3)
            break;
    }
    return 0;
}
