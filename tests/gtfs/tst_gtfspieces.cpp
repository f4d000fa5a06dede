// SPDX-License-Identifier: GPL-3.0-or-later
// A table read in pieces on threads gives what reading it as a stream
// gives: the same rows with their lines, the same errors at the same lines,
// the same end, from a folder's file and from memory.
#include "gtfs/gtfstable.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace carnea;
using namespace carnea::gtfs;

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
    QStringList rows;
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
                    rows.rows.append(QString::number(piece.line()) + u' ' + piece.text(0) + u'|' + piece.text(1)
                                     + u'|' + piece.text(2));
                }
            });
        out.pieces = pieces.size();
        for (const Rows &r : pieces)
            out.rows += r.rows;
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
};

QTEST_GUILESS_MAIN(TestGtfsPieces)
#include "tst_gtfspieces.moc"
