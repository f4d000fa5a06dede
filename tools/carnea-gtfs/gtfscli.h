// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-gtfs: lists the routes and stop patterns of a GTFS feed and imports
// one pattern as a fare data file and an announcement data file.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace carnea::gtfs {

// Exit status of the tool.
constexpr int kGood = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

// Runs the tool with its arguments (without the program name); results go to
// out, warnings and errors to err.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace carnea::gtfs
