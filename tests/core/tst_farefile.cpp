// Loading fare data files into the fare table: every outcome the operator can
// meet, on small files made here.
#include "core/apperror.h"
#include "core/cp932.h"
#include "core/executablename.h"
#include "core/farefile.h"
#include "core/hy3format.h"
#include "core/messages.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

namespace {

// Derives the whole record from i, so a test can work out what a cell must hold: record 2 has
// number 2 and fares 20 to 169 (2 * 10 + c for c = 0 to 149). Only a null name gets the default;
// an empty but non-null one stays empty, which emptyNameIsARecordOf304Bytes needs.
hy3::Record record(int i, const QString &name = {})
{
    hy3::Record r;
    r.name = cp932::encode(name.isNull() ? QStringLiteral("停留所%1").arg(i) : name);
    r.seiriNum = static_cast<qint16>(i);
    for (int c = 0; c < kFareColumns; ++c)
        r.fares[static_cast<size_t>(c)] = static_cast<qint16>(i * 10 + c);
    return r;
}

// Numbers start at 1, so the record at vector index k is the one expected in table row k + 1.
std::vector<hy3::Record> records(int n)
{
    std::vector<hy3::Record> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(record(i));
    return v;
}

// Differs from the names record() makes up, so finding it in row 1 means no load has written
// there.
const QString kPrevious = QStringLiteral("前の路線");

} // namespace

// Each loading test writes a small file with put(), seeds the route and table with resetState(),
// then calls ReadFareFile and compares what changed. ReadFareFile is not handed the
// RecordingMessageService, so that object has to exist before the call for its messages to be
// caught.
class TestFareFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Qt Test runs the functions on one object, so route and table carry over from test to test
    // until resetState() is called.
    RouteState m_route;
    FareTable m_table;

    // Fills the state with values a load would replace, so that "left alone" can be told from
    // "set". The route text picks the file, and the section number decides both whether the load
    // is allowed and the resulting index.
    void resetState(const QString &routeText, qint16 section)
    {
        m_route = RouteState{};
        m_route.RouteText = routeText;
        m_route.SectionNo = section;
        // No file made here has 77 records, so 77 afterwards means the count was not stored.
        m_route.RowCount = 77;
        m_route.CurrentIndex = 5;
        m_table.ClearFareTable();
        m_table.SetFareCell(1, 1, kPrevious);
        // Cell columns are name, number, then fares, so column 3 is the first fare, which
        // tableIsPrevious() reads as Fare[0].
        m_table.SetFareCell(1, 3, QVariant(999));
    }
    // Looks at row 1 only, which is enough to notice a load that cleared the table or stored its
    // first record.
    bool tableIsPrevious() const
    {
        return m_table.row(1).Chimei == kPrevious && m_table.row(1).Fare[0] == 999;
    }
    // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
    // goes on running.
    void put(const QString &name, const QByteArray &data)
    {
        QVERIFY(test::writeFile(m_dir.filePath(name), data));
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so a file left by one case cannot be found
    // by the next.
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(f));
    }

    // The rows pin the rule that the section must be smaller than the record count, and that a
    // successful load sets the index to section - 1. A refused load still leaves the file's count
    // in RowCount, while the index stays at the seeded 5.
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
        // No bytes at all count as zero records, whereas a single byte is reported as a cut file
        // (see cutFiles_data).
        QTest::newRow("empty file reads as N=0") << QByteArray() << 1 << false << farefile_messages::noRecords() << 0 << 5;
        // Section 1 is not below a count of 1, so one record is too few even for the lowest
        // section tried here.
        QTest::newRow("N=1 fails every section") << hy3::serialize(records(1)) << 1 << false << section << 1 << 5;
        QTest::newRow("N=2 section 1") << hy3::serialize(records(2)) << 1 << true << none << 2 << 0;
        QTest::newRow("N=2 section 2") << hy3::serialize(records(2)) << 2 << false << section << 2 << 5;
        // Fills the table to its last row; section 300 is still below 301 and gives index 299.
        QTest::newRow("N=301 loads whole") << hy3::serialize(records(301)) << 300 << true << none << 301 << 299;
        // The count in the file decides, not the records behind it: three follow, but section 1 is
        // not below -1.
        QTest::newRow("N=-1") << hy3::serialize(-1, records(3)) << 1 << false << section << -1 << 5;
        // This is the lowest 16-bit value, so taking one from it would leave the range; the
        // overflow text is expected instead of the section message.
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
        // Has to be created before the load, or the message would not be recorded.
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
            // fare() counts from 1 while record() fills from index 0, so fare(1) is n * 10 and
            // fare(150) is n * 10 + 149; for n = 2 that is 20 and 169.
            QCOMPARE(m_table.row(n).fare(1), n * 10);
            QCOMPARE(m_table.row(n).fare(150), n * 10 + 149);
            // The row after the last record must be blank. With 301 records there is no such row,
            // and asking for it would go past the table.
            if (n < kFareRows)
                QCOMPARE(m_table.row(n + 1).Chimei, QString());
        } else {
            QVERIFY(tableIsPrevious());
            QCOMPARE(messages.messages().size(), size_t(1));
            const Message &m = messages.messages().front();
            QCOMPARE(m.text, message);
            QCOMPARE(m.buttons, MessageButtons::Ok);
            QCOMPARE(m.icon, MessageIcon::None);
            QCOMPARE(m.title, executableBaseName());
        }
    }

    // Here false does not mean that nothing changed. Section 4 is below 302, so the index becomes
    // 3, and 301 rows are stored before record 302 finds no row; nothing is put back.
    void moreThan301RecordsFillTheTableAndStop()
    {
        put(QStringLiteral("7.hy3"), hy3::serialize(records(302)));
        resetState(QStringLiteral("7"), 4);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(messages.messages().front().text,
                 AppError::standardDescription(ErrorNumber::SubscriptOutOfRange));
        QCOMPARE(m_route.RowCount, 302);
        QCOMPARE(m_route.CurrentIndex, 3);
        QCOMPARE(m_table.row(301).Chimei, QStringLiteral("停留所301"));
        QCOMPARE(m_table.row(1).Chimei, QStringLiteral("停留所1"));
    }

    // The fixed part of a record is 304 bytes: 2 for the name length, 2 for the number and 150
    // fares of 2 bytes each. An empty name adds nothing, and the record after it must still be
    // read from the right place.
    void emptyNameIsARecordOf304Bytes()
    {
        std::vector<hy3::Record> v{record(1, QStringLiteral("")), record(2)};
        const QByteArray data = hy3::serialize(v);
        QCOMPARE(data.size(), 2 + 304 + 304 + v[1].name.size());
        put(QStringLiteral("7.hy3"), data);
        resetState(QStringLiteral("7"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(m_table.row(1).Chimei, QString());
        QCOMPARE(m_table.row(2).Chimei, QStringLiteral("停留所2"));
    }

    // The file is looked up by the number 12, but the text the operator entered keeps its zeros.
    void routeNumberLosesItsLeadingZeros()
    {
        put(QStringLiteral("12.hy3"), hy3::serialize(records(3)));
        resetState(QStringLiteral("00012"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(m_route.RouteText, QStringLiteral("00012"));
    }

    // On a file system that ignores case this passes by itself; where case matters, the lookup has
    // to find the other spelling.
    void differentlyCasedNameIsFound()
    {
        put(QStringLiteral("12.HY3"), hy3::serialize(records(3)));
        resetState(QStringLiteral("12"), 1);
        RecordingMessageService messages;
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
    }

    // Only the path text is compared, so none of these folders needs to exist. An empty route text
    // counts as number 0.
    void paths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("no separator") << QStringLiteral("/data/fares") << QStringLiteral("00012")
                                      << QStringLiteral("/data/fares/12.hy3");
        QTest::newRow("trailing separator") << QStringLiteral("/data/fares/") << QStringLiteral("12")
                                            << QStringLiteral("/data/fares/12.hy3");
        // No separator may be put in front here, or the path would point at the root instead of
        // the current folder.
        QTest::newRow("empty folder") << QString() << QStringLiteral("12") << QStringLiteral("12.hy3");
        QTest::newRow("empty route") << QStringLiteral("/d") << QString() << QStringLiteral("/d/0.hy3");
        QTest::newRow("largest route") << QStringLiteral("/d") << QStringLiteral("99999")
                                       << QStringLiteral("/d/99999.hy3");
    }
    void paths()
    {
        QFETCH(QString, folder);
        QFETCH(QString, route);
        QFETCH(QString, path);
        // The path may come with the platform's own separators, so they are turned into slashes
        // before comparing.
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
        // The result is kept and checked only after the old folder is restored: a failing QVERIFY
        // returns at once and would leave the whole process in the temporary folder.
        const bool fromCurrent = ReadFareFile(QString(), m_route, m_table);
        QDir::setCurrent(old);
        QVERIFY(fromCurrent);
        QVERIFY(messages.messages().empty());
    }

    // Looking for a file must not create it, and since no count was read, RowCount keeps its 77 as
    // well.
    void missingFileLeavesNothingBehind()
    {
        resetState(QStringLiteral("44"), 1);
        RecordingMessageService messages;
        QVERIFY(!ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(messages.messages().size(), size_t(1));
        QCOMPARE(messages.messages().front().text, farefile_messages::missingFile());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("44.hy3"))));
        QCOMPARE(m_route.RowCount, 77);
        QCOMPARE(m_route.CurrentIndex, 5);
        QVERIFY(tableIsPrevious());
    }

    // A missing folder is told apart from a missing file: the message is the standard path error
    // text, not missingFile().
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

    // The keep column is how many leading bytes remain. A file is a 2-byte count, then per record
    // a 2-byte name length, the name, a 2-byte number and 300 bytes of fares.
    void cutFiles_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("where");
        const QByteArray whole = hy3::serialize(records(3));
        // The name takes 7 bytes in CP932 (three double-byte characters and a digit), so a record
        // is 311 bytes. The third case then keeps 427 bytes, which ends inside record 2, at
        // offsets 313 to 623.
        const int rec1 = 304 + record(1).name.size();
        QTest::newRow("inside the count") << 1 << QStringLiteral("データの数の途中で");
        QTest::newRow("inside the first name") << 2 + 2 + 3 << QStringLiteral("1件目のデータの途中で");
        QTest::newRow("inside the second record's fares") << 2 + rec1 + 2 + 10 + 2 + 100
                                                          << QStringLiteral("2件目のデータの途中で");
        QTest::newRow("one byte short") << int(whole.size()) - 1 << QStringLiteral("3件目のデータの途中で");
    }
    // A cut file must leave the table alone even when whole records came before the cut, and the
    // one message must name both the file and the place. The index is only required to stay a
    // valid one.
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
        QVERIFY(m_route.CurrentIndex >= 0 && m_route.CurrentIndex < kFareRows);
    }

    // Section 0 would give index -1 by the usual section - 1; the index must stop at 0 instead.
    void currentIndexStaysInTheTable()
    {
        put(QStringLiteral("5.hy3"), hy3::serialize(records(3)));
        RecordingMessageService messages;
        resetState(QStringLiteral("5"), 0);
        QVERIFY(ReadFareFile(m_dir.path(), m_route, m_table));
        QCOMPARE(m_route.CurrentIndex, 0);
    }

    // Valid rows are 1 to 301 and valid columns 1 to 152, that is name, number and 150 fares; the
    // calls below try the last cell and then one step outside.
    void setFareCellChecksItsIndexAndRange()
    {
        FareTable t;
        t.SetFareCell(301, 152, QVariant(-1));
        QCOMPARE(t.row(301).fare(150), -1);
        // Text that reads as a number is converted for a numeric cell; text that does not is a
        // type mismatch, as checked below.
        t.SetFareCell(2, 2, QVariant(QStringLiteral("12")));
        QCOMPARE(t.row(2).SeiriNum, 12);
        // Turns a thrown AppError into its code so that it can be compared; a call that does not
        // throw gives ErrorNumber{}.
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
        // One more than the largest 16-bit value, 32767.
        QCOMPARE(errorOf([&] { t.SetFareCell(1, 3, QVariant(32768)); }), ErrorNumber::Overflow);
        QCOMPARE(errorOf([&] { t.SetFareCell(1, 3, QVariant(QStringLiteral("x"))); }), ErrorNumber::TypeMismatch);
        t.ClearFareTable();
        // This cell was set to -1 at the start, so the 0 shows that clearing reaches the last
        // cell.
        QCOMPARE(t.row(301).fare(150), 0);
    }
};

// Builds a main() without a GUI, so the tests need no display. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFareFile)
#include "tst_farefile.moc"
