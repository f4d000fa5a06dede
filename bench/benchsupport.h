// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: fare data files written for a run, and
// running the benchmarks once the program's Qt application exists.
#pragma once

#include "core/fare/hy3format.h"

#include <QString>

#include <functional>

namespace carnea::bench {

// Writes folder/<route>.hy3 with the records make(1) .. make(count); false
// when the file cannot be written.
bool writeFareFile(const QString &folder, const QString &route, int count,
                   const std::function<hy3::Record(int i)> &make);

// Runs the benchmarks named on the command line (all by default); the
// result of main().
int runBenchmarks(int argc, char **argv);

} // namespace carnea::bench
