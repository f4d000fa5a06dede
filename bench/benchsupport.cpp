// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace carnea::bench {

bool writeFareFile(const QString &folder, const QString &route, int count,
                   const std::function<hy3::Record(int i)> &make)
{
    // All records are made before the file is opened, so an existing file is untouched until then.
    // The count must not be negative: the cast would turn it into a huge reservation.
    std::vector<hy3::Record> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        records.push_back(make(i));
    QFile f(QDir(folder).filePath(route + QStringLiteral(".hy3")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = hy3::serialize(records);
    return f.write(data) == data.size();
}

int runBenchmarks(int argc, char **argv)
{
    // Initialize takes the library's own flags out of argv, so it must precede the run that obeys
    // them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark skipped with an error still gives 0.
    return 0;
}

} // namespace carnea::bench
