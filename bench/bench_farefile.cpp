// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a 301-record fare data file from disk into the fare table, beside
// what reading the same file's bytes costs: BM_ReadFareFile301_Floor reads it
// whole with QFile::readAll, BM_ReadFareFile301_OneRead with one read() call.
#include "benchsupport.h"
#include "core/io/cp932.h"
#include "core/fare/farefile.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace carnea;

namespace {

// The route "1" of 301 stops with names of eight to ten characters.
class FareFile301
{
public:
    // Writes the file while constructing. The callback supplies the record for each stop i, and
    // the outcome is kept in m_ok because a constructor cannot return it; callers check ok()
    // before they measure.
    FareFile301()
    {
        m_ok = bench::writeFareFile(m_dir.path(), QStringLiteral("1"), 301, [](int i) {
            hy3::Record r;
            r.name = cp932::encode(QStringLiteral("市役所前第%1").arg(i));
            // Keeps the number within 0 to 49 over the whole route: stop 49 gets 49, stop 50 gets
            // 0 again.
            r.seiriNum = static_cast<qint16>(i % 50);
            // Fills all 150 fares, from 170 at c = 0 to 1660 at c = 149, the same at every stop.
            for (int c = 0; c < 150; ++c)
                r.fares[static_cast<size_t>(c)] = static_cast<qint16>(170 + 10 * c);
            return r;
        });
    }
    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    // The name has to match the route "1" given to writeFareFile. The two raw-read benchmarks open
    // this path, while ReadFareFile is given the folder and the route.
    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("1.hy3")); }

private:
    // Deletes the folder and its file on destruction, so the FareFile301 object must outlive the
    // timed loop.
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace

static void BM_ReadFareFile301(benchmark::State &state)
{
    FareFile301 file;
    // An error raised before the loop makes the library run no iterations, so no early return is
    // needed here.
    if (!file.ok())
        state.SkipWithError("the fare data file cannot be written");
    // The table and the route are built once and reused, which leaves only the load itself in the
    // timing.
    FareTable table;
    RouteState route;
    route.RouteText = QStringLiteral("1");
    route.SectionNo = 1;
    RecordingMessageService messages;
    for (auto _ : state) {
        const bool ok = ReadFareFile(file.folder(), route, table);
        benchmark::DoNotOptimize(ok);
    }
    // The result in the loop only goes to DoNotOptimize; a failed load is noticed here, by a
    // message recorded during any iteration.
    if (!messages.messages().empty())
        state.SkipWithError("the load failed");
}
BENCHMARK(BM_ReadFareFile301)->Unit(benchmark::kMicrosecond);

static void BM_ReadFareFile301_Floor(benchmark::State &state)
{
    FareFile301 file;
    if (!file.ok())
        state.SkipWithError("the fare data file cannot be written");
    for (auto _ : state) {
        // A new QFile per iteration puts opening and closing into the measured cost, along with
        // allocating the array that readAll returns.
        QFile f(file.path());
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("the fare data file cannot be opened");
        const QByteArray data = f.readAll();
        benchmark::DoNotOptimize(data.constData());
    }
}
BENCHMARK(BM_ReadFareFile301_Floor)->Unit(benchmark::kMicrosecond);

static void BM_ReadFareFile301_OneRead(benchmark::State &state)
{
    FareFile301 file;
    if (!file.ok())
        state.SkipWithError("the fare data file cannot be written");
    // The path is encoded and the buffer allocated once outside the loop, leaving just open, read
    // and close to be timed.
    const QByteArray path = QFile::encodeName(file.path());
    // Room for 1,048,576 bytes, the most that the single read() can return; it is left
    // uninitialized because read() fills it.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = ::read(fd, buffer.data(), static_cast<size_t>(buffer.size()));
        ::close(fd);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadFareFile301_OneRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return carnea::bench::runBenchmarks(argc, argv);
}
