// SPDX-License-Identifier: GPL-3.0-or-later
// GTFS and GTFS-JP feeds: reading the tables a route needs, finding the stop
// patterns of each route, and turning one pattern into a fare data file and
// an announcement data file.
//
// A feed is a set of CSV files (UTF-8, header line first). Where the files
// come from (a folder, a zip file, memory) is a FeedSource; this file knows
// nothing of zip files.
#pragma once

#include "core/fare/hy3format.h"
#include "core/fare/stopnames.h"
#include "core/trip/triptimes.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace carnea {
class PlaceNames;
}

namespace carnea::gtfs {

// Caps on what is read of a feed: one file, and all files of one run
// together. A larger file is refused, never read whole to find out.
constexpr qint64 kFileCap = qint64(512) << 20;
constexpr qint64 kTotalCap = qint64(1) << 30;

// The board shows at most this many ticket numbers.
constexpr int kMaxTickets = 50;

struct Problems
{
    QStringList errors;   // the import cannot go on
    QStringList warnings; // written data is still usable
    bool ok() const { return errors.isEmpty(); }
};

struct FeedFile
{
    bool present = false; // false: the feed has no such file
    QByteArray data;
    QString error; // the file is there but cannot be read
};

// One file of a feed opened to be read as a stream of records.
struct FeedStream
{
    bool present = false;              // false: the feed has no such file
    std::unique_ptr<QIODevice> device; // open for reading, when present and without error
    QString error;                     // the file is there but cannot be opened
    qint64 cap = 0;                    // at most this many bytes of it are read
    QString tooLarge;                  // what to say when it holds more: "larger than 512 MiB"
    qint64 size = -1;                  // its size, when the source knows it and the device does not
};

// "larger than 512 MiB" / "larger than 4096 bytes"
QString tooLargeText(qint64 cap);

// Records of a feed file are refused beyond these: no file the import reads
// needs a longer record or more fields, and a huge one (a file of nothing but
// commas) is stopped where it begins instead of filling memory.
constexpr qsizetype kMaxRecordBytes = qsizetype(1) << 20;
constexpr qsizetype kMaxFields = 1024;

class FeedSource
{
public:
    virtual ~FeedSource() = default;

    // The file "stops.txt" etc. of the feed, opened for reading; at most
    // kFileCap and what is left of kTotalCap for this source are read of it.
    FeedStream open(const QString &name);
    // Bytes read of a file opened here, counted against kTotalCap.
    void countRead(qint64 bytes) { m_used += bytes; }
    qint64 used() const { return m_used; }
    qint64 totalCap() const { return m_totalCap; }
    qint64 fileCap() const { return m_fileCap; }

    // The size of the file name before it is read (0 when the feed has no
    // such file); -1 where the source cannot tell.
    virtual qint64 sizeOf(const QString &name) const
    {
        Q_UNUSED(name);
        return -1;
    }
    // Another source of the same files and caps, nothing read of it yet,
    // that may be read from another thread while this one is; null where
    // the source cannot.
    virtual std::unique_ptr<FeedSource> beside() const { return nullptr; }

    // The whole file, within the same caps, counted against kTotalCap.
    FeedFile file(const QString &name);

    // Other caps than kFileCap and kTotalCap (tests).
    void setCaps(qint64 fileCap, qint64 totalCap)
    {
        m_fileCap = fileCap;
        m_totalCap = totalCap;
    }

protected:
    // Opens the file name of the feed; cap is what may be read of it, for a
    // source that knows a file's size before reading it.
    virtual FeedStream openFile(const QString &name, qint64 cap) = 0;

private:
    qint64 m_fileCap = kFileCap;
    qint64 m_totalCap = kTotalCap;
    qint64 m_used = 0;
};

// The files of a feed in a folder.
class FolderSource : public FeedSource
{
public:
    explicit FolderSource(const QString &folder)
        : m_folder(folder)
    {
    }
    qint64 sizeOf(const QString &name) const override;
    std::unique_ptr<FeedSource> beside() const override;

protected:
    FeedStream openFile(const QString &name, qint64 cap) override;

private:
    QString m_folder;
};

// The files of a feed held in memory (tests, fuzzing).
class MemorySource : public FeedSource
{
public:
    QHash<QString, QByteArray> files;

    qint64 sizeOf(const QString &name) const override { return files.value(name).size(); }
    std::unique_ptr<FeedSource> beside() const override;

protected:
    FeedStream openFile(const QString &name, qint64 cap) override;
};

struct Stop
{
    QString id;
    QString name;
    QString zone;
    QString ttsName;
    QString parentId;
    int parent = -1; // index of the parent station, -1 when none
};

struct Route
{
    QString id;
    QString shortName;
    QString longName;
    QString agencyId;
};

// The times of a trip at one of its stops, as stop_times.txt gives them.
struct StopTime
{
    int arrival = -1; // seconds after the trip's midnight, -1 when not given
    int departure = -1;
    double distance = -1; // shape_dist_traveled, -1 when not given
};

struct Trip
{
    QString id;
    int route = -1;
    QString headsign;
    QString firstStopHeadsign;   // stop_headsign at the trip's first stop
    std::vector<int> stops;      // stop indices in stop_sequence order
    std::vector<StopTime> times; // beside stops
    int pattern = -1;            // index into Feed::patterns
};

// One distinct stop sequence of a route's trips.
struct Pattern
{
    int id = 0; // the number `list` shows and --pattern takes
    int route = -1;
    std::vector<int> stops;
    std::vector<int> trips; // in the order of trips.txt
};

struct Feed
{
    std::vector<Stop> stops;
    QHash<QString, int> stopIndex;
    std::vector<Route> routes;
    QHash<QString, int> routeIndex;
    QHash<QString, QString> agencyNames; // agency_id -> agency_name
    QString soleAgencyName;              // when agency.txt names one agency
    QString agencyAddress;               // the first agency_address of agency_jp.txt
    std::vector<Trip> trips;
    QHash<QString, int> tripIndex;
    std::vector<Pattern> patterns; // by route (routes.txt order), then first trip

    // The stop's name, or its parent station's when its own is empty.
    QString stopName(int stop) const;
    // The stop's zone, or its parent station's when its own is empty.
    QString stopZone(int stop) const;
    QString agencyName(const Route &route) const;
};

// Reads agency.txt (when present), stops.txt, routes.txt, trips.txt and
// stop_times.txt and forms the patterns. False with errors when a required
// file or column is missing or the data cannot be used.
// afterTrips, when given, is called once trips.txt is read.
bool readFeed(FeedSource &source, Feed &feed, Problems &problems,
              const std::function<void(const Feed &)> &afterTrips = {});

// The area of the feed's place names for the voice (a prefecture, or a
// prefecture and a municipality): from the agency's address in agency_jp.txt,
// else from the towns its stop names hold; empty when neither tells. from
// says which.
QString routeArea(const Feed &feed, const PlaceNames &places, QString *from = nullptr);

// The built-in place names' areas and town names (PlaceNames::areasData()),
// read where the program holds them: all routeArea() needs, without the
// towns' readings.
const PlaceNames &builtInPlaceAreas();

enum class TicketMode { PerStop, MergeEqualFares };

struct AnnouncementEntry
{
    QString text;
    int dataStep = 0;
    int soundFlag = 0;
};

struct ImportedRoute
{
    std::vector<hy3::Record> records;
    std::vector<AnnouncementEntry> announcements;
    QByteArray hy3;        // the fare data file
    QByteArray tapeCsv;    // the announcement data file (CP932, CR LF)
    QList<StopName> names; // by row: en, zh-Hans, ko, and the reading (ja-Hrkt)
    QByteArray namesCsv;   // the names file of the liquid-crystal face (UTF-8)
    int ticketCount = 0;
    // The timetable, one stop a record, row 1 first; empty when the trip has
    // no times at its first or last stop.
    std::vector<trip::TimedStop> times;
};

// The times of a trip, those the feed leaves out worked out between the
// known ones: by shape_dist_traveled where the stops on the way all have it,
// otherwise evenly by stop. Empty, with a warning, when the first or the last
// stop has no time or the times go back.
std::vector<trip::TimedStop> tripTimes(const Feed &feed, const Trip &trip, const QStringList &names,
                                       Problems &problems);

// Imports the stop sequence of trip `trip` (an index into feed.trips) of its
// route: reads fare_attributes.txt, fare_rules.txt and translations.txt (the
// readings and the names in other languages).
//
// ahead, when given, holds the fare files as they were read ahead; they are
// taken when they are of the trip's route, were read without an error and
// fit what source may still read, and read again otherwise.
class FareFilesAhead;
bool importTrip(FeedSource &source, const Feed &feed, int trip, TicketMode mode, ImportedRoute &out,
                Problems &problems, FareFilesAhead *ahead = nullptr);

// fare_attributes.txt and fare_rules.txt of one route read on a thread of
// their own, from a source of their own, while the rest of the feed is read:
// fare_attributes.txt at once, fare_rules.txt once readRulesOf() names the
// route (which is guessed before the stop times tell it).
class FareFilesAhead
{
public:
    explicit FareFilesAhead(std::unique_ptr<FeedSource> source);
    // The route whose fare rules are read; the first one given holds.
    void readRulesOf(const QString &routeId);
    // Waits for the reading (which reads no rules when no route was given).
    ~FareFilesAhead();
    FareFilesAhead(const FareFilesAhead &) = delete;
    FareFilesAhead &operator=(const FareFilesAhead &) = delete;

    struct State;

private:
    friend bool importTrip(FeedSource &, const Feed &, int, TicketMode, ImportedRoute &, Problems &,
                           FareFilesAhead *);
    std::unique_ptr<State> m_state;
};

// The announcement data file of entries: one line an entry, the text quoted,
// CP932, CR LF. A character CP932 lacks is written as "?".
QByteArray announcementCsv(const std::vector<AnnouncementEntry> &entries);

// "ご乗車ありがとうございます。このバスは、<headsign>行きです。"; a headsign
// ending in 行 or 行き does not get a second one.
QString welcomeText(const QString &headsign);

} // namespace carnea::gtfs
