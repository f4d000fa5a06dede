// What the benchmark programs share: fare data files written for a run.
#pragma once

#include "core/hy3format.h"

#include <QString>

#include <functional>

namespace carnea::bench {

// Writes folder/<route>.hy3 with the records make(1) .. make(count); false
// when the file cannot be written.
bool writeFareFile(const QString &folder, const QString &route, int count,
                   const std::function<hy3::Record(int i)> &make);

} // namespace carnea::bench
