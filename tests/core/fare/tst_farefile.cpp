// SPDX-License-Identifier: GPL-3.0-or-later
// Loading fare data files into the fare table: every outcome the operator can
// meet, on small files made here.
#include "core/base/apperror.h"
#include "core/io/cp932.h"
#include "core/base/executablename.h"
#include "core/fare/farefile.h"
#include "core/fare/hy3format.h"
#include "core/base/messages.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

using namespace carnea;

namespace {

// Checks the way from the bytes of an hy3 file to the rows of the fare table. Generated records
// are serialized, often cut, padded or given a false count, and then go either through
// ReadFareFile, which finds the file by route text and reports failures as messages, or straight
// into hy3::parse and hy3::read. Tests of loading first put a known earlier route into the shared
// route state and table, so that they can tell what a failed load has changed. Tests of the parser
// compare it with a simple second reader, shapeOf.
hy3::Record record(int i, const QString &name = {})
{
    hy3::Record r;
    // Only a null name gets the default text. An empty but non-null one, such as
    // QStringLiteral(""), is kept and gives a name of zero bytes.
    r.name = cp932::encode(name.isNull() ? QStringLiteral("停留所%1").arg(i) : name);
    r.seiriNum = static_cast<qint16>(i);
    // Each fare tells its record and column: record 2 holds 20 to 169. The highest value for
    // record 301 is 3159, well within 16 bits.
    for (int c = 0; c < kFareColumns; ++c)
        r.fares[static_cast<size_t>(c)] = static_cast<qint16>(i * 10 + c);
    return r;
}

std::vector<hy3::Record> records(int n)
{
    std::vector<hy3::Record> v;
    // Numbering starts at 1 so that record k belongs in table row k.
    for (int i = 1; i <= n; ++i)
        v.push_back(record(i));
    return v;
}

// Differs from the generated 停留所 names, so a row that holds it cannot have come from a loaded
// file.
const QString kPrevious = QStringLiteral("前の路線");

// A device that gives its first bytes, then fails.
class FailingDevice : public QIODevice
{
public:
    // The size is given apart from the head, so the device can promise more bytes than it
    // delivers.
    FailingDevice(QByteArray head, qint64 size)
        : m_head(std::move(head))
        , m_size(size)
    {
    }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 at = pos();
        // Returns -1, an error, and not 0, so that the reader cannot take the stop for a normal
        // end of data.
        if (at >= m_head.size())
            return -1;
        const qint64 n = qMin(max, m_head.size() - at);
        memcpy(data, m_head.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head;
    qint64 m_size;
};

// What a file of these bytes holds, read the plain way, a field at a time:
// the shape the reader must describe for any cut of any file.
struct Shape
{
    qint16 count = 0;
    hy3::CutAt cutAt = hy3::CutAt::None;
    int cutRecord = 0;
    // Stays 0 for a cut file, since it is set only after the last counted record has been found
    // whole.
    qint64 trailingBytes = 0;
    // Complete records past the limit. Together with kept, this gives the number of complete
    // records.
    int measuredRecords = 0;
    int kept = 0;
};
// Walks the bytes with one position, checking before each field that enough bytes remain, so at
// never passes the end. A negative maxRecords means no limit. The first field that does not fit
// decides cutAt, and cutRecord counts from 1.
Shape shapeOf(const QByteArray &bytes, int maxRecords)
{
    Shape s;
    // An empty file is not a cut one: it has count 0 and no cut, while a single byte is a cut
    // inside the count.
    if (bytes.size() == 0)
        return s;
    if (bytes.size() < 2) {
        s.cutAt = hy3::CutAt::Count;
        return s;
    }
    // The count is little-endian and signed, so the bytes FF FF give -1. The loop then does not
    // run, and everything after the count is trailing.
    s.count = qint16(quint8(bytes[0]) | quint8(bytes[1]) << 8);
    qint64 at = 2;
    for (int e = 1; e <= s.count; ++e) {
        const auto cut = [&](hy3::CutAt where) {
            s.cutAt = where;
            s.cutRecord = e;
        };
        if (bytes.size() - at < 2) {
            cut(hy3::CutAt::NameLength);
            return s;
        }
        // Unlike the count, the length is unsigned. A name of 60,000 bytes would be -5536 as a
        // signed 16-bit number.
        const int len = quint8(bytes[at]) | quint8(bytes[at + 1]) << 8;
        at += 2;
        if (bytes.size() - at < len) {
            cut(hy3::CutAt::Name);
            return s;
        }
        at += len;
        if (bytes.size() - at < 2) {
            cut(hy3::CutAt::SeiriNum);
            return s;
        }
        at += 2;
        // The fares are one block of 300 bytes: one byte too few cuts the record at Fares, however
        // many fares are whole.
        if (bytes.size() - at < 2 * kFareColumns) {
            cut(hy3::CutAt::Fares);
            return s;
        }
        at += 2 * kFareColumns;
        if (maxRecords < 0 || e <= maxRecords)
            ++s.kept;
        else
            ++s.measuredRecords;
    }
    s.trailingBytes = bytes.size() - at;
    return s;
}

// Bytes this process has read from files so far (the kernel's count).
qint64 bytesReadSoFar()
{
    const QByteArray io = test::readFile(QStringLiteral("/proc/self/io"));
    for (const QByteArray &line : io.split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// The folder, route and table live as long as the test object and carry over from one test to the
// next. init() empties the folder, but route and table are only renewed by resetState, which a
// test must call before it relies on them.
class TestFareFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RouteState m_route;
    FareTable m_table;

    // Sets marker values that the loads here do not produce: a RowCount of 77 that survives shows
    // that the load failed before taking over the count, and a CurrentIndex of 5 that the section
    // was not accepted. Table column 1 is the name and column 3 the first fare.
    void resetState(const QString &routeText, qint16 section)
    {
        m_route = RouteState{};
        m_route.RouteText = routeText;
        m_route.SectionNo = section;
        m_route.RowCount = 77;
        m_route.CurrentIndex = 5;
        m_table.ClearFareTable();
        m_table.SetFareCell(1, 1, kPrevious);
        m_table.SetFareCell(1, 3, QVariant(999));
    }
    // Rows count from 1, but Fare is indexed from 0, so Fare[0] is the cell set as column 3.
    bool tableIsPrevious() const { return m_table.row(1).Chimei == kPrevious && m_table.row(1).Fare[0] == 999; }
    void put(const QString &name, const QByteArray &data) { QVERIFY(test::writeFile(m_dir.filePath(name), data)); }

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no file of an earlier row
    // can be found by a later one.
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(f));
    }

    // The section must be below the record count: with two records section 1 loads and section 2
    // fails. A good section gives CurrentIndex = section - 1. Failures keep the 5 from resetState,
    // yet RowCount already holds the count from the file.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("currentIndex");

        const QString none;
        const QString section = farefile_messages::sectionTooLarge();
        QTest::newRow("N=0") << hy3::serialize(0, {}) << 1 << false << farefile_messages::noRecords() << 0 << 5;
        QTest::newRow("empty file reads as N=0")
            << QByteArray() << 1 << false << farefile_messages::noRecords() << 0 << 5;
        QTest::newRow("N=1 fails every section") << hy3::serialize(records(1)) << 1 << false << section << 1 << 5;
        QTest::newRow("N=2 section 1") << hy3::serialize(records(2)) << 1 << true << none << 2 << 0;
        QTest::newRow("N=2 section 2") << hy3::serialize(records(2)) << 2 << false << section << 2 << 5;
        QTest::newRow("N=301 loads whole") << hy3::serialize(records(301)) << 300 << true << none << 301 << 299;
        // The count in the header decides, not the three records behind it, so a negative count
        // fails the section check.
        QTest::newRow("N=-1") << hy3::serialize(-1, records(3)) << 1 << false << section << -1 << 5;
        // One less than -32768 does not fit in 16 bits. This count is therefore expected to give
        // the overflow error and not the section message that -1 gets.
        QTest::newRow("N=-32768 overflows") << hy3::serialize(-32768, {}) << 1 << false
                                            << AppError::standardDescription(ErrorNumber::Overflow) << -32768 << 5;
    }
    void outcomes()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, section);
        QFETCH(bool, loads);
        QFETCH(QString, message);
        QFETCH(int, rowCount);
        QFETCH(int, currentIndex);

        put(QStringLiteral("7.hy3"), data);
        resetState(QStringLiteral("7"), static_cast<qint16>(section));
        // It is not passed to ReadFareFile and still collects its messages, so it has to exist
        // before the call.
        RecordingMessageService messages;
        QCOMPARE(ReadFareFile(m_dir.path(), m_route, m_table), loads);
        QCOMPARE(m_route.RowCount, rowCount);
        QCOMPARE(m_route.CurrentIndex, currentIndex);
        if (loads) {
            QVERIFY(messages.messages().empty());
            const int n = rowCount;
            QCOMPARE(m_table.row(1).Chimei, QStringLiteral("停留所1"));
            QCOMPARE(m_table.row(n).Chimei, QStringLiteral("停留所%1").arg(n));
            QCOMPARE(m_table.row(n).SeiriNum, n);
            // fare() counts from 1: for record 2, fare(1) is 20 and fare(150) is 169.
            QCOMPARE(m_table.row(n).fare(1), n * 10);
            QCOMPARE(m_table.row(n).fare(150), n * 10 + 149);
            // A file of 301 records fills the table, and there is no row after it to look at.
            if (n < kFareRows)
                QCOMPARE(m_table.row(n + 1).Chimei, QString());
        } else {
            QVERIFY(tableIsPrevious());
            // The size check must precede front(), which is undefined on an empty list. A mismatch
            // leaves the test here.
            QCOMPARE(messages.messages().size(), size_t(1));
            const Message &m = messages.messages().front();
            QCOMPARE(m.text, message);
            QCOMPARE(m.buttons, MessageButtons::Ok);
            QCOMPARE(m.icon, MessageIcon::None);
            QCOMPARE(m.title, executableBaseName());
        }
    }

    // The one failure here that replaces the old route: section 4 is valid, so CurrentIndex
    // becomes 3, and rows 1 to 301 are filled before the 302nd record raises the error. A caller
    // cannot take false to mean that the table is unchanged.
    void moreThan301RecordsFillTheTableAndStop()
    {
        put(QStringLiteral("7.hy3"), hy3::serialize(records(302)));
        resetState(QStringLiteral("7"), 4);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(messages.messages().front().text, AppError::standardDescription(ErrorNumber::SubscriptOutOfRange));
        QCOMPARE(m_route.RowCount, 302);
        QCOMPARE(m_route.CurrentIndex, 3);
        QCOMPARE(m_table.row(301).Chimei, QStringLiteral("停留所301"));
        QCOMPARE(m_table.row(1).Chimei, QStringLiteral("停留所1"));
    }

    void shorterRouteLeavesNothingOfTheLongerOne()
    {
        // The second load sets rows 1 to 3 over the first route's and clears
        // the rest; a name taken from the first route keeps its text.
        put(QStringLiteral("7.hy3"), hy3::serialize(records(10)));
        std::vector<hy3::Record> shorter = records(3);
        shorter[1] = record(2, QStringLiteral("駅"));
        put(QStringLiteral("8.hy3"), hy3::serialize(shorter));
        RecordingMessageService messages;
        resetState(QStringLiteral("7"), 1);
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        const QString kept = m_table.row(2).Chimei;
        // Only the route text changes. Calling resetState here would clear the table and hide rows
        // left over from the ten-record route.
        m_route.RouteText = QStringLiteral("8");
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QVERIFY(messages.messages().empty());
        QCOMPARE(kept, QStringLiteral("停留所2"));
        QCOMPARE(m_table.row(2).Chimei, QStringLiteral("駅"));
        QCOMPARE(m_table.row(3).Chimei, QStringLiteral("停留所3"));
        for (int n = 4; n <= 10; ++n) {
            const FareRecord &row = m_table.row(n);
            QCOMPARE(row.Chimei, QString());
            QCOMPARE(row.SeiriNum, qint16(0));
            QVERIFY(std::all_of(row.Fare.begin(), row.Fare.end(), [](qint16 f) { return f == 0; }));
        }
    }

    void emptyNameIsARecordOf304Bytes()
    {
        std::vector<hy3::Record> v{record(1, QStringLiteral("")), record(2)};
        const QByteArray data = hy3::serialize(v);
        // 304 is the size of a record without its name: 2 bytes of length, 2 of SeiriNum and 300
        // of fares. With 7 bytes for the second name the file has 617.
        QCOMPARE(data.size(), 2 + 304 + 304 + v[1].name.size());
        put(QStringLiteral("7.hy3"), data);
        resetState(QStringLiteral("7"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(m_table.row(1).Chimei, QString());
        QCOMPARE(m_table.row(2).Chimei, QStringLiteral("停留所2"));
    }

    void routeNumberLosesItsLeadingZeros()
    {
        put(QStringLiteral("12.hy3"), hy3::serialize(records(3)));
        resetState(QStringLiteral("00012"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        // The zeros are dropped for the file name only. The route text keeps its five digits.
        QCOMPARE(m_route.RouteText, QStringLiteral("00012"));
    }

    // The lookup asks for 12.hy3, so on a file system that tells case apart an exact open would
    // miss this file.
    void differentlyCasedNameIsFound()
    {
        put(QStringLiteral("12.HY3"), hy3::serialize(records(3)));
        resetState(QStringLiteral("12"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
    }

    void paths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("no separator") << QStringLiteral("/data/fares") << QStringLiteral("00012")
                                      << QStringLiteral("/data/fares/12.hy3");
        QTest::newRow("trailing separator")
            << QStringLiteral("/data/fares/") << QStringLiteral("12") << QStringLiteral("/data/fares/12.hy3");
        QTest::newRow("empty folder") << QString() << QStringLiteral("12") << QStringLiteral("12.hy3");
        // An empty route counts as number 0, so it still gives a complete file name.
        QTest::newRow("empty route") << QStringLiteral("/d") << QString() << QStringLiteral("/d/0.hy3");
        QTest::newRow("largest route") << QStringLiteral("/d") << QStringLiteral("99999")
                                       << QStringLiteral("/d/99999.hy3");
    }
    void paths()
    {
        QFETCH(QString, folder);
        QFETCH(QString, route);
        QFETCH(QString, path);
        // Converting the separators first keeps the expected paths valid on a platform that writes
        // backslashes.
        QCOMPARE(QDir::fromNativeSeparators(fareFilePath(folder, route)), path);
    }

    void folderWithTrailingSeparatorAndEmptyFolderLoad()
    {
        put(QStringLiteral("3.hy3"), hy3::serialize(records(2)));
        RecordingMessageService messages;
        resetState(QStringLiteral("3"), 1);
        QVERIFY(ReadFareFile(m_dir.path() + QLatin1Char('/'), m_route, m_table));
        const QString old = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        resetState(QStringLiteral("3"), 1);
        const bool fromCurrent = ReadFareFile(QString(), m_route, m_table);
        // The working directory belongs to the whole process, so it is put back before the result
        // is checked. A failing QVERIFY returns at once and would leave the later tests in the
        // wrong folder.
        QDir::setCurrent(old);
        QVERIFY(fromCurrent);
        QVERIFY(messages.messages().empty());
    }

    void missingFileLeavesNothingBehind()
    {
        resetState(QStringLiteral("44"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        // The message names the file it looked for under its first line.
        QCOMPARE(messages.messages().front().text,
                 QStringLiteral("指定した系統のデータがありません...\r\n  ファイル：")
                     + m_dir.filePath(QStringLiteral("44.hy3")));
        // Looking for a route must not create its file, as opening with write access could do.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("44.hy3"))));
        QCOMPARE(m_route.RowCount, 77);
        QCOMPARE(m_route.CurrentIndex, 5);
        QVERIFY(tableIsPrevious());
    }

    // A missing folder is told apart from a missing file: it gets the standard path error and not
    // the message that names the file.
    void missingFolderGivesTheErrorDescription()
    {
        resetState(QStringLiteral("1"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.filePath(QStringLiteral("no/such")), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(m_route.RowCount, 77);
        QCOMPARE(messages.messages().front().text, AppError::standardDescription(ErrorNumber::PathNotFound));
        QVERIFY(tableIsPrevious());
    }

    void cutFiles_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("where");
        const QByteArray whole = hy3::serialize(records(3));
        // 311 bytes here, as 停留所1 takes 7 bytes in CP932. The whole file has 2 + 3 * 311 = 935
        // bytes.
        const int rec1 = 304 + record(1).name.size();
        QTest::newRow("inside the count") << 1 << QStringLiteral("データの数の途中で");
        // Keeps 7 bytes: the count, the name length and 3 of the 7 name bytes.
        QTest::newRow("inside the first name") << 2 + 2 + 3 << QStringLiteral("1件目のデータの途中で");
        // Keeps 427 bytes. The second record starts at 313 and its fares run from 324 up to 624,
        // so the cut falls among them.
        QTest::newRow("inside the second record's fares")
            << 2 + rec1 + 2 + 10 + 2 + 100 << QStringLiteral("2件目のデータの途中で");
        QTest::newRow("one byte short") << int(whole.size()) - 1 << QStringLiteral("3件目のデータの途中で");
    }
    void cutFiles()
    {
        QFETCH(int, keep);
        QFETCH(QString, where);
        put(QStringLiteral("9.hy3"), hy3::serialize(records(3)).left(keep));
        resetState(QStringLiteral("9"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        QVERIFY(tableIsPrevious());
        QCOMPARE(messages.messages().size(), size_t(1));
        const QString text = messages.messages().front().text;
        QVERIFY2(text.contains(QStringLiteral("9.hy3")), qPrintable(text));
        QVERIFY2(text.contains(where), qPrintable(text));
        // After a failed load the index must still point into the table, whatever its value.
        QVERIFY(m_route.CurrentIndex >= 0 && m_route.CurrentIndex < kFareRows);
    }

    void currentIndexStaysInTheTable()
    {
        put(QStringLiteral("5.hy3"), hy3::serialize(records(3)));
        RecordingMessageService messages;
        // Section 0 would give index -1 by the usual section - 1. The index must stay at 0
        // instead.
        resetState(QStringLiteral("5"), 0);
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(m_route.CurrentIndex, 0);
    }

    void specialFilesGetTheOpenError_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("link to a fifo") << QStringLiteral("fifo link");
    }
    void specialFilesGetTheOpenError()
    {
        // None of these may block or be read: each gets the error of a file
        // that cannot be opened, and the board keeps its route.
        QFETCH(QString, kind);
        // A folder of its own, because init() removes only regular files from the shared one and
        // would leave a fifo or a folder named 3.hy3 for later tests.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("3.hy3"));
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("3.hy3")));
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
        else {
            // The link has the name that is looked up and the fifo another, so the kind of file
            // shows only when the link is followed. Opening a fifo for reading waits for a writer,
            // and none comes here.
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
            QVERIFY(QFile::link(fifo, target));
        }
        resetState(QStringLiteral("3"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(dir.path(), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(messages.messages().front().text, AppError::standardDescription(ErrorNumber::PathFileAccess));
        QCOMPARE(m_route.RowCount, 77);
        QVERIFY(tableIsPrevious());
    }

    void unreadableFileGetsThePermissionError()
    {
        put(QStringLiteral("8.hy3"), hy3::serialize(records(3)));
        QVERIFY(test::makeUnreadable(m_dir.filePath(QStringLiteral("8.hy3"))));
        resetState(QStringLiteral("8"), 1);
        RecordingMessageService messages;
        {
            // A privileged user can read a file whatever its mode, so the load has to run as an
            // ordinary one. The inner block limits this to the call that needs it.
            test::WithoutPrivileges user;
            if (!user.ok())
                QSKIP("cannot leave the privileged user");
            QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        }
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(messages.messages().front().text, AppError::standardDescription(ErrorNumber::PermissionDenied));
        QCOMPARE(m_route.RowCount, 77);
        QVERIFY(tableIsPrevious());
    }

    void hugeFileIsNotReadWhole_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("message");
        // 3 GB of zeros after the head: the count of an all-zero file is 0.
        QTest::newRow("zeros") << QByteArray() << false << farefile_messages::noRecords();
        // Bytes after the counted records are no error: the load succeeds and ignores the zeros.
        QTest::newRow("two records, then zeros") << hy3::serialize(records(2)) << true << QString();
        // 32767 records of zero-length names, each 304 bytes, fit in 10 MB;
        // the other 3 GB are trailing bytes that are never read.
        QTest::newRow("count 32767") << hy3::serialize(32767, records(301)) << false
                                     << AppError::standardDescription(ErrorNumber::SubscriptOutOfRange);
    }
    void hugeFileIsNotReadWhole()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, loads);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(QStringLiteral("6.hy3"));
        {
            // The block closes the file before it is loaded, so the head is written out by then.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(head), head.size());
            // The cast comes before the shift because 3 << 30 is 3,221,225,472, more than a 32-bit
            // int holds.
            QVERIFY(f.resize(qint64(3) << 30)); // sparse: no disk space taken
        }
        resetState(QStringLiteral("6"), 1);
        RecordingMessageService messages;
        // Taken after the file is made and directly before the load, so that the difference covers
        // little besides the load.
        const qint64 before = bytesReadSoFar();
        QCOMPARE(ReadFareFile(m_dir.path(), m_route, m_table), loads);
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY(before >= 0);
        // The records of a full table and the lengths of the others, no more.
        QVERIFY2(read < 2 * head.size() + (1 << 20), qPrintable(QString::number(read)));
        if (loads) {
            QVERIFY(messages.messages().empty());
            QCOMPARE(m_table.row(2).Chimei, QStringLiteral("停留所2"));
        } else {
            QCOMPARE(messages.messages().size(), size_t(1));
            QCOMPARE(messages.messages().front().text, message);
        }
        QFile::remove(path);
    }

    // Every cut of a small file, whole or with bytes after it, read with
    // every limit of records kept: the reader tells where it ended as a
    // plain reading does, and hands out exactly the complete records kept.
    void everyCutIsDescribed()
    {
        // The null name of record 2 gives the default text, so the three names have 2, 7 and 12
        // bytes and no two records the same size.
        std::vector<hy3::Record> all = {record(1, QStringLiteral("駅")), record(2, QString()),
                                        record(3, QStringLiteral("市役所前第12"))};
        const QByteArray whole = hy3::serialize(all) + QByteArray("xyz");
        for (int size = 0; size <= whole.size(); ++size) {
            const QByteArray bytes = whole.left(size);
            for (int maxRecords = -1; maxRecords <= 3; ++maxRecords) {
                const QByteArray where = QByteArray::number(size) + " bytes, " + QByteArray::number(maxRecords);
                const Shape expected = shapeOf(bytes, maxRecords);
                const hy3::ParseResult r = hy3::parse(bytes, maxRecords);
                // A cut is told through cutAt and cutRecord. The error field is kept for devices
                // that fail.
                QCOMPARE(r.error, FileReadError::None);
                QVERIFY2(r.count == expected.count && r.cutAt == expected.cutAt && r.cutRecord == expected.cutRecord
                             && r.trailingBytes == expected.trailingBytes
                             && r.measuredRecords == expected.measuredRecords && r.fileBytes == size
                             && int(r.records.size()) == expected.kept,
                         where.constData());
                // The kept records are the first ones in file order, so index i is the same record
                // in both lists.
                for (size_t i = 0; i < r.records.size(); ++i) {
                    QVERIFY2(r.records[i].name == all[i].name && r.records[i].seiriNum == all[i].seiriNum
                                 && r.records[i].fares == all[i].fares,
                             where.constData());
                }
            }
        }
    }

    // Records that the first read does not hold whole (names of 60,000
    // bytes) are read on as they come, cut or not.
    void recordsBeyondTheFirstReadAreReadOn()
    {
        std::vector<hy3::Record> all;
        for (int i = 1; i <= 6; ++i) {
            hy3::Record r = record(i);
            // A different fill byte for each record, B to G, shows up data taken from the wrong
            // record.
            r.name = QByteArray(60000, char('A' + i));
            all.push_back(r);
        }
        const QByteArray whole = hy3::serialize(all);
        // Each record has 60,304 bytes. Whole, the file gives five kept records and one measured.
        // One byte less cuts the sixth in its fares. At 262,151 bytes the cut is inside the fifth
        // name, which leaves four.
        for (const qsizetype size : {whole.size(), whole.size() - 1, qsizetype(256 * 1024) + 7}) {
            const QByteArray bytes = whole.left(size);
            const Shape expected = shapeOf(bytes, 5);
            const hy3::ParseResult r = hy3::parse(bytes, 5);
            QCOMPARE(r.error, FileReadError::None);
            QCOMPARE(r.cutAt, expected.cutAt);
            QCOMPARE(r.cutRecord, expected.cutRecord);
            QCOMPARE(r.measuredRecords, expected.measuredRecords);
            QCOMPARE(int(r.records.size()), expected.kept);
            for (size_t i = 0; i < r.records.size(); ++i) {
                QCOMPARE(r.records[i].name, all[i].name);
                QCOMPARE(r.records[i].fares, all[i].fares);
            }
        }
    }

    void failingDeviceIsAReadErrorNotData()
    {
        // The count and half a record arrive, then reading fails: no records
        // are handed out as if the file had ended there.
        const QByteArray whole = hy3::serialize(records(3));
        // The device claims 935 bytes but fails after 200, inside the first record, which ends at
        // 313. The reader must report this as a failure and not as a cut in record 1.
        FailingDevice device(whole.left(200), whole.size());
        QVERIFY(device.open(QIODevice::ReadOnly));
        const hy3::ParseResult r = hy3::read(device, kFareRows);
        QCOMPARE(r.error, FileReadError::ReadFailed);
        QVERIFY(r.records.empty());
    }

    // With 400 counted and 350 present, records 302 to 350 are measured whole and the cut is at
    // 351. The number in the message therefore comes from the walk past the table's end.
    void countBeyondTheTableWithMissingRecordsIsCut_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("present");
        QTest::addColumn<QString>("where");
        QTest::newRow("302nd missing") << 302 << 301 << QStringLiteral("302件目のデータの途中で");
        QTest::newRow("400 of which 350") << 400 << 350 << QStringLiteral("351件目のデータの途中で");
    }
    void countBeyondTheTableWithMissingRecordsIsCut()
    {
        // Records after the 301st are measured, not read, but a file that
        // ends before its count still gets the message of a cut file.
        QFETCH(int, count);
        QFETCH(int, present);
        QFETCH(QString, where);
        put(QStringLiteral("4.hy3"), hy3::serialize(static_cast<qint16>(count), records(present)));
        resetState(QStringLiteral("4"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        // The first 301 records are whole and would fill the table, but the cut must be found
        // before any row is set. Compare the uncut file of 302 records, which does fill it.
        QVERIFY(tableIsPrevious());
        QCOMPARE(m_route.RowCount, count);
        QCOMPARE(messages.messages().size(), size_t(1));
        const QString text = messages.messages().front().text;
        QVERIFY2(text.contains(where), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("データの数：%1").arg(count)), qPrintable(text));
    }

    void setFareCellChecksItsIndexAndRange()
    {
        FareTable t;
        // The last valid cell: row 301, and column 152, which is fare 150 because the name and
        // SeiriNum take the first two columns.
        t.SetFareCell(301, 152, QVariant(-1));
        QCOMPARE(t.row(301).fare(150), -1);
        // Text that reads as a number is converted before it is stored.
        t.SetFareCell(2, 2, QVariant(QStringLiteral("12")));
        QCOMPARE(t.row(2).SeiriNum, 12);
        // Turns the thrown AppError into its code so that each case fits in one comparison. A call
        // that throws nothing gives ErrorNumber{}.
        auto errorOf = [&](auto &&f) {
            try {
                f();
            } catch (const AppError &e) {
                return e.code();
            }
            return ErrorNumber{};
        };
        QCOMPARE(errorOf([&] { t.SetFareCell(0, 1, QVariant(1)); }), ErrorNumber::SubscriptOutOfRange);
        QCOMPARE(errorOf([&] { t.SetFareCell(302, 1, QVariant(1)); }), ErrorNumber::SubscriptOutOfRange);
        QCOMPARE(errorOf([&] { t.SetFareCell(1, 153, QVariant(1)); }), ErrorNumber::SubscriptOutOfRange);
        // 32768 is one more than a 16-bit fare can hold.
        QCOMPARE(errorOf([&] { t.SetFareCell(1, 3, QVariant(32768)); }), ErrorNumber::Overflow);
        QCOMPARE(errorOf([&] { t.SetFareCell(1, 3, QVariant(QStringLiteral("x"))); }), ErrorNumber::TypeMismatch);
        t.ClearFareTable();
        // This cell held -1 from the start of the test, so the clearing reaches the last row and
        // column.
        QCOMPARE(t.row(301).fare(150), 0);
    }
};

QTEST_GUILESS_MAIN(TestFareFile)
#include "tst_farefile.moc"
