// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program and of every tool in one form: -h/--help
// and -V, -v or --version, each printed to standard output with status 0, and one
// clear answer with status 2 to anything the command does not take.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace carnea {

// Exit status of every tool: 0 done, kDataStatus when the data is bad or a
// file cannot be read or written, kUsageStatus for a command line that
// cannot be used.
constexpr int kDataStatus = 1;
constexpr int kUsageStatus = 2;

// Writes "<name>: <text>" as one line to standard error, the one form of a
// tool's messages ("carnea-hy3: 12.csv: line 4: ...").
void toolMessage(const QString &name, const QString &text);
// "<name>: <file>: <reason>"
void fileMessage(const QString &name, const QString &file, const QString &reason);

// "4.0.0 ServiceRelease 1": the version as one line of text.
QString versionLine();

struct CommandLineForm
{
    QString name;        // as the usage line and the messages show it
    QString description; // the paragraph under the usage line
    // Positional arguments beyond this many are refused; -1 takes any number
    // (the command checks them itself).
    int maxPositional = 0;
};

// Adds the help and version options to `parser` and parses `arguments`
// (the program's own name first). Returns the status to exit with when the
// command line is done with (help or version shown, or refused), nothing when
// the command goes on with `parser`'s values. Needs no application object,
// so a program can read its command line before it reaches the window system.
std::optional<int> parseCommandLine(QCommandLineParser &parser, const CommandLineForm &form,
                                    const QStringList &arguments);

// The help text: "Usage: <name> ..." and the options, as --help prints it.
QString commandLineHelp(const QCommandLineParser &parser, const CommandLineForm &form);

// Writes "<name>: <problem>" and the hint to --help to standard error and
// returns kUsageStatus; for commands that check their arguments themselves.
int refuseCommandLine(const QString &name, const QString &problem);

// A converter of one file format with the commands dump FILE, check FILE and
// build FILE -o OUTPUT, such as carnea-hy3 and carnea-in4.
struct FileFormatTool
{
    CommandLineForm form;      // maxPositional is set by runFileFormatTool
    QString outputPlaceholder; // "FILE.hy3"
    QString outputHelp;        // what -o names
    std::function<int(const QString &file)> dump;
    std::function<int(const QString &file)> check;
    std::function<int(const QString &file, const QString &output)> build;
};

// Reads the command line of such a tool and runs the command it names; a
// command line it cannot use is refused with kUsageStatus.
int runFileFormatTool(const FileFormatTool &tool, const QStringList &arguments);

// argv as text, decoded the way the platform encodes file names.
QStringList argumentsOf(int argc, char **argv);

} // namespace carnea
