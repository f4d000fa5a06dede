// carnea-hy3: fare data files to CSV and back, and a checker.
#include "hy3csv.h"

#include "core/commandline.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int kGood = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

void err(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

const char kDescription[] =
    "Converts fare data files (.hy3) to CSV and back, and checks them.\n"
    "\n"
    "  carnea-hy3 dump FILE.hy3            write the route as CSV (UTF-8) to standard output\n"
    "  carnea-hy3 build FILE.csv -o FILE.hy3\n"
    "                                      write a fare data file from such a CSV\n"
    "  carnea-hy3 check FILE.hy3           list every problem of a fare data file\n"
    "\n"
    "CSV: an optional header line \"name,ticket,1,2,...,150\", then one line a stop\n"
    "in route order: the stop name, the ticket number issued there, and 150 whole\n"
    "numbers from -32768 to 32767 (1 to 50 are the fares for ticket numbers 1 to 50;\n"
    "-1 means no fare). Names are stored in CP932; a name CP932 cannot hold is an\n"
    "error. At most 301 stops. On any error build writes nothing.\n"
    "\n"
    "Exit status: 0 good, 1 bad data, 2 wrong usage or a file that cannot be read.";

bool readAll(const QString &path, QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("%1: %2").arg(path, f.errorString()));
        return false;
    }
    data = f.readAll();
    return true;
}

int dump(const QString &path)
{
    QByteArray data;
    if (!readAll(path, data))
        return kUsage;
    const QStringList problems = carnea::hy3csv::check(data);
    const carnea::hy3::ParseResult parsed = carnea::hy3::parse(data);
    const QByteArray csv = carnea::hy3csv::dump(parsed);
    std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
    for (const QString &p : problems)
        err(QStringLiteral("%1: %2").arg(path, p));
    return problems.isEmpty() ? kGood : kBadData;
}

int build(const QString &csvPath, const QString &outPath)
{
    QByteArray csv;
    if (!readAll(csvPath, csv))
        return kUsage;
    const carnea::hy3csv::BuildResult r = carnea::hy3csv::build(csv);
    if (!r.errors.isEmpty()) {
        for (const QString &e : r.errors)
            err(QStringLiteral("%1: %2").arg(csvPath, e));
        err(QStringLiteral("%1: not written").arg(outPath));
        return kBadData;
    }
    // Written beside the target and renamed over it only when complete.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(r.hy3) != r.hy3.size() || !out.commit()) {
        err(QStringLiteral("%1: %2").arg(outPath, out.errorString()));
        return kUsage;
    }
    return kGood;
}

int check(const QString &path)
{
    QByteArray data;
    if (!readAll(path, data))
        return kUsage;
    const QStringList problems = carnea::hy3csv::check(data);
    for (const QString &p : problems)
        std::printf("%s: %s\n", path.toLocal8Bit().constData(), p.toUtf8().constData());
    if (problems.isEmpty()) {
        const carnea::hy3::ParseResult parsed = carnea::hy3::parse(data);
        std::printf("%s: %d stops, no problems\n", path.toLocal8Bit().constData(), parsed.count);
        return kGood;
    }
    return kBadData;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The fare data file that build writes."),
                                    QStringLiteral("FILE.hy3"));
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("dump, build or check."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to read."));
    const carnea::CommandLineSpec spec{QStringLiteral("carnea-hy3"), QString::fromUtf8(kDescription), 2};
    if (const std::optional<int> status = parseCommandLine(parser, spec, app.arguments()))
        return *status;
    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const bool isBuild = command == QStringLiteral("build");
    if (args.isEmpty())
        return carnea::refuseCommandLine(spec.name, QStringLiteral("a command is needed: dump, build or check"));
    if (!isBuild && command != QStringLiteral("dump") && command != QStringLiteral("check"))
        return carnea::refuseCommandLine(spec.name, QStringLiteral("unknown command '%1'").arg(command));
    if (args.size() != 2)
        return carnea::refuseCommandLine(spec.name, QStringLiteral("%1 takes one file").arg(command));
    if (isBuild != parser.isSet(output))
        return carnea::refuseCommandLine(spec.name, isBuild ? QStringLiteral("build needs -o FILE.hy3")
                                                            : QStringLiteral("-o is only for build"));
    if (isBuild)
        return build(args.at(1), parser.value(output));
    return command == QStringLiteral("dump") ? dump(args.at(1)) : check(args.at(1));
}
