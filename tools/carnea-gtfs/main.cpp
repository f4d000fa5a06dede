// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-gtfs: from a GTFS feed to a route of the board.
#include "gtfscli.h"

#include "core/base/commandline.h"
#include "core/io/writefile.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    // An import reads its largest files on several threads at once: each
    // thread's memory grows and is given back in large steps, not a page or
    // two at a time, which kept the threads waiting for each other on the
    // process's memory map (about 5 ms of an import).
    mallopt(M_TOP_PAD, 8 << 20);
    QCoreApplication app(argc, argv);
    // The command line is checked in the form every tool shares; the
    // commands then read their own arguments.
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("trip"), QStringLiteral("import: the trip whose stops make the route."),
         QStringLiteral("TRIP_ID")},
        {QStringLiteral("pattern"), QStringLiteral("import: a stop pattern, by the number list shows."),
         QStringLiteral("ID")},
        {QStringLiteral("route-number"), QStringLiteral("import: the route number of the files, 1 to 5 digits."),
         QStringLiteral("N")},
        {QStringLiteral("o"), QStringLiteral("import: the folder to write to."), QStringLiteral("DIR")},
        {QStringLiteral("ticket-per-stop"),
         QStringLiteral("import: the k-th stop issues ticket number k (the default).")},
        {QStringLiteral("merge-equal-fares"),
         QStringLiteral("import: consecutive stops with equal fares to every later stop share a ticket number.")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list or import."));
    parser.addPositionalArgument(QStringLiteral("FEED"),
                                 QStringLiteral("A GTFS feed: a zip file or a folder of its .txt files."));
    const carnea::CommandLineForm form{
        QStringLiteral("carnea-gtfs"),
        QStringLiteral("Lists the routes and stop patterns of a GTFS or GTFS-JP feed and imports one\n"
                       "pattern as a fare data file and an announcement data file.\n"
                       "\n"
                       "  carnea-gtfs list FEED\n"
                       "  carnea-gtfs import FEED (--trip TRIP_ID | --pattern ID) --route-number N -o DIR\n"
                       "                     [--ticket-per-stop | --merge-equal-fares]\n"
                       "      writes DIR/N.hy3 (fare data), DIR/Ntp.csv (announcements) and\n"
                       "      DIR/Ntimes.csv (the trip's timetable, for carnea-ctl play)\n"
                       "\n"
                       "Fares come from fare_attributes.txt and fare_rules.txt by the stops' zone_id;\n"
                       "a pair of stops without a fare is written as -1 with a warning. At most 50\n"
                       "ticket numbers.\n"
                       "\n"
                       "Exit status: 0 written (warnings may have been printed), 1 bad data, a feed\n"
                       "that cannot be read or a folder or file that cannot be written, 2 wrong usage."),
        2};
    if (const std::optional<int> status = parseCommandLine(parser, form, app.arguments()))
        return *status;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Once everything is written and reported the process ends at once:
    // the feed read and Qt are not taken down piece by piece first.
    const auto endNow = [&](int status) {
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    };
    return carnea::gtfs::runCli(app.arguments().mid(1), out, err, endNow);
}
