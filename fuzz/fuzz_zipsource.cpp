// SPDX-License-Identifier: GPL-3.0-or-later
// The zip reader of carnea-gtfs on arbitrary bytes, as a feed file would
// give them: opening the archive, finding the feed's files at the top or in
// its one folder and unpacking each within small caps must never read
// outside the data nor unpack more than the caps; the feed read from it
// must never crash.
//
// fuzz-libs: carnea_gtfscli carnea_ziparchive
// fuzz-corpus: zip
// fuzz-max-len: 16384
#include "gtfs/gtfs.h"
#include "zipmodule.h"
#include "zipsource.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstdio>
#include <unistd.h>

namespace {

// The archive is opened by path, as the tool does: one file of this run.
QString inputPath()
{
    static const QString path = [] {
        char name[] = "/tmp/fuzz_zipsource-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            std::abort();
        ::close(fd);
        return QString::fromLocal8Bit(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea::gtfs;
    const QString path = inputPath();
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    QString error;
    // The zip module's code linked in, so that the fuzzer follows into it.
    std::unique_ptr<ZipSource> zip = ZipSource::open(path, linkedZipModule(), error);
    if (!zip)
        return 0;
    constexpr qint64 kCap = 64 * 1024;
    zip->setCaps(kCap, 4 * kCap);
    for (const char *name : {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "agency.txt"}) {
        const FeedFile file = zip->file(QString::fromLatin1(name));
        if (file.data.size() > kCap || (!file.present && !file.data.isEmpty()))
            std::abort();
    }
    std::unique_ptr<ZipSource> again = ZipSource::open(path, linkedZipModule(), error);
    if (!again)
        std::abort();
    again->setCaps(kCap, 4 * kCap);
    Feed feed;
    Problems problems;
    (void)readFeed(*again, feed, problems);
    return 0;
}
