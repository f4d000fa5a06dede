// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds and runs shared by the GTFS tests: the fixture feed under
// tests/gtfs/data/feed, a feed of stops in a row, a zip file of entries,
// an import from memory and the command line run in-process.
#pragma once

#include "gtfs/gtfs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace gtfstest {

using namespace carnea;
using namespace carnea::gtfs;

extern const QString kFixture;

QString u(const char *utf8);

// The files of tests/gtfs/data/feed.
MemorySource fixture();

struct Imported
{
    bool ok = false;
    ImportedRoute route;
    Problems problems;
};

Imported importFrom(MemorySource &source, const QString &tripId, TicketMode mode = TicketMode::PerStop);

// Names (UTF-8), tickets and the first `columns` fares of every record.
QStringList records(const ImportedRoute &route, int columns);
QStringList texts(const ImportedRoute &route);

// A feed of n stops in a row, each stop its own zone, one route and trip;
// fare from zone i to zone j is 100 + 10 * (j - i), or `flat` for all.
MemorySource lineFeed(int n, int flat = 0);

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries);

// carnea-gtfs with args, run in this process.
int cli(const QStringList &args, QString *out = nullptr, QString *err = nullptr);

} // namespace gtfstest
