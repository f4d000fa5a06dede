// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-ctl play: the trip of a times file played on the running board
// (core/trip/tripplayer.h), with the board reached over the session bus.
#pragma once

#include <QCommandLineParser>
#include <QDBusConnection>
#include <QString>

namespace carnea::ctl {

// The options of play, added to the tool's command line.
void addPlayOptions(QCommandLineParser &parser);
// True when any of them is given (only play takes them).
bool playOptionsGiven(const QCommandLineParser &parser);

// Reads the options and the times file and plays. Returns the exit status:
// 0 the trip played to its end, 1 the file is bad or the board refused,
// 2 wrong usage.
int play(const QCommandLineParser &parser, const QString &timesFile, QDBusConnection bus);

} // namespace carnea::ctl
