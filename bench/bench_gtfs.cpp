// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a 60-stop pattern from a feed of 5,000 trips: reading the feed
// (folder or zip file), forming every route's patterns, the fares, tickets
// and announcements, and writing both files. The feed is made here: 20
// routes of 250 trips, each route a 60-stop pattern and a 40-stop short
// working, three stops a zone, a fare rule for every pair of zones.
// BM_GtfsImport60From5000Trips_Floor reads the same files whole with
// QFile::readAll, as `cat` would.
#include "benchsupport.h"
#include "gtfscli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>

using namespace carnea;

namespace {

constexpr int kRoutes = 20;
constexpr int kTripsPerRoute = 250;
constexpr int kStops = 60;

QByteArray n(int v) { return QByteArray::number(v); }

// The feed's shape: trips per route, stops per zone, and whether each fare
// rule names its route (a feed of many routes with a rule for every pair of
// zones in both directions has tens of thousands of them). Routes with
// route rules but no trips stand for the rest of a large operator's network.
struct FeedShape
{
    int tripsPerRoute = kTripsPerRoute;
    int stopsPerZone = 3;
    bool routeRules = false;
    int routesWithoutTrips = 0;
};

QList<QPair<QString, QByteArray>> makeFeed(const FeedShape &shape = {})
{
    QByteArray stops = "stop_id,stop_name,zone_id,stop_lat,stop_lon\r\n";
    QByteArray routes = "route_id,agency_id,route_short_name,route_long_name,route_type\r\n";
    QByteArray trips = "route_id,service_id,trip_id,trip_headsign\r\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\r\n";
    QByteArray attributes = "fare_id,price,currency_type,payment_method,transfers\r\n";
    QByteArray rules = "fare_id,route_id,origin_id,destination_id\r\n";
    QByteArray translations = "table_name,field_name,language,translation,record_id\r\n";
    for (int d = 0; d < kStops; ++d)
        attributes += "F" + n(d) + ',' + n(170 + 10 * d) + ",JPY,0,0\r\n";
    for (int r = 0; r < kRoutes + shape.routesWithoutTrips; ++r) {
        routes += "R" + n(r) + ",A," + n(r) + QByteArray(",\"系統") + n(r) + "\",3\r\n";
        const bool withTrips = r < kRoutes;
        for (int s = 0; s < kStops && withTrips; ++s) {
            const QByteArray id = "S" + n(r) + '_' + n(s);
            stops += id + QByteArray(",\"停留所") + n(r) + '-' + n(s) + "\",Z" + n(r) + '_' + n(s / shape.stopsPerZone)
                + ",35.0,135.0\r\n";
            translations += QByteArray("stops,stop_name,ja-Hrkt,ていりゅうじょ") + n(s) + ',' + id + "\r\n";
        }
        const int zones = (kStops + shape.stopsPerZone - 1) / shape.stopsPerZone;
        const QByteArray routeId = shape.routeRules ? "R" + n(r) : QByteArray();
        for (int a = 0; a < zones; ++a) {
            for (int b = 0; b < zones; ++b) {
                if (b < a && !shape.routeRules)
                    continue;
                rules += "F" + n(std::abs(b - a)) + ',' + routeId + ",Z" + n(r) + '_' + n(a) + ",Z" + n(r) + '_' + n(b)
                    + "\r\n";
            }
        }
        for (int k = 0; k < shape.tripsPerRoute && withTrips; ++k) {
            const QByteArray trip = "T" + n(r) + '_' + n(k);
            const int length = k % 4 == 3 ? 40 : kStops;
            trips += "R" + n(r) + ",WD," + trip + QByteArray(",終点\r\n");
            for (int s = 0; s < length; ++s) {
                const int minutes = 6 * 60 + (k * 4) % (17 * 60) + s * 2;
                const QByteArray time =
                    n(minutes / 60).rightJustified(2, '0') + ':' + n(minutes % 60).rightJustified(2, '0') + ":00";
                times += trip + ',' + time + ',' + time + ",S" + n(r) + '_' + n(s) + ',' + n(s * 10 + 1) + "\r\n";
            }
        }
    }
    return {
        {QStringLiteral("agency.txt"), "agency_id,agency_name,agency_url,agency_timezone\r\nA,Bench,x,Asia/Tokyo\r\n"},
        {QStringLiteral("stops.txt"), stops},
        {QStringLiteral("routes.txt"), routes},
        {QStringLiteral("trips.txt"), trips},
        {QStringLiteral("stop_times.txt"), times},
        {QStringLiteral("fare_attributes.txt"), attributes},
        {QStringLiteral("fare_rules.txt"), rules},
        {QStringLiteral("translations.txt"), translations}};
}

bool writeFolder(const QString &dir, const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[name, data] : files) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return false;
    }
    return true;
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &files)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto &[name, data] : files) {
        zip_source_t *src = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

void runImport(benchmark::State &state, bool zipped, const FeedShape &shape = {})
{
    QTemporaryDir dir;
    const QList<QPair<QString, QByteArray>> files = makeFeed(shape);
    const QString feedDir = dir.filePath(QStringLiteral("feed"));
    const QString zipPath = dir.filePath(QStringLiteral("feed.zip"));
    if (!QDir().mkpath(feedDir) || !writeFolder(feedDir, files) || (zipped && !writeZip(zipPath, files))) {
        state.SkipWithError("the feed cannot be written");
        return;
    }
    const QStringList args{
        QStringLiteral("import"), zipped ? zipPath : feedDir,          QStringLiteral("--pattern"),
        QStringLiteral("1"),      QStringLiteral("--route-number"),    QStringLiteral("1"),
        QStringLiteral("-o"),     dir.filePath(QStringLiteral("out")), QStringLiteral("--merge-equal-fares")};
    for (auto _ : state) {
        QString out;
        QString err;
        QTextStream os(&out);
        QTextStream es(&err);
        if (gtfs::runCli(args, os, es) != gtfs::kGood || !out.contains(QStringLiteral("60 stops"))) {
            state.SkipWithError(qPrintable(QStringLiteral("the import failed: ") + err.left(300)));
            return;
        }
    }
    qint64 bytes = 0;
    for (const auto &f : files)
        bytes += f.second.size();
    state.counters["feed_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_GtfsImport60From5000Trips(benchmark::State &state) { runImport(state, false); }
// A zone every two stops, every rule naming its route, 70 routes: 63,000
// fare rules, of which the imported route has 900.
constexpr FeedShape kRouteFares{kTripsPerRoute, 2, true, 50};
void BM_GtfsImportRouteFares(benchmark::State &state) { runImport(state, false, kRouteFares); }
// The same feed with 1, 2, 4 and 8 times its trips (and stop_times).
void BM_GtfsImportScaled(benchmark::State &state)
{
    FeedShape shape = kRouteFares;
    shape.tripsPerRoute *= int(state.range(0));
    runImport(state, false, shape);
}
void BM_GtfsImport60From5000TripsZip(benchmark::State &state) { runImport(state, true); }

void BM_GtfsImport60From5000Trips_Floor(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<QPair<QString, QByteArray>> files = makeFeed();
    if (!writeFolder(dir.path(), files)) {
        state.SkipWithError("the feed cannot be written");
        return;
    }
    for (auto _ : state) {
        for (const auto &file : files) {
            QFile f(QDir(dir.path()).filePath(file.first));
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("the feed cannot be read");
                return;
            }
            const QByteArray data = f.readAll();
            benchmark::DoNotOptimize(data.constData());
        }
    }
}

} // namespace

BENCHMARK(BM_GtfsImport60From5000Trips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtfsImport60From5000TripsZip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtfsImport60From5000Trips_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtfsImportRouteFares)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtfsImportScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
