// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a GTFS feed: the stops, routes, trips and stop times, and the stop
// patterns of each route.
#include "gtfs/gtfs.h"

#include "core/tape/placenames.h"
#include "gtfs/fieldindex.h"
#include "gtfs/gtfstable.h"
#include "core/io/regularfile.h"
#include "core/io/utf8.h"
#include "core/trip/triptimes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QResource>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace carnea::gtfs {

// ---------------------------------------------------------------- feed

QString Feed::stopName(int stop) const
{
    const Stop &s = stops[static_cast<size_t>(stop)];
    if (s.name.isEmpty() && s.parent >= 0)
        return stops[static_cast<size_t>(s.parent)].name;
    return s.name;
}

QString Feed::stopZone(int stop) const
{
    const Stop &s = stops[static_cast<size_t>(stop)];
    if (s.zone.isEmpty() && s.parent >= 0)
        return stops[static_cast<size_t>(s.parent)].zone;
    return s.zone;
}

QString Feed::agencyName(const Route &route) const
{
    if (!route.agencyId.isEmpty())
        return agencyNames.value(route.agencyId, route.agencyId);
    return soleAgencyName;
}

namespace {

// The rows whose length is taken for the rows ahead.
constexpr qint64 kRowsMeasured = 64;

// The rows a table has yet to give, as many as its first rows tell (their
// length over the bytes left, and an eighth more), once kRowsMeasured rows
// from firstAt are read; 0 where its size is not known. Room is made for
// them once instead of a vector doubled into new pages as the rows come.
size_t rowsLeft(const Table &t, qint64 firstAt)
{
    const qint64 left = t.bytesLeft();
    const qint64 rowBytes = std::max<qint64>(1, (t.position() - firstAt) / kRowsMeasured);
    return left > 0 ? size_t(left / rowBytes + left / rowBytes / 8) : 0;
}

// The same, never more than 2^17, for the indexes, whose room is filled as
// it is made: a file of short rows first and long ones after would ask for
// far more than its rows take.
size_t rowsAhead(const Table &t, qint64 firstAt)
{
    return std::min(rowsLeft(t, firstAt), size_t(1) << 17);
}

bool readAgencies(FeedSource &source, Feed &feed, Problems &problems)
{
    Table t(source, QStringLiteral("agency.txt"));
    if (!t.present())
        return true;
    if (!t.open({"agency_name"}, problems))
        return false;
    const int id = t.column("agency_id");
    const int name = t.column("agency_name");
    int count = 0;
    while (t.next(problems)) {
        feed.agencyNames.insert(t.text(id), t.text(name));
        feed.soleAgencyName = ++count == 1 ? t.text(name) : QString();
    }
    return problems.ok();
}

// agency_jp.txt, when present: the first agency address it gives.
bool readAgencyAddress(FeedSource &source, Feed &feed, Problems &problems)
{
    Table t(source, QStringLiteral("agency_jp.txt"));
    if (!t.present())
        return true;
    if (!t.open({}, problems))
        return false;
    const int address = t.column("agency_address");
    while (t.next(problems)) {
        if (feed.agencyAddress.isEmpty())
            feed.agencyAddress = t.text(address);
    }
    return problems.ok();
}

// ids: the stops' ids as the file has them, beside feed.stops.
bool readStops(FeedSource &source, Feed &feed, Problems &problems, std::vector<QByteArray> &ids)
{
    Table t(source, QStringLiteral("stops.txt"));
    if (!t.open({"stop_id", "stop_name"}, problems))
        return false;
    const int id = t.column("stop_id");
    const int name = t.column("stop_name");
    const int zone = t.column("zone_id");
    const int tts = t.column("tts_stop_name");
    const int parent = t.column("parent_station");
    const qint64 firstAt = t.position();
    qint64 records = 0;
    while (t.next(problems)) {
        if (++records == kRowsMeasured) {
            const size_t ahead = rowsAhead(t, firstAt);
            feed.stops.reserve(feed.stops.size() + ahead);
            ids.reserve(ids.size() + ahead);
            feed.stopIndex.reserve(feed.stopIndex.size() + qsizetype(ahead));
        }
        Stop s;
        s.id = t.text(id);
        if (s.id.isEmpty()) {
            problems.errors.append(t.where() + QStringLiteral(": stop_id is empty"));
            continue;
        }
        s.name = t.text(name);
        s.zone = t.text(zone);
        s.ttsName = t.text(tts);
        s.parentId = t.text(parent);
        // One look-up: a stop_id seen before leaves the index as it was.
        const qsizetype known = feed.stopIndex.size();
        int &index = feed.stopIndex[s.id];
        if (feed.stopIndex.size() == known) {
            problems.errors.append(t.where() + QStringLiteral(": stop_id %1 appears twice").arg(s.id));
            continue;
        }
        index = static_cast<int>(feed.stops.size());
        feed.stops.push_back(std::move(s));
        ids.push_back(t.at(id).toByteArray());
    }
    for (Stop &s : feed.stops) {
        if (s.parentId.isEmpty())
            continue;
        s.parent = feed.stopIndex.value(s.parentId, -1);
        if (s.parent < 0)
            problems.warnings.append(QStringLiteral("stops.txt: stop %1 names the parent station %2, which "
                                                    "stops.txt does not hold")
                                         .arg(s.id, s.parentId));
    }
    return problems.ok();
}

bool readRoutes(FeedSource &source, Feed &feed, Problems &problems)
{
    Table t(source, QStringLiteral("routes.txt"));
    if (!t.open({"route_id"}, problems))
        return false;
    const int id = t.column("route_id");
    const int shortName = t.column("route_short_name");
    const int longName = t.column("route_long_name");
    const int agency = t.column("agency_id");
    while (t.next(problems)) {
        Route r{t.text(id), t.text(shortName), t.text(longName), t.text(agency)};
        if (r.id.isEmpty()) {
            problems.errors.append(t.where() + QStringLiteral(": route_id is empty"));
            continue;
        }
        if (feed.routeIndex.contains(r.id)) {
            problems.errors.append(t.where() + QStringLiteral(": route_id %1 appears twice").arg(r.id));
            continue;
        }
        feed.routeIndex.insert(r.id, static_cast<int>(feed.routes.size()));
        feed.routes.push_back(std::move(r));
    }
    return problems.ok();
}

// ids: the trips' ids as the file has them, beside feed.trips.
bool readTrips(FeedSource &source, Feed &feed, Problems &problems, std::vector<QByteArray> &ids)
{
    Table t(source, QStringLiteral("trips.txt"));
    if (!t.open({"route_id", "trip_id"}, problems))
        return false;
    const int route = t.column("route_id");
    const int id = t.column("trip_id");
    const int headsign = t.column("trip_headsign");
    // The trips of a route mostly follow each other: a route_id is looked up
    // only when it is not the one of the row before.
    QByteArray lastRoute;
    int lastRouteIndex = -1;
    const qint64 firstAt = t.position();
    qint64 records = 0;
    while (t.next(problems)) {
        if (++records == kRowsMeasured) {
            const size_t ahead = rowsAhead(t, firstAt);
            feed.trips.reserve(feed.trips.size() + ahead);
            ids.reserve(ids.size() + ahead);
            feed.tripIndex.reserve(feed.tripIndex.size() + qsizetype(ahead));
        }
        Trip trip;
        trip.id = t.text(id);
        if (trip.id.isEmpty()) {
            problems.errors.append(t.where() + QStringLiteral(": trip_id is empty"));
            continue;
        }
        const QByteArrayView routeId = t.at(route);
        if (lastRouteIndex < 0 || routeId != lastRoute) {
            lastRouteIndex = feed.routeIndex.value(QString::fromUtf8(routeId), -1);
            lastRoute = routeId.toByteArray();
        }
        trip.route = lastRouteIndex;
        if (trip.route < 0) {
            problems.errors.append(t.where()
                                   + QStringLiteral(": trip %1 names route %2, which routes.txt "
                                                    "does not hold")
                                         .arg(trip.id, QString::fromUtf8(routeId)));
            continue;
        }
        // One look-up: a trip_id seen before leaves the index as it was.
        const qsizetype known = feed.tripIndex.size();
        int &index = feed.tripIndex[trip.id];
        if (feed.tripIndex.size() == known) {
            problems.errors.append(t.where() + QStringLiteral(": trip_id %1 appears twice").arg(trip.id));
            continue;
        }
        index = static_cast<int>(feed.trips.size());
        trip.headsign = t.text(headsign);
        feed.trips.push_back(std::move(trip));
        ids.push_back(t.at(id).toByteArray());
    }
    return problems.ok();
}

bool parseSequence(QByteArrayView text, qint64 &out)
{
    if (text.isEmpty() || text.size() > 12)
        return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

struct StopTimeRow
{
    int trip;
    qint64 sequence;
    int stop;
    int line;
    StopTime times;
};

// The ids of a table by their UTF-8 bytes, so that a field is looked up as
// it stands in the file, without a QString made of it.
class IdIndex
{
public:
    explicit IdIndex(std::vector<QByteArray> ids)
        : m_ids(std::move(ids))
    {
        m_index.reserve(m_ids.size());
        for (size_t i = 0; i < m_ids.size(); ++i)
            m_index.insert(m_ids[i], int(i));
    }
    int value(QByteArrayView id) const { return m_index.value(id); }
    // The value's id as the file has it.
    QByteArrayView id(int value) const { return m_ids[size_t(value)]; }

private:
    std::vector<QByteArray> m_ids;
    FieldIndex m_index;
};

// What the rows of a piece of stop_times.txt give.
struct StopTimesPiece
{
    // The stop_sequence and line of each row, in file order; its trip, stop
    // and times are in runs.
    std::vector<qint64> sequences;
    std::vector<int> lines;
    int unknownTrips = 0;
    int badTimes = 0;
    // The stop_headsign at the lowest stop_sequence of each run of a trip's
    // rows (the first of them where two are as low), in file order.
    struct Headsign
    {
        int trip;
        qint64 sequence;
        QString text;
    };
    std::vector<Headsign> headsigns;
    // The rows are in the order of trip and stop_sequence.
    bool sorted = true;
    // A trip has one stop_sequence twice in a row.
    bool twice = false;
    // The runs of rows of one trip, in file order: the trip, its rows and
    // their stops and times. Where the piece's rows are in order and no
    // trip has a stop_sequence twice (tripsMade()), the trips take them as
    // they are, without the rows put together again.
    struct Run
    {
        int trip;
        std::vector<int> stops; // as many as the run's rows
        std::vector<StopTime> times;
    };
    std::vector<Run> runs;
    bool tripsMade() const { return sorted && !twice; }
    size_t rows() const { return sequences.size(); }
    // The trip and stop_sequence of the first and the last row (rows() > 0).
    StopTimeRow first() const { return {runs.front().trip, sequences.front(), -1, 0, {}}; }
    StopTimeRow last() const { return {runs.back().trip, sequences.back(), -1, 0, {}}; }
    // The rows whole, in file order.
    void appendRows(std::vector<StopTimeRow> &out) const
    {
        size_t at = 0;
        for (const Run &run : runs)
            for (size_t k = 0; k < run.stops.size(); ++k, ++at)
                out.push_back({run.trip, sequences[at], run.stops[k], lines[at], run.times[k]});
    }
    void addLines(int lines)
    {
        for (int &line : this->lines)
            line += lines;
    }
};

struct StopTimeColumns
{
    int trip, stop, sequence, headsign, arrival, departure, distance;
};

// a comes before b in the order of trip and stop_sequence.
bool inTripOrder(const StopTimeRow &a, const StopTimeRow &b)
{
    return a.trip != b.trip ? a.trip < b.trip : a.sequence < b.sequence;
}

void readStopTimeRows(Table &t, Problems &problems, const StopTimeColumns &c, const IdIndex &tripIds,
                      const IdIndex &stopIds, StopTimesPiece &out)
{
    auto timeOf = [&](QByteArrayView text) {
        if (text.isEmpty())
            return -1;
        const std::optional<int> v = trip::parseTime(text);
        if (!v)
            ++out.badTimes;
        return v.value_or(-1);
    };
    // Rows of one trip usually follow each other: look up only a new trip_id.
    QByteArray lastTrip;
    int lastTripIndex = -1;
    // The trips of a pattern follow each other too: a stop_id is compared
    // with the stop at the same place of the trip before before it is
    // looked up.
    std::vector<int> stopsBefore;
    std::vector<int> stopsNow;
    // Room for the rows is made once the first rows tell how long a row
    // is: rows added one by one would take twice their memory as the
    // vector grows, each time in pages new to the process.
    const qint64 firstAt = t.position();
    qint64 records = 0;
    while (t.next(problems)) {
        if (++records == kRowsMeasured) {
            // Room a vector has and never takes is never touched: no cap.
            if (const size_t ahead = rowsLeft(t, firstAt)) {
                out.sequences.reserve(out.rows() + ahead + size_t(kRowsMeasured));
                out.lines.reserve(out.rows() + ahead + size_t(kRowsMeasured));
            }
        }
        const QByteArrayView tripId = t.at(c.trip);
        if (!sameBytes(tripId, lastTrip) || lastTrip.isEmpty()) {
            lastTrip = tripId.toByteArray();
            lastTripIndex = tripIds.value(lastTrip);
            stopsBefore.swap(stopsNow);
            stopsNow.clear();
        }
        if (lastTripIndex < 0) {
            ++out.unknownTrips;
            continue;
        }
        const QByteArrayView stopId = t.at(c.stop);
        const size_t place = stopsNow.size();
        const bool asBefore =
            place < stopsBefore.size() && stopsBefore[place] >= 0 && sameBytes(stopIds.id(stopsBefore[place]), stopId);
        const int stopIndex = asBefore ? stopsBefore[place] : stopIds.value(stopId);
        stopsNow.push_back(stopIndex);
        qint64 sequence = 0;
        if (stopIndex < 0) {
            problems.errors.append(t.where()
                                   + QStringLiteral(": stop %1 is not in stops.txt").arg(QString::fromUtf8(stopId)));
            continue;
        }
        if (!parseSequence(t.at(c.sequence), sequence)) {
            problems.errors.append(t.where()
                                   + QStringLiteral(": stop_sequence \"%1\" is not a whole number").arg(t.text(c.sequence)));
            continue;
        }
        // Most rows give one time as both: it is read once.
        const QByteArrayView arrival = t.at(c.arrival);
        const QByteArrayView departure = t.at(c.departure);
        StopTime at{timeOf(arrival), -1, -1};
        if (!sameBytes(departure, arrival)) {
            at.departure = timeOf(departure);
        } else {
            at.departure = at.arrival;
            if (at.arrival < 0 && !arrival.isEmpty())
                ++out.badTimes; // counted for each of the two
        }
        if (c.distance >= 0 && !t.at(c.distance).isEmpty()) {
            bool ok = false;
            const double d = t.at(c.distance).toDouble(&ok);
            at.distance = ok && d >= 0 ? d : -1;
        }
        if (out.runs.empty() || out.runs.back().trip != lastTripIndex) {
            if (!out.runs.empty() && lastTripIndex < out.runs.back().trip)
                out.sorted = false;
            // The trips of a pattern have as many stops: room for as many
            // as the trip before had.
            const size_t room = out.runs.empty() ? 0 : out.runs.back().stops.size();
            out.runs.push_back({lastTripIndex, {}, {}});
            out.runs.back().stops.reserve(room);
            out.runs.back().times.reserve(room);
        } else {
            if (sequence < out.sequences.back())
                out.sorted = false;
            else if (sequence == out.sequences.back())
                out.twice = true;
        }
        out.runs.back().stops.push_back(stopIndex);
        out.runs.back().times.push_back(at);
        out.sequences.push_back(sequence);
        out.lines.push_back(t.line());
        if (c.headsign >= 0) {
            std::vector<StopTimesPiece::Headsign> &h = out.headsigns;
            if (h.empty() || h.back().trip != lastTripIndex)
                h.push_back({lastTripIndex, sequence, t.text(c.headsign)});
            else if (sequence < h.back().sequence)
                h.back() = {lastTripIndex, sequence, t.text(c.headsign)};
        }
    }
}

// stopIds, tripIds: the ids of feed.stops and feed.trips as their files
// have them.
bool readStopTimes(FeedSource &source, Feed &feed, Problems &problems, std::vector<QByteArray> stopIds,
                   std::vector<QByteArray> tripIds)
{
    Table t(source, QStringLiteral("stop_times.txt"), Table::Reading::Pieces);
    if (!t.open({"trip_id", "stop_id", "stop_sequence"}, problems))
        return false;
    const StopTimeColumns columns{t.column("trip_id"),        t.column("stop_id"),        t.column("stop_sequence"),
                                  t.column("stop_headsign"),  t.column("arrival_time"),   t.column("departure_time"),
                                  t.column("shape_dist_traveled")};
    const IdIndex tripIndex(std::move(tripIds));
    const IdIndex stopIndex(std::move(stopIds));
    std::vector<StopTimesPiece> pieces = t.readInPieces<StopTimesPiece>(
        problems, [&](Table &piece, Problems &p, StopTimesPiece &out) {
            readStopTimeRows(piece, p, columns, tripIndex, stopIndex, out);
        });
    int unknownTrips = 0;
    int badTimes = 0;
    size_t rows = 0;
    for (const StopTimesPiece &piece : pieces) {
        unknownTrips += piece.unknownTrips;
        badTimes += piece.badTimes;
        rows += piece.rows();
    }
    if (!problems.ok())
        return false;
    if (unknownTrips > 0)
        problems.warnings.append(QStringLiteral("stop_times.txt: %1 rows name trips that trips.txt does not hold; "
                                                "they are left out")
                                     .arg(unknownTrips));
    if (badTimes > 0)
        problems.warnings.append(QStringLiteral("stop_times.txt: %1 times are not HH:MM:SS; they are taken as "
                                                "not given")
                                     .arg(badTimes));

    // The headsign at the lowest stop_sequence of each trip, the first of
    // them where two are as low.
    std::vector<QString> headsigns(feed.trips.size());
    std::vector<qint64> headsignSequence(feed.trips.size(), -1);
    for (const StopTimesPiece &piece : pieces) {
        for (const StopTimesPiece::Headsign &h : piece.headsigns) {
            const size_t ti = size_t(h.trip);
            if (headsignSequence[ti] < 0 || h.sequence < headsignSequence[ti]) {
                headsignSequence[ti] = h.sequence;
                headsigns[ti] = h.text;
            }
        }
    }

    // Feeds mostly give the rows in this order already: then the pieces'
    // rows are taken as they are, else all of them sorted.
    // (Each piece tells whether its own rows are in order.)
    // In order without a stop_sequence twice, also where one piece ends
    // and the next begins: the trips take the runs that the pieces made.
    bool sorted = true;
    bool tripsMade = true;
    bool hasLast = false;
    StopTimeRow last{};
    for (const StopTimesPiece &piece : pieces) {
        if (piece.rows() == 0)
            continue;
        const StopTimeRow first = piece.first();
        if ((hasLast && inTripOrder(first, last)) || !piece.sorted) {
            sorted = false;
            tripsMade = false;
            break;
        }
        tripsMade = tripsMade && piece.tripsMade()
            && !(hasLast && last.trip == first.trip && last.sequence == first.sequence);
        last = piece.last();
        hasLast = true;
    }
    if (tripsMade) {
        for (StopTimesPiece &piece : pieces) {
            for (StopTimesPiece::Run &run : piece.runs) {
                Trip &trip = feed.trips[size_t(run.trip)];
                if (trip.stops.empty()) {
                    trip.stops = std::move(run.stops);
                    trip.times = std::move(run.times);
                } else {
                    // A trip that runs on from the piece before.
                    trip.stops.insert(trip.stops.end(), run.stops.begin(), run.stops.end());
                    trip.times.insert(trip.times.end(), run.times.begin(), run.times.end());
                }
            }
        }
        for (size_t i = 0; i < feed.trips.size(); ++i)
            feed.trips[i].firstStopHeadsign = headsigns[i];
        return problems.ok();
    }
    std::vector<StopTimeRow> all;
    all.reserve(rows);
    for (const StopTimesPiece &piece : pieces)
        piece.appendRows(all);
    if (!sorted)
        std::stable_sort(all.begin(), all.end(), inTripOrder);
    std::vector<int> rowsOfTrip(feed.trips.size(), 0);
    for (const StopTimesPiece &piece : pieces)
        for (const StopTimesPiece::Run &run : piece.runs)
            rowsOfTrip[size_t(run.trip)] += int(run.stops.size());
    for (size_t i = 0; i < feed.trips.size(); ++i) {
        feed.trips[i].stops.reserve(size_t(rowsOfTrip[i]));
        feed.trips[i].times.reserve(size_t(rowsOfTrip[i]));
    }
    const StopTimeRow *before = nullptr;
    for (const StopTimeRow &st : all) {
        const bool twice = before && before->trip == st.trip && before->sequence == st.sequence;
        before = &st;
        if (twice) {
            if (problems.errors.size() < Table::kMaxErrors)
                problems.errors.append(QStringLiteral("stop_times.txt line %1: trip %2 has stop_sequence %3 twice")
                                           .arg(st.line)
                                           .arg(feed.trips[static_cast<size_t>(st.trip)].id)
                                           .arg(st.sequence));
            continue;
        }
        Trip &trip = feed.trips[static_cast<size_t>(st.trip)];
        trip.stops.push_back(st.stop);
        trip.times.push_back(st.times);
    }
    for (size_t i = 0; i < feed.trips.size(); ++i)
        feed.trips[i].firstStopHeadsign = headsigns[i];
    return problems.ok();
}

void formPatterns(Feed &feed)
{
    // Per route, in the order of trips.txt: a trip whose stop sequence is new
    // starts a pattern.
    std::vector<std::vector<int>> patternsOfRoute(feed.routes.size());
    QHash<QByteArray, int> byKey;
    std::vector<Pattern> found;
    // The trips of a pattern mostly follow each other: a trip with the route
    // and stops of the one before is of its pattern, without a key made.
    const Trip *before = nullptr;
    int beforeFound = -1;
    for (size_t ti = 0; ti < feed.trips.size(); ++ti) {
        Trip &trip = feed.trips[ti];
        if (trip.stops.empty())
            continue;
        if (!before || before->route != trip.route || before->stops != trip.stops) {
            QByteArray key(reinterpret_cast<const char *>(&trip.route), sizeof trip.route);
            key.append(reinterpret_cast<const char *>(trip.stops.data()),
                       static_cast<qsizetype>(trip.stops.size() * sizeof(int)));
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                it = byKey.insert(key, static_cast<int>(found.size()));
                Pattern p;
                p.route = trip.route;
                p.stops = trip.stops;
                found.push_back(std::move(p));
                patternsOfRoute[static_cast<size_t>(trip.route)].push_back(*it);
            }
            beforeFound = *it;
        }
        before = &trip;
        found[static_cast<size_t>(beforeFound)].trips.push_back(static_cast<int>(ti));
    }
    // Numbered by route in the order of routes.txt, then by first trip.
    feed.patterns.clear();
    feed.patterns.reserve(found.size());
    for (const std::vector<int> &ofRoute : patternsOfRoute) {
        for (int f : ofRoute) {
            Pattern p = std::move(found[static_cast<size_t>(f)]);
            p.id = static_cast<int>(feed.patterns.size()) + 1;
            for (int ti : p.trips)
                feed.trips[static_cast<size_t>(ti)].pattern = static_cast<int>(feed.patterns.size());
            feed.patterns.push_back(std::move(p));
        }
    }
}

// A source to read agency.txt, agency_jp.txt and stops.txt from on another
// thread while routes.txt and trips.txt are read from source: where the
// source can, and the five files are known to lie within every cap, so
// that what is read and said is what reading them one after the other
// gives. Null otherwise.
std::unique_ptr<FeedSource> sourceBeside(const FeedSource &source)
{
    qint64 total = source.used();
    for (const char *name : {"agency.txt", "agency_jp.txt", "stops.txt", "routes.txt", "trips.txt"}) {
        const qint64 size = source.sizeOf(QString::fromLatin1(name));
        if (size < 0 || size > source.fileCap())
            return nullptr;
        total += size;
    }
    return total <= source.totalCap() ? source.beside() : nullptr;
}

} // namespace

bool readFeed(FeedSource &source, Feed &feed, Problems &problems, const std::function<void(const Feed &)> &afterTrips)
{
    feed = Feed{};
    std::vector<QByteArray> stopIds;
    std::vector<QByteArray> tripIds;
    // The agency and the stops, and the routes and the trips, need nothing
    // of each other.
    const auto readPlaces = [&](FeedSource &from, Problems &p) {
        return readAgencies(from, feed, p) && readAgencyAddress(from, feed, p) && readStops(from, feed, p, stopIds);
    };
    const auto readRouteFiles = [&](FeedSource &from, Problems &p) {
        return readRoutes(from, feed, p) && readTrips(from, feed, p, tripIds);
    };
    std::unique_ptr<FeedSource> beside = problems.ok() ? sourceBeside(source) : nullptr;
    bool placesRead = false;
    Problems placeProblems;
    std::thread places;
    if (beside) {
        try {
            places = std::thread([&] { placesRead = readPlaces(*beside, placeProblems); });
        } catch (const std::system_error &) {
            beside.reset();
        }
    }
    if (!beside) {
        if (!readPlaces(source, problems) || !readRouteFiles(source, problems))
            return false;
    } else {
        // What the places say comes first, and nothing of the routes when
        // the places end on an error, as when they are read first.
        Problems routeProblems;
        const bool routesRead = readRouteFiles(source, routeProblems);
        places.join();
        source.countRead(beside->used());
        problems.errors.append(placeProblems.errors);
        problems.warnings.append(placeProblems.warnings);
        if (!placesRead) {
            // Nor what the routes gave.
            feed.routes.clear();
            feed.routeIndex.clear();
            feed.trips.clear();
            feed.tripIndex.clear();
            return false;
        }
        problems.errors.append(routeProblems.errors);
        problems.warnings.append(routeProblems.warnings);
        if (!routesRead)
            return false;
    }
    if (afterTrips)
        afterTrips(feed);
    if (!readStopTimes(source, feed, problems, std::move(stopIds), std::move(tripIds)))
        return false;
    formPatterns(feed);
    return true;
}

const PlaceNames &builtInPlaceAreas()
{
    static const PlaceNames areas = [] {
        const QResource data(QStringLiteral(":/carnea/placeareas.bin"));
        if (!data.isValid() || data.compressionAlgorithm() != QResource::NoCompression)
            return PlaceNames();
        return PlaceNames::fromAreasData(QByteArrayView(reinterpret_cast<const char *>(data.data()), data.size()));
    }();
    return areas;
}

QString routeArea(const Feed &feed, const PlaceNames &places, QString *from)
{
    const QString byAddress = places.normalArea(feed.agencyAddress);
    if (!byAddress.isEmpty()) {
        if (from)
            *from = QStringLiteral("the agency's address in agency_jp.txt");
        return byAddress;
    }
    QStringList names;
    for (const Stop &stop : feed.stops)
        names.append(stop.name);
    names.removeDuplicates();
    const QString byStops = places.guessArea(names);
    if (from)
        *from = byStops.isEmpty() ? QString() : QStringLiteral("the stop names");
    return byStops;
}

} // namespace carnea::gtfs
