// SPDX-License-Identifier: GPL-3.0-or-later
// A table read in pieces on threads gives what reading it as a stream
// gives: the same rows with their lines, the same errors at the same lines,
// the same end, from a folder's file and from memory.
#include "gtfs/gtfstable.h"
#include "support_gtfs.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using namespace carnea;
using namespace carnea::gtfs;
using gtfstest::importFrom;
using gtfstest::lineFeed;

namespace {

// What a reading of the table "t.txt" gives: each row as its line and
// fields, its errors and how many pieces it was read in.
struct Reading
{
    QStringList rows;
    QStringList errors;
    size_t pieces = 0;
};

struct Rows
{
    std::vector<std::pair<int, QString>> rows; // line, fields
    void addLines(int lines)
    {
        for (auto &row : rows)
            row.first += lines;
    }
};

Reading readTable(FeedSource &source, Table::Reading how)
{
    Reading out;
    Problems problems;
    Table t(source, QStringLiteral("t.txt"), how);
    if (t.open({"a"}, problems)) {
        const std::vector<Rows> pieces =
            t.readInPieces<Rows>(problems, [](Table &piece, Problems &p, Rows &rows) {
                while (piece.next(p)) {
                    // A row whose second field is "bad" is an error of its own.
                    if (piece.at(1) == "bad") {
                        p.errors.append(piece.where() + QStringLiteral(": bad"));
                        continue;
                    }
                    rows.rows.emplace_back(piece.line(),
                                           piece.text(0) + u'|' + piece.text(1) + u'|' + piece.text(2));
                }
            });
        out.pieces = pieces.size();
        for (const Rows &r : pieces)
            for (const auto &[line, fields] : r.rows)
                out.rows.append(QString::number(line) + u' ' + fields);
    }
    out.errors = problems.errors;
    return out;
}

// About 2 MB of rows, so that the file is cut into pieces; what each case
// puts in comes at the rows given.
QByteArray rows(const QByteArray &lineEnd, const std::function<QByteArray(int)> &special = {})
{
    QByteArray out = "a,b,c" + lineEnd;
    for (int i = 0; i < 40000; ++i) {
        const QByteArray s = special ? special(i) : QByteArray();
        out += s.isEmpty() ? "\"r" + QByteArray::number(i) + "\",\"x\",\"" + QByteArray(20 + i % 23, 'y') + "\"" + lineEnd
                           : s;
    }
    return out;
}

} // namespace

class TestGtfsPieces : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void piecesGiveWhatAStreamGives_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("errors"); // how many the stream gives
        QTest::newRow("rows ending in LF") << rows("\n") << 0;
        QTest::newRow("rows ending in CR LF") << rows("\r\n") << 0;
        QTest::newRow("rows ending in a lone CR") << rows("\r") << 0;
        QTest::newRow("blank lines between the rows")
            << rows("\n", [](int i) { return i % 2 ? QByteArray("\n\r\n\n") : QByteArray(); }) << 0;
        // Line breaks within quotes where the pieces are cut: the pieces
        // after them are read again from where the rows really begin.
        QTest::newRow("a line break in a quoted field on every row")
            << rows("\n", [](int i) { return "r" + QByteArray::number(i) + ",\"x\ny\",\"z\r\n\"\"w\"\"\"\n"; }) << 0;
        QTest::newRow("one field of many lines across the cuts")
            << rows("\n", [](int i) { return i == 9000 ? "r,\"" + QByteArray("line\n").repeated(180000) + "\",q\n" : QByteArray(); })
            << 0;
        QTest::newRow("quotes inside fields and after closing quotes")
            << rows("\n", [](int i) { return i % 3 ? QByteArray() : "ab\"c,\"d\"e\"f,\"g\"\"\"h\n"; }) << 0;
        QTest::newRow("errors all along: the first twenty")
            << rows("\n", [](int i) { return i % 997 == 5 ? "r,bad,\n" : QByteArray(); }) << 21;
        QTest::newRow("a few errors, then text that is not UTF-8")
            << rows("\n", [](int i) { return i % 7000 == 5 ? QByteArray("r,bad,\n") : i == 31000 ? "r,\xE9\x81,\n" : QByteArray(); })
            << 6;
        QTest::newRow("a NUL late in the file")
            << rows("\n", [](int i) { return i == 38000 ? QByteArray("r,\0,\n", 5) : QByteArray(); }) << 1;
        QTest::newRow("a quote not closed at the end") << rows("\n") + "r,\"open\nmore\n" << 1;
        QTest::newRow("a record too long in the middle")
            << rows("\n", [](int i) { return i == 25000 ? "r,\"" + QByteArray(kMaxRecordBytes + 10, 'z') + "\",\n" : QByteArray(); })
            << 1;
    }
    void piecesGiveWhatAStreamGives()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, errors);
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(test::writeFile(folder + QStringLiteral("/t.txt"), file));
        MemorySource memory;
        memory.files.insert(QStringLiteral("t.txt"), file);
        FolderSource onDisk(folder);
        for (FeedSource *source : {static_cast<FeedSource *>(&memory), static_cast<FeedSource *>(&onDisk)}) {
            const Reading stream = readTable(*source, Table::Reading::Stream);
            const Reading pieces = readTable(*source, Table::Reading::Pieces);
            QCOMPARE(stream.pieces, size_t(1));
            QCOMPARE(stream.errors.size(), errors);
            QCOMPARE(pieces.errors, stream.errors);
            // (Past an error that ends the reading, the rows are not used.)
            if (errors == 0)
                QCOMPARE(pieces.rows, stream.rows);
            // More than one piece where there is more than one processor
            // (a file without LF is read as one).
            if (QThread::idealThreadCount() > 1 && file.contains('\n'))
                QVERIFY(pieces.pieces > 1 || !stream.errors.isEmpty());
        }
    }

    // Two tables read in pieces at once, on two threads, as an import reads
    // the stop times and the fare rules: the threads read each other's
    // pieces too, and each table still gives what its stream gives.
    void twoTablesInPiecesAtOnce()
    {
        const QByteArray first = rows("\n");
        const QByteArray second = rows("\r\n", [](int i) { return i % 997 == 5 ? "r,bad,\r\n" : QByteArray(); });
        MemorySource one;
        one.files.insert(QStringLiteral("t.txt"), first);
        MemorySource other;
        other.files.insert(QStringLiteral("t.txt"), second);
        const Reading firstStream = readTable(one, Table::Reading::Stream);
        const Reading secondStream = readTable(other, Table::Reading::Stream);
        for (int round = 0; round < 3; ++round) {
            Reading secondPieces;
            std::thread reading([&] { secondPieces = readTable(other, Table::Reading::Pieces); });
            const Reading firstPieces = readTable(one, Table::Reading::Pieces);
            reading.join();
            QCOMPARE(firstPieces.rows, firstStream.rows);
            QCOMPARE(firstPieces.errors, firstStream.errors);
            QCOMPARE(secondPieces.errors, secondStream.errors);
            QCOMPARE(secondStream.errors.size(), 21);
            // (The second ends at its twentieth error, in whichever piece
            // that is.)
            if (QThread::idealThreadCount() > 1)
                QVERIFY(firstPieces.pieces > 1);
        }
    }

    // The fare rules of a large file, read in pieces: a rule of another
    // route that comes again with another price far after the first (in
    // another piece) is counted, one with the same price is not, and what
    // is said about the route's own rules names their lines.
    void fareRulesAcrossPiecesAsInOneReading()
    {
        MemorySource source = lineFeed(4);
        QByteArray rules = "fare_id,route_id,origin_id,destination_id\n";
        for (int i = 1; i <= 4; ++i)
            for (int j = i + 1; j <= 4; ++j)
                rules += "F" + QByteArray::number(j - i) + ",R,Z" + QByteArray::number(i) + ",Z" + QByteArray::number(j)
                    + '\n'; // lines 2 to 7
        rules += "F1,R8,Q1,Q2\nF1,R8,Q3,Q4\n"; // lines 8 and 9
        for (int i = 0; i < 50000; ++i)
            rules += "F1,R9,A" + QByteArray::number(i) + ",B" + QByteArray::number(i) + '\n'; // lines 10 to 50009
        rules += "F1,R8,Q3,Q4\n"   // 50010: the same price again
                 "F2,R8,Q1,Q2\n"   // 50011: another price
                 "NOPE,R9,A1,B1\n" // 50012: no such fare
                 "F3,R,Z1,Z2\n"    // 50013: the route's own, another price
                 "NOPE,R,Z1,Z3\n"; // 50014: the route's own, no such fare
        source.files.insert(QStringLiteral("fare_rules.txt"), rules);
        const gtfstest::Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY(r.ok);
        QCOMPARE(r.problems.warnings,
                 (QStringList{QStringLiteral("fare_rules.txt line 50013: a rule for route \"R\" from \"Z1\" to \"Z2\" "
                                             "came earlier with another price (110); the earlier one holds"),
                              QStringLiteral("fare_rules.txt line 50014: fare NOPE is not in fare_attributes.txt; the "
                                             "rule is left out"),
                              QStringLiteral("fare_rules.txt: 2 rules that this trip does not use are left out or "
                                             "came earlier with another price"),
                              QStringLiteral("trip T has no time at its first stop: no times file written")}));
    }
};

QTEST_GUILESS_MAIN(TestGtfsPieces)
#include "tst_gtfspieces.moc"
