// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a route's fare data file into the fare table, with the checks and
// messages the operator sees at route setting.
#pragma once

#include "core/fare/faretable.h"

namespace carnea {

// folder + separator (unless folder is empty or already ends in one) + the
// route number without leading zeros (0 for an empty route text) + ".hy3".
QString fareFilePath(const QString &folder, const QString &routeText);

// Loads the fare data file of route.RouteText from folder into table.
// Returns true on success. On failure it has already shown its message
// (through showMessage) and the table holds the previous route, except for a
// file of more than 301 records, whose first 301 stand in the table.
// route.RowCount and route.CurrentIndex change as soon as the count has been
// read, even when a later check fails.
bool ReadFareFile(const QString &folder, RouteState &route, FareTable &table);

// The messages of a failed load, exactly as the operator sees them.
namespace farefile_messages {
// The route's file is not there; path: the file looked for.
QString missingFile(const QString &path);
QString noRecords();
QString sectionTooLarge();
} // namespace farefile_messages

} // namespace carnea
