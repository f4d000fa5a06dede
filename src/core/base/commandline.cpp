// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/commandline.h"

#include "core/base/version.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace carnea {

namespace {

// Parses the tools' command lines and writes their messages in one common form. parseCommandLine()
// adds the help and version options, then either settles the call itself and returns an exit
// status, or returns nullopt for the tool to go on. runFileFormatTool() builds on it for tools
// with dump, build and check, and passes the file to the matching function of its FileFormatTool.
// Refusals go to stderr, requested help and version text to stdout.
const QCommandLineOption &helpOption()
{
    static const QCommandLineOption option(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Shows this help and exits."));
    return option;
}

const QCommandLineOption &versionOption()
{
    static const QCommandLineOption option(
        QStringList{QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Shows the version and exits."));
    return option;
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Flushed at once, so that text sent to stdout and stderr in turn comes out in that order.
    std::fflush(stream);
}

} // namespace

QString versionLine() { return versionNumber() + QLatin1Char(' ') + QString::fromUtf16(kServiceRelease).trimmed(); }

QString commandLineHelp(const QCommandLineParser &parser, const CommandLineForm &form)
{
    QString text = parser.helpText();
    // Qt names the program by the path it was started by, or by a
    // placeholder before the application object exists; the usage line
    // names it the same way every time.
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const QString started =
            QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QStringLiteral("<executable_name>");
        // Only the name right after "Usage: " is replaced: "Usage: ./bin/tool [options]" becomes
        // "Usage: tool [options]" for the form name "tool". An empty name would match anywhere and
        // insert text, so it is ruled out first.
        if (!started.isEmpty() && text.mid(usage.size()).startsWith(started))
            text.replace(usage.size(), started.size(), form.name);
    }
    return text;
}

void toolMessage(const QString &name, const QString &text)
{
    write(stderr, name + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

void fileMessage(const QString &name, const QString &file, const QString &reason)
{
    toolMessage(name, file + QStringLiteral(": ") + reason);
}

int refuseCommandLine(const QString &name, const QString &problem)
{
    // Both values go in with one arg() call, so a "%1" inside the problem text, which may quote
    // user input, is not replaced in turn.
    write(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, problem));
    return kUsageStatus;
}

// The tool's own options and positional arguments must be added to the parser before this call,
// because parsing happens here and the help text lists what the parser holds.
std::optional<int> parseCommandLine(QCommandLineParser &parser, const CommandLineForm &form,
                                    const QStringList &arguments)
{
    parser.setApplicationDescription(form.description);
    // "-reverse" is one unknown option, not seven unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    // parse() only reports an error, where process() would end the program itself. An unknown
    // option is refused even when --help is also given.
    if (!parser.parse(arguments))
        return refuseCommandLine(form.name, parser.errorText());
    if (parser.isSet(helpOption())) {
        write(stdout, commandLineHelp(parser, form));
        return 0;
    }
    if (parser.isSet(versionOption())) {
        write(stdout, form.name + QLatin1Char(' ') + versionLine() + QLatin1Char('\n'));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    // A negative maxPositional means no limit. The index names the first argument too many: with a
    // limit of 2, "a b c" reports c.
    if (form.maxPositional >= 0 && positional.size() > form.maxPositional)
        return refuseCommandLine(form.name,
                                 QStringLiteral("unexpected argument '%1'").arg(positional.at(form.maxPositional)));
    return std::nullopt;
}

int runFileFormatTool(const FileFormatTool &tool, const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, tool.outputHelp,
                                    tool.outputPlaceholder);
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("dump, build or check."));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to read."));
    CommandLineForm form = tool.form;
    // The command and its file; a third argument is already refused in parseCommandLine().
    form.maxPositional = 2;
    if (const std::optional<int> status = parseCommandLine(parser, form, arguments))
        return *status;
    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when there are no arguments, so reading it ahead of the check
    // below is fine.
    const QString command = args.value(0);
    const bool isBuild = command == QStringLiteral("build");
    if (args.isEmpty())
        return refuseCommandLine(form.name, QStringLiteral("a command is needed: dump, build or check"));
    if (!isBuild && command != QStringLiteral("dump") && command != QStringLiteral("check"))
        return refuseCommandLine(form.name, QStringLiteral("unknown command '%1'").arg(command));
    // None and more than two are ruled out by now, so this catches a command without its file.
    if (args.size() != 2)
        return refuseCommandLine(form.name, QStringLiteral("%1 takes one file").arg(command));
    // One comparison covers both mistakes: build without -o, and dump or check with it.
    if (isBuild != parser.isSet(output))
        return refuseCommandLine(form.name,
                                 isBuild ? QStringLiteral("build needs -o %1").arg(tool.outputPlaceholder)
                                         : QStringLiteral("-o is only for build"));
    if (isBuild)
        return tool.build(args.at(1), parser.value(output));
    return command == QStringLiteral("dump") ? tool.dump(args.at(1)) : tool.check(args.at(1));
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    // Decoded the way Qt decodes file names, so that paths given as arguments open the files they
    // name. The program name stays at index 0, where QCommandLineParser::parse() expects it.
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

} // namespace carnea
