// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/cp932.h"
#include "core/tape/tapefile.h"

#include <QTest>

using namespace carnea;

namespace {

// Loads tape data from byte strings and checks the table that results, both when the load succeeds
// and when it stops early. The rules build on each other: countTapeLines gives the number of
// entries, loadTapeData then fills them with records of three fields, and tapeNumberField turns
// the last two into 16-bit numbers. Lines are counted by CR, while fields also close at a comma or
// LF, so the two can disagree; many rows are about that gap. Text is written here as UTF-8, and sj
// turns it into the CP932 the loader reads.
QByteArray sj(const char *utf8) { return cp932::encode(QString::fromUtf8(utf8)); }

TapeEntry entry(const char *text, qint16 step, qint16 flag) { return TapeEntry{QString::fromUtf8(text), step, flag}; }

} // namespace

class TestTapeFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldCountLines_data();
    void shouldCountLines();
    void shouldReadNumberFields_data();
    void shouldReadNumberFields();
    void shouldReadRecords_data();
    void shouldReadRecords();
    void shouldFailAndKeepWhatItReached_data();
    void shouldFailAndKeepWhatItReached();
    void shouldKeepTheOldTableForAnEmptyFile();
    void shouldSizeEachTableFromItsOwnFile();
    void shouldNameTheFile();
    void shouldGiveNothingOutsideTheTable();
};

void TestTapeFile::shouldCountLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("one line, no end") << QByteArray("a,1,1") << 1;
    QTest::newRow("one line with CR LF") << QByteArray("a,1,1\r\n") << 1;
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r") << 2;
    QTest::newRow("CR LF then CR") << QByteArray("a\r\n\rb") << 3;
    // Without a CR the whole text is one line, however many LFs it holds.
    QTest::newRow("LF alone does not") << QByteArray("a\nb\n") << 1;
    QTest::newRow("empty lines count") << QByteArray("\r\n\r\n") << 2;
}

void TestTapeFile::shouldCountLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QCOMPARE(countTapeLines(bytes), lines);
}

void TestTapeFile::shouldReadNumberFields_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("one") << QByteArray("1") << 1;
    QTest::newRow("spaces around") << QByteArray("  3 ") << 3;
    QTest::newRow("negative") << QByteArray("-2") << -2;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("lowest") << QByteArray("-32768") << -32768;
    QTest::newRow("highest") << QByteArray("32767") << 32767;
    // Out of range gives 0, not a wrapped value: cut to 16 bits, 32768 would have become -32768.
    QTest::newRow("above 16 bits") << QByteArray("32768") << 0;
    QTest::newRow("below 16 bits") << QByteArray("-32769") << 0;
    QTest::newRow("very long") << QByteArray("99999999999999999999") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("sign only") << QByteArray("-") << 0;
    // The whole field must be a number; 1.0 is not read as 1 up to the point.
    QTest::newRow("decimal point") << QByteArray("1.0") << 0;
    QTest::newRow("letters") << QByteArray("1a") << 0;
    QTest::newRow("hex") << QByteArray("0x1") << 0;
}

void TestTapeFile::shouldReadNumberFields()
{
    QFETCH(QByteArray, field);
    QFETCH(int, value);
    QCOMPARE(int(tapeNumberField(field)), value);
}

void TestTapeFile::shouldReadRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::vector<TapeEntry>>("entries");
    QTest::newRow("three lines") << sj(
        "次は、市民病院前です。,1,2\r\nご乗車ありがとうございます,0,1\r\n終点です,1,3\r\n")
                                 << std::vector<TapeEntry>{entry("次は、市民病院前です。", 1, 2),
                                                           entry("ご乗車ありがとうございます", 0, 1),
                                                           entry("終点です", 1, 3)};
    QTest::newRow("quoted text keeps its comma")
        << sj("\"次は、市民病院前です。\",1,2\r\n\"終点です\",0,3")
        << std::vector<TapeEntry>{entry("次は、市民病院前です。", 1, 2), entry("終点です", 0, 3)};
    // Spaces before the opening quote are skipped, and what follows the closing quote, here " x",
    // is dropped up to the comma.
    QTest::newRow("spaces before fields skipped, after a quote dropped")
        << sj("  \"あ\" x,  1 , 2\r\nい,0,0\r\n") << std::vector<TapeEntry>{entry("あ", 1, 2), entry("い", 0, 0)};
    // The CRs make two lines, so two entries. The LFs after b and 0 only close fields, which lets
    // the second record run on to 3.
    QTest::newRow("lone CR and LF close fields")
        << QByteArray("a,1,2\rb\n0\n3\r\n") << std::vector<TapeEntry>{entry("a", 1, 2), entry("b", 0, 3)};
    // Records are made of three fields, not of lines. The first takes a, 1 and b, and b is no
    // number, so 0; the second takes 0, 3 and x; the third starts level with its line again.
    QTest::newRow("too few fields shift the rest into the next line")
        << QByteArray("a,1\r\nb,0,3,x\r\nc,1,1\r\n")
        << std::vector<TapeEntry>{entry("a", 1, 0), entry("0", 3, 0), entry("c", 1, 1)};
    // The comma at the very end counts as the start of a third field, so the record is complete
    // and its flag is 0.
    QTest::newRow("a last comma announces an empty field")
        << QByteArray("a,1,") << std::vector<TapeEntry>{entry("a", 1, 0)};
    QTest::newRow("number fields that are no numbers")
        << QByteArray("a,yes,1.5\r\n") << std::vector<TapeEntry>{entry("a", 0, 0)};
    QTest::newRow("quoted numbers") << QByteArray("a,\"1\",\"3\"\r\n") << std::vector<TapeEntry>{entry("a", 1, 3)};
}

void TestTapeFile::shouldReadRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::vector<TapeEntry>, entries);
    TapeTable table;
    // A stale position, so that the check for 0 below shows that a load resets it.
    table.TapePos = 9;
    QCOMPARE(loadTapeData(bytes, table), TapeLoadError::None);
    QCOMPARE(table.TapeCount, qint32(entries.size()));
    QCOMPARE(table.TapePos, 0);
    QCOMPARE(table.entries.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        QCOMPARE(table.entries[i].TapeText, entries[i].TapeText);
        QCOMPARE(table.entries[i].TapeDataStep, entries[i].TapeDataStep);
        QCOMPARE(table.entries[i].TapeSndFlag, entries[i].TapeSndFlag);
    }
}

void TestTapeFile::shouldFailAndKeepWhatItReached_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pos");
    QTest::addColumn<std::vector<TapeEntry>>("entries");
    QTest::addColumn<int>("line"); // where the record that failed begins
    QTest::newRow("more records than lines") << QByteArray("a,1,1,b,0,2\r\n") << int(TapeLoadError::TooManyRecords) << 1
                                             << 2 << std::vector<TapeEntry>{entry("a", 1, 1)} << 1;
    QTest::newRow("LF only: one line, several records")
        << QByteArray("a,1,1\nb,0,2\n") << int(TapeLoadError::TooManyRecords) << 1 << 2
        << std::vector<TapeEntry>{entry("a", 1, 1)} << 1;
    // Two lines, but the second record has no third field. The text and step already read stay in
    // entry 2, with the flag at 0.
    QTest::newRow("the file ends inside a record")
        << QByteArray("a,1,1\r\nb,1\r\n") << int(TapeLoadError::EndInsideRecord) << 2 << 2
        << std::vector<TapeEntry>{entry("a", 1, 1), entry("b", 1, 0)} << 2;
    QTest::newRow("an empty last line is a record without fields")
        << QByteArray("a,1,1\r\n\r\n") << int(TapeLoadError::EndInsideRecord) << 2 << 2
        << std::vector<TapeEntry>{entry("a", 1, 1), TapeEntry()} << 2;
    // Inside the open quote the commas and the CR LF are plain text, so the first field takes the
    // whole rest and the two numbers are never reached.
    QTest::newRow("an unclosed quote runs to the end")
        << QByteArray("\"a,1,2\r\n") << int(TapeLoadError::EndInsideRecord) << 1 << 1
        << std::vector<TapeEntry>{entry("a,1,2\r\n", 0, 0)} << 1;
    // Four entries are expected by count, but only the three complete ones are listed; the one
    // that failed is not compared.
    QTest::newRow("fourth line, lone CR")
        << QByteArray("a,0,0\rb,0,0\rc,0,0\rd,0\r") << int(TapeLoadError::EndInsideRecord) << 4 << 4
        << std::vector<TapeEntry>{entry("a", 0, 0), entry("b", 0, 0), entry("c", 0, 0)} << 4;
}

void TestTapeFile::shouldFailAndKeepWhatItReached()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(int, count);
    QFETCH(int, pos);
    QFETCH(std::vector<TapeEntry>, entries);
    QFETCH(int, line);
    TapeTable table;
    qint32 failedLine = 0;
    QCOMPARE(int(loadTapeData(bytes, table, &failedLine)), error);
    QCOMPARE(failedLine, line);
    QVERIFY(tapeLoadErrorText(TapeLoadError(error), failedLine).startsWith(QStringLiteral("line %1: ").arg(line)));
    QCOMPARE(table.TapeCount, count);
    QCOMPARE(table.TapePos, pos);
    // The table has its full size even after a failure, since it is sized from the line count and
    // not from the records read.
    QCOMPARE(table.entries.size(), size_t(count));
    for (size_t i = 0; i < entries.size(); ++i)
        QCOMPARE(table.entries[i], entries[i]);
}

void TestTapeFile::shouldKeepTheOldTableForAnEmptyFile()
{
    TapeTable table;
    QCOMPARE(loadTapeData("a,1,1\r\nb,0,2\r\n", table), TapeLoadError::None);
    table.TapePos = 2;
    // An empty file sets only the count to 0; the old entries and the position stay. Access goes
    // by the count, so entry(1) gives nullptr although two entries are still held.
    QCOMPARE(loadTapeData(QByteArray(), table), TapeLoadError::Empty);
    QCOMPARE(table.TapeCount, 0);
    QCOMPARE(table.TapePos, 2);
    QCOMPARE(table.entries.size(), size_t(2));
    QCOMPARE(table.entry(1), nullptr);
}

void TestTapeFile::shouldSizeEachTableFromItsOwnFile()
{
    QByteArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += "entry" + QByteArray::number(i) + ",0,0\r\n";
    TapeTable table;
    QCOMPARE(loadTapeData(twenty, table), TapeLoadError::None);
    QCOMPARE(table.TapeCount, 20);
    // The shorter file must shrink the table: entries 6 to 20 of the first load may not be reached
    // any more.
    QCOMPARE(loadTapeData("a,0,0\r\nb,0,0\r\nc,0,0\r\nd,0,0\r\ne,0,0\r\n", table), TapeLoadError::None);
    QCOMPARE(table.TapeCount, 5);
    QCOMPARE(table.entries.size(), size_t(5));
    QCOMPARE(table.entry(5)->TapeText, QStringLiteral("e"));
    QCOMPARE(table.entry(6), nullptr);
}

void TestTapeFile::shouldNameTheFile()
{
    // The name and "tp.csv" are put straight after the folder, which brings its own closing slash
    // here; an empty folder gives the bare file name.
    QCOMPARE(tapeFilePath(QStringLiteral("/data/放送/"), QStringLiteral("12")), QStringLiteral("/data/放送/12tp.csv"));
    QCOMPARE(tapeFilePath(QString(), QStringLiteral("7")), QStringLiteral("7tp.csv"));
}

void TestTapeFile::shouldGiveNothingOutsideTheTable()
{
    TapeTable table;
    QCOMPARE(loadTapeData("a,1,2\r\n", table), TapeLoadError::None);
    // Entries are numbered from 1, so 0 is outside and, with one line loaded, 2 is already past
    // the end.
    QCOMPARE(table.entry(0), nullptr);
    QCOMPARE(table.entry(-1), nullptr);
    QCOMPARE(table.entry(2), nullptr);
    QVERIFY(table.entry(1));
}

QTEST_GUILESS_MAIN(TestTapeFile)
#include "tst_tapefile.moc"
