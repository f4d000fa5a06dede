// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-gtfs: lists the routes and stop patterns of a GTFS feed and imports
// one pattern as a fare data file and an announcement data file.
#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace carnea::gtfs {

// Exit status of the tool.
constexpr int kGood = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

// Called with the exit status once a command that read a feed has written
// and reported everything, before the feed and the route read are let go:
// the tool ends its process there, since letting go of them one by one
// only takes time (about a millisecond of an import). Nothing further is
// written after it.
using Finished = std::function<void(int status)>;

// Runs the tool with its arguments (without the program name); results go to
// out, warnings and errors to err. Returns the exit status (after calling
// finished with it, when given, where it applies).
int runCli(const QStringList &args, QTextStream &out, QTextStream &err, const Finished &finished = {});

} // namespace carnea::gtfs
