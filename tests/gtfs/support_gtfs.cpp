// SPDX-License-Identifier: GPL-3.0-or-later
#include "support_gtfs.h"

#include "core/io/cp932.h"
#include "gtfscli.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <zip.h>

#include <vector>

namespace gtfstest {

// Built from the source folder given at compile time, so the data is found whatever folder the
// tests are started in.
const QString kFixture = QStringLiteral(CARNEA_SOURCE_DIR "/tests/gtfs/data");

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Files are keyed by their bare names, such as stops.txt, so a test can replace or remove one
// before importing.
MemorySource fixture()
{
    MemorySource s;
    const QDir dir(kFixture + QStringLiteral("/feed"));
    for (const QString &name : dir.entryList(QDir::Files))
        s.files.insert(name, test::readFile(dir.filePath(name)));
    return s;
}

// Reading and importing add to the same problem lists. If the feed cannot be read, ok stays false
// and the import is not tried; an unknown trip id is passed on as index -1 for importTrip to deal
// with.
Imported importFrom(MemorySource &source, const QString &tripId, TicketMode mode)
{
    Imported r;
    Feed feed;
    if (!readFeed(source, feed, r.problems))
        return r;
    r.ok = importTrip(source, feed, feed.tripIndex.value(tripId, -1), mode, r.route, r.problems);
    return r;
}

// Gives one line per record, such as "市役所前,2,170,0,0". Names are decoded from CP932, so a
// character lost in encoding shows as it was written, for instance as "?".
QStringList records(const ImportedRoute &route, int columns)
{
    QStringList out;
    for (const hy3::Record &rec : route.records) {
        QStringList fields{cp932::decode(rec.name), QString::number(rec.seiriNum)};
        for (int i = 0; i < columns; ++i)
            fields.append(QString::number(rec.fares[static_cast<size_t>(i)]));
        out.append(fields.join(QLatin1Char(',')));
    }
    return out;
}

QStringList texts(const ImportedRoute &route)
{
    QStringList out;
    for (const AnnouncementEntry &e : route.announcements)
        out.append(QStringLiteral("%1|%2|%3").arg(e.text).arg(e.dataStep).arg(e.soundFlag));
    return out;
}

// Stop i is Si in zone Zi, and fare Fd is the price for d stops. For n = 3, F1 is 110 and F2 is
// 120, with rules Z1-Z2, Z1-Z3 and Z2-Z3; there is none for the way back.
MemorySource lineFeed(int n, int flat)
{
    MemorySource s;
    QByteArray stops = "stop_id,stop_name,zone_id\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    QByteArray attributes = "fare_id,price\n";
    QByteArray rules = "fare_id,origin_id,destination_id\n";
    for (int i = 1; i <= n; ++i) {
        stops += "S" + QByteArray::number(i) + ",Stop" + QByteArray::number(i) + ",Z" + QByteArray::number(i) + '\n';
        times += "T,S" + QByteArray::number(i) + ',' + QByteArray::number(i) + '\n';
    }
    if (flat > 0) {
        attributes += "FLAT," + QByteArray::number(flat) + '\n';
        // Empty origin and destination make the one rule hold for every pair of zones.
        rules += "FLAT,,\n";
    } else {
        for (int d = 1; d < n; ++d)
            attributes += "F" + QByteArray::number(d) + ',' + QByteArray::number(100 + 10 * d) + '\n';
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                rules += "F" + QByteArray::number(j - i) + ",Z" + QByteArray::number(i) + ",Z" + QByteArray::number(j)
                    + '\n';
    }
    s.files.insert(QStringLiteral("stops.txt"), stops);
    s.files.insert(QStringLiteral("routes.txt"), "route_id\nR\n");
    s.files.insert(QStringLiteral("trips.txt"), "route_id,trip_id\nR,T\n");
    s.files.insert(QStringLiteral("stop_times.txt"), times);
    s.files.insert(QStringLiteral("fare_attributes.txt"), attributes);
    s.files.insert(QStringLiteral("fare_rules.txt"), rules);
    return s;
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    // libzip reads the buffers only at zip_close, and the last argument 0 leaves them owned by the
    // caller. The arrays must therefore live until then; growing the vector moves the array
    // objects but not their bytes.
    std::vector<QByteArray> keep;
    for (const auto &[name, data] : entries) {
        keep.push_back(data);
        zip_source_t *src = zip_source_buffer(z, keep.back().constData(), static_cast<zip_uint64_t>(data.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    // The archive is written here, so an error in writing shows up only in this result.
    return zip_close(z) == 0;
}

// Either output pointer may be null; otherwise its text is replaced, not added to, so one string
// can serve several runs.
int cli(const QStringList &args, QString *out, QString *err)
{
    QString o;
    QString e;
    QTextStream os(&o);
    QTextStream es(&e);
    const int rc = runCli(args, os, es);
    if (out)
        *out = o;
    if (err)
        *err = e;
    return rc;
}

} // namespace gtfstest
