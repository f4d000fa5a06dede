// SPDX-License-Identifier: GPL-3.0-or-later
#include "gtfscli.h"

#include "core/io/writefile.h"
#include "core/trip/triptimes.h"
#include "core/tape/placenames.h"
#include "core/tape/readingsfile.h"
#include "gtfs/gtfs.h"
#include "zipsource.h"

#include "core/io/writefile.h"

#include <QDir>

#include <algorithm>
#include <future>
#include <system_error>

namespace carnea::gtfs {
namespace {

// Turns the arguments of carnea-gtfs into one of two runs over a feed: a listing of routes and
// patterns, or an import that writes the files of one route. Both open a FeedSource, fill a Feed
// with readFeed and gather warnings and errors in a Problems that report prints. The import also
// starts two pieces of work on the side while the feed is read, the fare files and the area of the
// place names, and hands all its files to writeFilesSafely in one call. Once the feed is open,
// both runs leave through finishWith, which may end the process.
const char kHelp[] = "Usage:\n"
                     "  carnea-gtfs list FEED\n"
                     "      the routes of the feed and the stop patterns of their trips\n"
                     "  carnea-gtfs import FEED (--trip TRIP_ID | --pattern ID) --route-number N -o DIR\n"
                     "                     [--ticket-per-stop | --merge-equal-fares]\n"
                     "      writes DIR/N.hy3 (fare data), DIR/Ntp.csv (announcements),\n"
                     "      DIR/Ntimes.csv (the trip's timetable, for carnea-ctl play) and\n"
                     "      DIR/N-names.csv (names in English, Chinese and Korean and readings)\n"
                     "      and DIR/area.txt (where the place names are, for the voice: from\n"
                     "      the agency's address in agency_jp.txt, else from the stop names)\n"
                     "  carnea-gtfs --help\n"
                     "\n"
                     "FEED is a GTFS or GTFS-JP feed: a zip file or a folder of its .txt files.\n"
                     "--ticket-per-stop (the default): the k-th stop issues ticket number k.\n"
                     "--merge-equal-fares: consecutive stops whose fares to every later stop are\n"
                     "equal share one ticket number. At most 50 ticket numbers.\n"
                     "Fares come from fare_attributes.txt and fare_rules.txt by the stops' zone_id;\n"
                     "a pair of stops without a fare is written as -1 with a warning.\n"
                     "\n"
                     "Exit status: 0 written (warnings may have been printed), 1 bad data, a feed\n"
                     "that cannot be read or a folder or file that cannot be written, 2 wrong usage.\n";

// "carnea-gtfs: FILE: reason", the form of every tool's messages.
void say(QTextStream &err, const QString &file, const QString &reason)
{
    err << "carnea-gtfs: " << file << ": " << reason << '\n';
}

// Warnings come out before errors, whatever order they were found in. The flush puts them ahead of
// the results the callers write to out afterwards.
void report(const QString &feed, const Problems &problems, QTextStream &err)
{
    for (const QString &w : problems.warnings)
        say(err, feed, QStringLiteral("warning: ") + w);
    for (const QString &e : problems.errors)
        say(err, feed, QStringLiteral("error: ") + e);
    err.flush();
}

// Prints the reason itself, so a caller that gets null only has to return its status.
std::unique_ptr<FeedSource> open(const QString &path, QTextStream &err)
{
    QString error;
    std::unique_ptr<FeedSource> source = openFeed(path, error);
    if (!source)
        say(err, path, error);
    return source;
}

// The status, after finished has been called with it.
int finishWith(const Finished &finished, int status)
{
    // The callback that main passes ends the process here, so no code after a finishWith,
    // destructors included, can be counted on to run. Without a callback the status just goes back
    // to the caller.
    if (finished)
        finished(status);
    return status;
}

int list(const QString &path, QTextStream &out, QTextStream &err, const Finished &finished)
{
    const std::unique_ptr<FeedSource> source = open(path, err);
    if (!source)
        return kBadData;
    Feed feed;
    Problems problems;
    const bool read = readFeed(*source, feed, problems);
    // Comes before the test of read, so that the warnings of a good feed are shown as well as the
    // errors of a bad one.
    report(path, problems, err);
    if (!read)
        return finishWith(finished, kBadData);
    // p is not reset for each route: it walks the patterns once, which relies on their being
    // grouped in the order of the routes. With patterns of routes 0, 0 and 1, route 0 takes the
    // first two and route 1 goes on at the third. A pattern out of that order would stop the walk,
    // and those after it would not be listed.
    size_t p = 0;
    for (size_t r = 0; r < feed.routes.size(); ++r) {
        const Route &route = feed.routes[r];
        out << "route " << route.id << "  short \"" << route.shortName << "\"  long \"" << route.longName
            << "\"  agency \"" << feed.agencyName(route) << "\"\n";
        bool any = false;
        for (; p < feed.patterns.size() && feed.patterns[p].route == static_cast<int>(r); ++p) {
            const Pattern &pattern = feed.patterns[p];
            // front() here and on the stops below needs a pattern with at least one trip and one
            // stop.
            const Trip &example = feed.trips[static_cast<size_t>(pattern.trips.front())];
            out << "  pattern " << pattern.id << ": " << feed.stopName(pattern.stops.front()) << " -> "
                << feed.stopName(pattern.stops.back()) << ", " << pattern.stops.size() << " stops, "
                << pattern.trips.size() << (pattern.trips.size() == 1 ? " trip" : " trips") << ", e.g. trip "
                << example.id << '\n';
            any = true;
        }
        if (!any)
            out << "  (no trips with stop times)\n";
    }
    out.flush();
    return finishWith(finished, kGood);
}

// An empty string means not given. import() tells a trip from a pattern by which of the two is
// empty, so an empty argument counts as none.
struct ImportArgs
{
    QString feed;
    QString trip;
    QString pattern;
    QString routeNumber;
    QString folder;
    TicketMode mode = TicketMode::PerStop;
};

// 1 to 5 ASCII digits; one line break after them is let pass (an argument
// taken from a line of a script).
bool isRouteNumber(const QString &text)
{
    const qsizetype digits = text.endsWith(u'\n') ? text.size() - 1 : text.size();
    if (digits < 1 || digits > 5)
        return false;
    // A plain range test, because QChar::isDigit would also let digits of other scripts through.
    return std::all_of(text.cbegin(), text.cbegin() + digits, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Parses the arguments after "import"; an empty result is good.
QString parseImport(const QStringList &args, ImportArgs &a)
{
    int modes = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Takes the next argument as the option's value and moves i past it, so that the loop does
        // not read it again as an option or a feed. Whatever follows is taken, even when it begins
        // with a dash; false means that nothing follows.
        auto value = [&](QString &into) {
            if (i + 1 >= args.size())
                return false;
            into = args.at(++i);
            return true;
        };
        if (arg == QStringLiteral("--trip")) {
            if (!value(a.trip))
                return QStringLiteral("--trip needs a trip_id");
        } else if (arg == QStringLiteral("--pattern")) {
            if (!value(a.pattern))
                return QStringLiteral("--pattern needs a pattern number");
        } else if (arg == QStringLiteral("--route-number")) {
            if (!value(a.routeNumber))
                return QStringLiteral("--route-number needs a number");
        } else if (arg == QStringLiteral("-o")) {
            if (!value(a.folder))
                return QStringLiteral("-o needs a folder");
        } else if (arg == QStringLiteral("--ticket-per-stop")) {
            a.mode = TicketMode::PerStop;
            ++modes;
        } else if (arg == QStringLiteral("--merge-equal-fares")) {
            a.mode = TicketMode::MergeEqualFares;
            ++modes;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // A lone "-" does not get here because of the size test, and is taken as the feed's
            // name below.
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (a.feed.isEmpty()) {
            a.feed = arg;
        } else {
            return QStringLiteral("more than one feed given");
        }
    }
    if (a.feed.isEmpty())
        return QStringLiteral("no feed given");
    // The two are equal when both are given and when neither is, so one test refuses both cases.
    if (a.trip.isEmpty() == a.pattern.isEmpty())
        return QStringLiteral("give either --trip or --pattern");
    if (a.routeNumber.isEmpty() || a.folder.isEmpty())
        return QStringLiteral("--route-number and -o are needed");
    if (!isRouteNumber(a.routeNumber))
        return QStringLiteral("the route number must be 1 to 5 digits");
    // Flags are counted, not modes, so the same flag given twice is refused too.
    if (modes > 1)
        return QStringLiteral("give at most one of --ticket-per-stop and --merge-equal-fares");
    return QString();
}

// The route's files are written beside their targets and put in place only
// when all are complete; on an error none is replaced.
bool writeFiles(const std::vector<std::pair<QString, QByteArrayView>> &files, QTextStream &err)
{
    int failed = 0;
    // The views in files own nothing, so the byte arrays behind them must live until this returns.
    // On an error failed serves as the index of the file to name in the message.
    const FileWriteResult written = writeFilesSafely(files, &failed);
    if (written.ok())
        return true;
    say(err, files[size_t(failed)].first, written.text() + QStringLiteral("; nothing written"));
    return false;
}

// Works in a fixed order: arguments, feed, trip, route, files. Whatever can be wrong with the data
// is found before mkpath, so an import refused for its data makes no folder.
int import(const QStringList &args, QTextStream &out, QTextStream &err, const Finished &finished)
{
    ImportArgs a;
    const QString usage = parseImport(args, a);
    if (!usage.isEmpty()) {
        err << "carnea-gtfs import: " << usage << "\n\n" << kHelp;
        return kUsage;
    }
    const std::unique_ptr<FeedSource> source = open(a.feed, err);
    if (!source)
        return kBadData;
    Feed feed;
    Problems problems;
    // The fare files are read on another thread while the rest is:
    // fare_attributes.txt from the start, fare_rules.txt once trips.txt is
    // read, for the route of the trip asked for, or, for a pattern, the
    // first route that trips.txt names (the one of pattern 1).
    std::unique_ptr<FareFilesAhead> ahead;
    {
        QString error;
        // The other thread gets a FeedSource of its own, since this one goes on reading through
        // source at the same time. If the second open fails, ahead stays null and the error is
        // dropped, as the feed has already been opened once.
        if (std::unique_ptr<FeedSource> own = openFeed(a.feed, error))
            ahead = std::make_unique<FareFilesAhead>(std::move(own));
    }
    // The area of the place names needs only the stops and the agency's
    // address: it is found while the stop times are read, which leave both
    // as they are.
    struct Area
    {
        QString area;
        QString from;
    };
    const auto findArea = [&feed] {
        Area a;
        a.area = routeArea(feed, builtInPlaceAreas(), &a.from);
        return a;
    };
    // Declared after feed and so destroyed before it. A future from std::async waits for its
    // thread when destroyed, so an early return cannot free the feed while findArea still reads
    // it.
    std::future<Area> areaAhead;
    const auto readAhead = [&](const Feed &f) {
        // Stays -1 when the trip asked for is not in the feed or there are no trips at all; no
        // rules are then read ahead, and the missing trip is reported further down.
        int route = -1;
        if (!a.trip.isEmpty()) {
            const int t = f.tripIndex.value(a.trip, -1);
            route = t >= 0 ? f.trips[size_t(t)].route : -1;
        } else {
            // Finds the lowest route index of all trips: indexes 4, 2, 7 give 4, then 2, then 2.
            // The first trip has to replace the -1, since std::min would keep it.
            for (const Trip &t : f.trips)
                route = route < 0 ? t.route : std::min(route, t.route);
        }
        if (route >= 0 && ahead)
            ahead->readRulesOf(f.routes[size_t(route)].id);
        // The area, a shorter piece of work, after the fares have begun.
        try {
            areaAhead = std::async(std::launch::async, findArea);
        } catch (const std::system_error &) {
            // std::async throws when no thread can be started. Deferred, the search runs on this
            // thread instead, at the get() below.
            areaAhead = std::async(std::launch::deferred, findArea);
        }
    };
    if (!readFeed(*source, feed, problems, readAhead)) {
        report(a.feed, problems, err);
        return finishWith(finished, kBadData);
    }
    // Both branches leave trip at -1 and add an error when nothing fits, so that one report below
    // prints it together with the warnings of the read.
    int trip = -1;
    if (!a.trip.isEmpty()) {
        trip = feed.tripIndex.value(a.trip, -1);
        if (trip < 0)
            problems.errors.append(QStringLiteral("trips.txt holds no trip %1").arg(a.trip));
    } else {
        bool ok = false;
        const int id = a.pattern.toInt(&ok);
        // Pattern numbers start at 1: with three patterns, 1 to 3 are taken, and 3 is patterns[2].
        // The first trip of the pattern stands for all of it.
        if (!ok || id < 1 || id > static_cast<int>(feed.patterns.size()))
            problems.errors.append(
                QStringLiteral("no pattern %1; `carnea-gtfs list` shows the patterns").arg(a.pattern));
        else
            trip = feed.patterns[static_cast<size_t>(id - 1)].trips.front();
    }
    ImportedRoute route;
    // The test of trip comes first, so importTrip is not called with a negative index.
    if (trip < 0 || !importTrip(*source, feed, trip, a.mode, route, problems, ahead.get())) {
        report(a.feed, problems, err);
        return finishWith(finished, kBadData);
    }
    report(a.feed, problems, err);

    if (!QDir().mkpath(a.folder)) {
        say(err, a.folder, QStringLiteral("the folder cannot be made"));
        return finishWith(finished, kBadData);
    }
    // Going through an int drops leading zeros: 007 names the files 7.hy3, 7tp.csv and so on.
    const QString number = QString::number(a.routeNumber.toInt());
    const QDir dir(a.folder);
    const QString hy3Path = dir.filePath(number + QStringLiteral(".hy3"));
    const QString csvPath = dir.filePath(number + QStringLiteral("tp.csv"));
    // The timetable beside them: the route as entered here, from its first
    // stop.
    const QString timesPath = dir.filePath(number + QStringLiteral("times.csv"));
    // Needs a name of its own because files holds only views; the bytes of a temporary would be
    // gone before writeFiles reads them. The same goes for areaText below.
    const QByteArray timesCsv = route.times.empty() ? QByteArray() : trip::serialize({number, 1, route.times});
    std::vector<std::pair<QString, QByteArrayView>> files{{hy3Path, route.hy3}, {csvPath, route.tapeCsv}};
    if (!route.times.empty())
        files.emplace_back(timesPath, timesCsv);
    // The names of the liquid-crystal face, written also when the feed has
    // none, so that no names of an earlier import stay beside the new route.
    const QString namesPath = dir.filePath(number + QStringLiteral("-names.csv"));
    files.emplace_back(namesPath, route.namesCsv);
    // The area of the place names for the voice, beside the announcements;
    // written also when none is found, so that no earlier route's stays.
    const Area found = areaAhead.valid() ? areaAhead.get() : findArea();
    const QString &area = found.area;
    const QString &areaFrom = found.from;
    const QString areaPath = dir.filePath(QString::fromUtf16(kAreaFileName));
    // When no area was found, the file holds the comment line alone.
    const QByteArray areaText = (QStringLiteral("# The area of the route's place names for the voice, written by "
                                                "carnea-gtfs import\n")
                                 + (area.isEmpty() ? QString() : area + u'\n'))
                                    .toUtf8();
    files.emplace_back(areaPath, areaText);
    // All files go in one call, which is what lets them be replaced together; the lines that say
    // what was written come only after it has worked.
    if (!writeFiles(files, err))
        return finishWith(finished, kBadData);
    const Trip &t = feed.trips[static_cast<size_t>(trip)];
    out << "trip " << t.id << " of route " << feed.routes[static_cast<size_t>(t.route)].id << ": wrote " << hy3Path
        << " (" << route.records.size() << " stops, " << route.ticketCount << " ticket numbers) and " << csvPath << " ("
        << route.announcements.size() << " announcements) and " << namesPath << " (" << route.names.size()
        << " names)\n";
    if (area.isEmpty())
        out << "wrote " << areaPath << " (no area found; the voice reads place names as anywhere)\n";
    else
        out << "wrote " << areaPath << " (" << area << ", from " << areaFrom << ")\n";
    // front() and back() below need at least one time. It is the same test that decided whether
    // the timetable was added to files.
    if (!route.times.empty()) {
        const auto interpolated = std::count_if(route.times.begin(), route.times.end(),
                                                [](const trip::TimedStop &s) { return s.interpolated; });
        // The span runs from the departure at the first stop to the arrival at the last.
        out << "wrote " << timesPath << " (" << trip::timeText(route.times.front().departure) << " to "
            << trip::timeText(route.times.back().arrival) << ", " << interpolated << " times interpolated)\n";
    }
    out.flush();
    return finishWith(finished, kGood);
}

} // namespace

// --help or -h wins wherever it stands, even in the place of an option's value. list takes exactly
// one feed, while import hands its remaining arguments to parseImport to judge. Anything else
// prints the help to err as wrong usage. Neither the help nor wrong usage calls finished, since no
// feed was read.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err, const Finished &finished)
{
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << kHelp;
        return kGood;
    }
    if (args.size() == 2 && args.at(0) == QStringLiteral("list"))
        return list(args.at(1), out, err, finished);
    if (!args.isEmpty() && args.at(0) == QStringLiteral("import"))
        return import(args.mid(1), out, err, finished);
    err << kHelp;
    return kUsage;
}

} // namespace carnea::gtfs
