// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-hy3: fare data files to CSV and back, and a checker.
#include "hy3csv.h"

#include "core/base/commandline.h"
#include "core/io/regularfile.h"
#include "core/io/writefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

// Runs one of three commands on fare data files and turns the outcome into an exit status. main
// hands dump, check and build to runFileFormatTool, and each returns kGood or kBadData. dump and
// check share readFareData and the same list of problems, but dump reports it beside its CSV while
// check prints it as its result. build looks at the target before converting and writes only when
// the conversion gave no errors.
constexpr int kGood = 0;
// kDescription gives this status as 1, so that text has to follow if kDataStatus changes.
constexpr int kBadData = carnea::kDataStatus;

const QString kName = QStringLiteral("carnea-hy3");

// "carnea-hy3: FILE: reason"
void err(const QString &file, const QString &reason) { carnea::fileMessage(kName, file, reason); }

const char kDescription[] = "Converts fare data files (.hy3) to CSV and back, and checks them.\n"
                            "\n"
                            "  carnea-hy3 dump FILE.hy3            write the route as CSV (UTF-8) to standard output\n"
                            "  carnea-hy3 build FILE.csv -o FILE.hy3\n"
                            "                                      write a fare data file from such a CSV\n"
                            "  carnea-hy3 check FILE.hy3           list every problem of a fare data file\n"
                            "\n"
                            "CSV: UTF-8, or CP932 as Japanese spreadsheet programs save it (told by the\n"
                            "content); an optional header line \"name,ticket,1,2,...,150\", then one line a stop\n"
                            "in route order: the stop name, the ticket number issued there, and 150 whole\n"
                            "numbers from -32768 to 32767 (1 to 50 are the fares for ticket numbers 1 to 50;\n"
                            "-1 means no fare). Names are stored in CP932; a name CP932 cannot hold is an\n"
                            "error. At least two stops, at most 301; what build writes passes check. On\n"
                            "any error build writes nothing.\n"
                            "\n"
                            "Only regular files (or links to them) are read; a CSV file may hold at most\n"
                            "64 MiB. dump and check read a fare data file as route setting does: the count\n"
                            "and the first 301 records; of any later records only whether they are there.\n"
                            "build refuses an existing target that is not a regular file.\n"
                            "\n"
                            "Exit status: 0 good, 1 bad data, a file that cannot be read or a target that\n"
                            "cannot be written, 2 wrong usage.";

// A fare data file, read as route setting reads it: the count, the records
// the table holds, the rest only measured.
bool readFareData(const QString &path, carnea::hy3::ParseResult &parsed)
{
    QFile f;
    int sysErrno = 0;
    const carnea::FileReadError e =
        carnea::openRegularFile(f, path, &sysErrno, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (e != carnea::FileReadError::None) {
        err(path, carnea::fileReadErrorText(e, sysErrno));
        return false;
    }
    // An error while reading does not make this function return false: it stays in parsed.error,
    // which hy3csv::check lists as a problem.
    parsed = carnea::hy3::read(f, carnea::kFareRows);
    return true;
}

int dump(const QString &path)
{
    carnea::hy3::ParseResult parsed;
    if (!readFareData(path, parsed))
        return kBadData;
    const QStringList problems = carnea::hy3csv::check(parsed);
    const QByteArray csv = carnea::hy3csv::dump(parsed);
    // The CSV goes out even when there are problems, so the readable part of a damaged file can
    // still be had; the exit status tells the difference. The length is passed along, so a NUL in
    // a name does not cut the output short.
    std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
    for (const QString &p : problems)
        err(path, p);
    return problems.isEmpty() ? kGood : kBadData;
}

// An existing target must be a regular file (or a link to one): a device or
// FIFO is never replaced by the new file.
bool targetIsWritable(const QString &path)
{
    // True says only that nothing but a regular file would be replaced. A write that fails for
    // another reason shows up in writeFileSafely.
    if (!carnea::isNonRegularTarget(path))
        return true;
    err(path, QStringLiteral("exists and is not a regular file; not written"));
    return false;
}

int build(const QString &csvPath, const QString &outPath)
{
    const carnea::FileReadResult in = carnea::readRegularFile(csvPath, carnea::hy3csv::kMaxCsvBytes);
    if (!in.ok()) {
        QString why = carnea::fileReadErrorText(in.error, in.sysErrno);
        // Only this error has a limit to name: 64 << 20, shown as 67108864 bytes.
        if (in.error == carnea::FileReadError::TooLarge)
            why += QStringLiteral(" (at most %1 bytes)").arg(carnea::hy3csv::kMaxCsvBytes);
        err(csvPath, why);
        return kBadData;
    }
    // Asked before the conversion, so an unsuitable target is reported without the CSV's errors in
    // front of it.
    if (!targetIsWritable(outPath))
        return kBadData;
    const carnea::hy3csv::BuildResult r = carnea::hy3csv::build(in.data);
    if (!r.errors.isEmpty()) {
        // These errors name the CSV, where the mistakes are; the line after them names the target,
        // which is left as it was.
        for (const QString &e : r.errors)
            err(csvPath, e);
        err(outPath, QStringLiteral("not written"));
        return kBadData;
    }
    // Written beside the target and renamed over it only when complete.
    const carnea::FileWriteResult written = carnea::writeFileSafely(outPath, r.hy3);
    if (!written.ok()) {
        err(outPath, written.text() + QStringLiteral("; not written"));
        return kBadData;
    }
    return kGood;
}

int check(const QString &path)
{
    carnea::hy3::ParseResult parsed;
    if (!readFareData(path, parsed))
        return kBadData;
    const QStringList problems = carnea::hy3csv::check(parsed);
    // The problems are this command's result, so they go to standard output and not through err.
    // The byte arrays behind constData() live until printf returns.
    for (const QString &p : problems)
        std::printf("%s: %s\n", path.toLocal8Bit().constData(), p.toUtf8().constData());
    if (problems.isEmpty()) {
        // Without problems the file is complete and its count lies between 2 and kFareRows, so the
        // count is the number of stops.
        std::printf("%s: %d stops, no problems\n", path.toLocal8Bit().constData(), parsed.count);
        return kGood;
    }
    return kBadData;
}

} // namespace

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, not the program.
    carnea::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    // The fields are filled by position, and dump and check have the same signature: swapped, they
    // would still compile, and each command would do the other's work.
    const carnea::FileFormatTool tool{
        {QStringLiteral("carnea-hy3"), QString::fromUtf8(kDescription)},
        QStringLiteral("FILE.hy3"),
        QStringLiteral("The fare data file that build writes."),
        dump,
        check,
        build,
    };
    return carnea::runFileFormatTool(tool, app.arguments());
}
