// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/csvblocks.h"
#include "core/io/csvreader.h"

#include <QBuffer>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace carnea;

namespace {

// A device that hands out at most `piece` bytes a read and ends a read at
// `cut`, so that every byte of a text is once at the end of what the reader
// has at hand.
class PieceDevice : public QIODevice
{
public:
    // With the default cut of 0 only `piece` limits a read. A cut must not lie beyond the end of
    // the data, or readData() would copy past it.
    PieceDevice(const QByteArray &data, qint64 piece, qint64 cut = 0)
        : m_data(data)
        , m_piece(piece)
        , m_cut(cut)
    {
        open(ReadOnly);
    }
    // A sequential device cannot be sought and does not tell its full size beforehand, so the
    // reader has to find the end by reading.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Up to the cut a read stops there, after it at the end of the data: 10 bytes with a cut
        // at 4 and a large piece come as 4, then 6. When all is handed out, n is 0.
        const qint64 end = m_at < m_cut ? m_cut : m_data.size();
        const qint64 n = std::min({maxSize, m_piece, end - m_at});
        std::memcpy(data, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_cut;
    qint64 m_at = 0;
};

// The fields of the record read last, joined by "|".
QByteArray joinedFields(csv::Reader &r)
{
    QByteArray fields;
    // The bar goes before every field but the first, so "a" and an empty field give "a|". A record
    // of one empty field gives an empty string.
    for (qsizetype i = 0; i < r.size(); ++i)
        fields += (i ? "|" : "") + r.field(i).toByteArray();
    return fields;
}

// Records as "line:field|field|..." lines, or the error.
QByteArrayList readAll(csv::Reader &r)
{
    QByteArrayList out;
    // next() turns false both at the end and on an error. The records read before an error stay in
    // the list and the message becomes its last entry.
    while (r.next()) {
        out.append(QByteArray::number(r.line()) + ':' + joinedFields(r));
    }
    if (r.hasError())
        out.append(r.error().toUtf8());
    return out;
}

QByteArrayList readAll(const QByteArray &text, csv::Limits limits = {})
{
    csv::Reader r(text, limits);
    return readAll(r);
}

QByteArrayList readAllFrom(const QByteArray &text, qint64 piece, csv::Limits limits = {})
{
    // The reader works on the device by reference, so the device is declared first and destroyed
    // last.
    PieceDevice device(text, piece);
    csv::Reader r(device, limits);
    return readAll(r);
}

// Every record with its line, where it lies and its bytes, then the error.
QByteArrayList readFully(csv::Reader &r, csv::Reader::Scan scan)
{
    // The scan is chosen before the first record, so one way of scanning reads the whole text.
    r.setScan(scan);
    QByteArrayList out;
    while (r.next()) {
        // The positions, next line and raw bytes are part of the entry so that two scans with
        // equal fields but different bookkeeping still compare as different.
        QByteArray rec = QByteArray::number(r.line()) + '@' + QByteArray::number(r.recordPosition()) + '-'
            + QByteArray::number(r.position()) + '>' + QByteArray::number(r.nextLine()) + ':'
            + r.recordBytes().toByteArray() + '=' + joinedFields(r);
        out.append(rec);
    }
    if (r.hasError())
        out.append(r.error().toUtf8());
    return out;
}

// Texts that have every kind of record, with what is tricky at every place
// of the 64-byte blocks: made of these pieces at random.
QByteArray randomText(QRandomGenerator &random)
{
    // The comma and the LF stand twice and are drawn twice as often. A lone quote can leave a
    // field open to the end of the text, and the long pieces push what follows across block ends.
    static const char *const pieces[] = {
        "\"abc\"", ",", ",", "\"\"", "\"", "\r\n", "\n", "\n", "\r", "x", "12:00:00", "\xE3\x81\x82",
        "\xFF", "\"a\"\"b\"", "\"a\nb\"", "\"c\r\nd\"", "\"e\rf\"", "\"g\"h", "i\"j", "  ", "\t",
        "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "\"1_10000000_20251001\",\"06:00:00\",\"06:00:00\",\"100001_1\","};
    QByteArray text;
    if (random.bounded(8) == 0)
        text += "\xEF\xBB\xBF";
    // The upper bound is exclusive: 1 to 59 pieces.
    const int count = random.bounded(1, 60);
    for (int i = 0; i < count; ++i) {
        // One number more than there are pieces is drawn; it stands for a NUL byte, which cannot
        // be in the table because a C string ends there.
        const int k = random.bounded(int(std::size(pieces)) + 1);
        if (k == int(std::size(pieces)))
            text += '\0';
        else
            text += pieces[k];
    }
    return text;
}

} // namespace

// Fixed texts first pin down the records, limits and errors. The reader is then compared with
// itself: Scan::Fields in memory gives the expected list, and the block scans have to match it,
// from memory and from a device cut in two. The bit masks are tested apart from the reader, and
// the last tests cover the small first read and the state after an error.
class TestCsvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data()
    {
        // The expected entries have the form readAll() builds: line number, colon, fields joined
        // by bars, and the error text last if there is one.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("plain LF") << QByteArray("a,b\nc,d\n") << QByteArrayList{"1:a|b", "2:c|d"};
        QTest::newRow("CR LF, no final break") << QByteArray("a,b\r\nc,d") << QByteArrayList{"1:a|b", "2:c|d"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"1:a", "2:b"};
        QTest::newRow("BOM skipped") << QByteArray("\xEF\xBB\xBFstop_id,name\n") << QByteArrayList{"1:stop_id|name"};
        // The literals are split after \xBF because a "b" right behind it would be read as one
        // more hex digit of the escape.
        QTest::newRow("BOM only at the start") << QByteArray("a\n\xEF\xBB\xBF"
                                                             "b\n")
                                               << QByteArrayList{"1:a",
                                                                 "2:\xEF\xBB\xBF"
                                                                 "b"};
        QTest::newRow("blank lines skipped, lines still counted")
            << QByteArray("a\n\n\r\nb\n") << QByteArrayList{"1:a", "4:b"};
        QTest::newRow("empty fields") << QByteArray(",,\n") << QByteArrayList{"1:||"};
        QTest::newRow("quoted comma and quote") << QByteArray("\"x, \"\"y\"\"\",z\n") << QByteArrayList{"1:x, \"y\"|z"};
        QTest::newRow("quoted line breaks count lines")
            << QByteArray("\"a\r\nb\nc\",d\ne\n") << QByteArrayList{"1:a\r\nb\nc|d", "4:e"};
        // Unlike a blank line, a pair of quotes makes a record, with one empty field.
        QTest::newRow("quoted empty field is a record") << QByteArray("\"\"\n") << QByteArrayList{"1:"};
        QTest::newRow("fields as they stand and made up, by turns")
            << QByteArray("\"a\"\"b\",c,\"d\"e,\"f\",\"\"\"\"\r\ng,\"h\"\"\"\n")
            << QByteArrayList{"1:a\"b|c|de|f|\"", "2:g|h\""};
        QTest::newRow("quote inside a plain field is kept") << QByteArray("ab\"c,d\n") << QByteArrayList{"1:ab\"c|d"};
        QTest::newRow("text after the closing quote is kept")
            << QByteArray("\"ab\"cd,e\n") << QByteArrayList{"1:abcd|e"};
        // Once the quoted part has closed, the rest up to the comma or break is taken as it
        // stands: a, then b"c.
        QTest::newRow("quote after a closed quote is plain") << QByteArray("\"a\"b\"c\n") << QByteArrayList{"1:ab\"c"};
        QTest::newRow("spaces are kept") << QByteArray(" a , b \n") << QByteArrayList{"1: a | b "};
        // The error names the line where the quote opens, 2, not the line where the text ends.
        QTest::newRow("unclosed quote") << QByteArray("a\n\"b,c\nd\n")
                                        << QByteArrayList{"1:a", "line 2: a quoted field is not closed"};
        // The lengths are given because a QByteArray made from a bare literal would stop at the
        // NUL.
        QTest::newRow("NUL byte is an ordinary byte")
            << QByteArray("1\0002,3\n", 6) << QByteArrayList{QByteArray("1:1\0002|3", 7)};
        QTest::newRow("CP932 bytes pass through")
            << QByteArray("\x8E\x9F\x82\xCD,1\r\n") << QByteArrayList{"1:\x8E\x9F\x82\xCD|1"};
        QTest::newRow("empty text") << QByteArray() << QByteArrayList{};
    }
    void records()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, expected);
        QCOMPARE(readAll(text), expected);
        // Read from a device a piece at a time, whatever the pieces.
        for (qint64 piece : {1, 2, 3, 7, 1 << 20})
            QCOMPARE(readAllFrom(text, piece), expected);
    }

    // A record too long, of too many fields, or a device beyond its cap
    // ends the reading there, naming the line.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("expected");
        // The second record is exactly 12 bytes with its quotes and without its line break, so a
        // record at the limit still passes.
        QTest::newRow("within") << QByteArray("abcdefgh,1\n\"quoted\",2,3\n")
                                << QByteArrayList{"1:abcdefgh|1", "2:quoted|2|3"};
        QTest::newRow("a long record") << QByteArray("a,b\nabcdefghijklmnop\nc\n")
                                       << QByteArrayList{"1:a|b", "line 2: a record longer than 12 bytes"};
        // The limit also holds across a line break within quotes, and the error names the line
        // where the record starts.
        QTest::newRow("a long quoted field") << QByteArray("a\n\"abcdef\nghijklmno\"\n")
                                             << QByteArrayList{"1:a", "line 2: a record longer than 12 bytes"};
        // Ten commas are only 10 bytes, within the 12 allowed, but would make 11 fields; the field
        // limit has to strike without waiting for a line break.
        QTest::newRow("endless commas") << QByteArray("a\n" + QByteArray(10, ','))
                                        << QByteArrayList{"1:a", "line 2: more than 4 fields"};
    }
    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, expected);
        // 12 bytes a record, 4 fields a record and 1000 bytes from a device; these texts are too
        // short to reach the last.
        const csv::Limits limits{12, 4, 1000};
        QCOMPARE(readAll(text, limits), expected);
        for (qint64 piece : {1, 5, 1 << 20})
            QCOMPARE(readAllFrom(text, piece, limits), expected);
    }

    void deviceBeyondItsCap()
    {
        // 400 bytes in records of 4. Only 62 whole records fit into the cap of 250, so fewer than
        // 63 may come out; the other two limits are wide enough not to interfere.
        const QByteArray text = QByteArray("a,b\n").repeated(100);
        PieceDevice device(text, 64);
        csv::Reader r(device, csv::Limits{1 << 20, 100, 250});
        int records = 0;
        while (r.next())
            ++records;
        QVERIFY(r.tooLarge());
        QVERIFY(records < 63);
        QCOMPARE(r.error(), QStringLiteral("larger than 250 bytes"));
        QVERIFY(r.bytesRead() <= 250 + 64 * 1024);
    }

    void fieldsAreBytes()
    {
        // The fields come back undecoded, with only the quotes taken off.
        csv::Reader r(QByteArrayView("\x8E\x9F,\"\x82\xCD\"\r\n"));
        QVERIFY(r.next());
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.field(0), QByteArrayView("\x8E\x9F"));
        QCOMPARE(r.field(1), QByteArrayView("\x82\xCD"));
        // An index past the last field gives an empty view.
        QCOMPARE(r.field(2), QByteArrayView());
        QVERIFY(!r.next());
        QVERIFY(!r.hasError());
    }

    // The masks of a block are those of its bytes looked at one by one,
    // for every byte at every place.
    void blockMasksOfEveryByte()
    {
        // A fixed seed gives the same blocks in every run, so a failure can be repeated.
        QRandomGenerator random(24);
        // The first 256 rounds fill the whole block with one byte value, which puts every value at
        // every place. Later rounds mix seven chosen bytes and set one place to an arbitrary byte.
        for (int round = 0; round < 2000; ++round) {
            char block[64];
            for (char &c : block)
                c = round < 256 ? char(round) : "\",\r\nx\0\xFF"[random.bounded(7)];
            if (round >= 256)
                block[random.bounded(64)] = char(random.bounded(256));
            const csv::BlockMasks a = csv::blockMasks(block);
            const csv::BlockMasks b = csv::blockMasksScalar(block);
            QCOMPARE(a.quote, b.quote);
            QCOMPARE(a.comma, b.comma);
            QCOMPARE(a.lineBreak, b.lineBreak);
            // Bit k, counted from the lowest, stands for byte k: a comma at place 3 sets the bit
            // of value 8. CR and LF share one mask with a bit each, so a CR LF pair sets two.
            for (int k = 0; k < 64; ++k) {
                QCOMPARE(bool(a.quote >> k & 1), block[k] == '"');
                QCOMPARE(bool(a.comma >> k & 1), block[k] == ',');
                QCOMPARE(bool(a.lineBreak >> k & 1), block[k] == '\r' || block[k] == '\n');
            }
        }
    }

    // Records read whole from their blocks, sixteen bytes or one at a time,
    // are those read field by field: the same fields, lines, places and
    // errors, from a text in memory and from a device cut at every byte.
    void scansAgree_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("cutEvery"); // the device is cut at every this many bytes
        // The row ends in a comma, so whatever is appended begins its ninth field. At 76 bytes it
        // also runs past one 64-byte block.
        const QByteArray row = "\"1_10000000_20251001\",\"06:00:00\",\"06:00:00\",\"100001_1\",\"1\","
                               "\"\xE5\x85\xAB\xE6\x99\xAF\",\"0\",\"1\",";
        QTest::newRow("rows as a feed has them") << (row + "\n").repeated(4) << 1;
        QTest::newRow("CR LF, no last break") << (row + "\r\n").repeated(3) + row << 1;
        QTest::newRow("lone CRs") << (row + "\r").repeated(3) << 1;
        QTest::newRow("BOM, blank lines") << "\xEF\xBB\xBF" + row + "\n\n\r\n\r" + row + "\n" << 1;
        QTest::newRow("doubled quotes") << row + "\"a\"\"b\"\n" + row + "\"\"\"\"\n\"\"\n" << 1;
        QTest::newRow("quoted line breaks") << row + "\"a\nb\r\nc\rd\"\n" + row + "\n" << 1;
        QTest::newRow("text after a closing quote") << row + "\"ab\"cd,\"e\"\"\n" + row + "\n" << 1;
        QTest::newRow("quotes within plain fields") << row + "ab\"c,d\"\n" + row + "\"x\"y\"z\n" << 1;
        QTest::newRow("empty fields") << ",,,\n" + row + ",,\n\"\",,\"\"\n" << 1;
        QTest::newRow("quote left open") << row + "\n" + row + "\"open,\nmore\n" << 1;
        QTest::newRow("quote left open at the end") << row + "\n\"" << 1;
        QTest::newRow("NUL and bytes that are not UTF-8") << row + QByteArray("\0\xFF\xE3\x81,\"\0\"\n", 10) + row << 1;
        // Both long fields are wider than a block, so whole blocks pass without a comma or quote.
        QTest::newRow("long fields") << row + QByteArray(150, 'x') + ",\"" + QByteArray(100, 'y') + "\"\n" + row << 1;
        // What is tricky on either side of the end of a record's first
        // 64-byte block.
        for (const char *tricky : {"a\"b,", "\"a\"\"b\",", "\"a\"b,", "\"a\nb\",", "\"a\",\"", "\r\n\"", ",\"\"\n"}) {
            // The x's and the comma put the tricky text at offset 59 to 71, so it starts before,
            // at or after the block end at 64.
            for (int pad = 58; pad <= 70; ++pad)
                QTest::addRow("%s after %d bytes", tricky, pad)
                    << QByteArray(pad, 'x') + ',' + tricky + "c\"\n" + row + "\n" << 11;
        }
    }
    void scansAgree()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, cutEvery);
        using Scan = csv::Reader::Scan;
        // A negative cut reads the text from memory, any other reads it from a device that ends
        // one read at that byte.
        const auto read = [&](Scan scan, qint64 cut, csv::Limits limits) {
            if (cut < 0) {
                csv::Reader r(text, limits);
                return readFully(r, scan);
            }
            // The piece size is unlimited, so the cut alone splits the data.
            PieceDevice device(text, std::numeric_limits<qint64>::max(), cut);
            csv::Reader r(device, limits);
            return readFully(r, scan);
        };
        // The second set is tight on purpose: a bare row with its 9 fields and 76 bytes just
        // passes, while longer or wider records fail. The scans must then agree on the error and
        // on the records before it.
        for (const csv::Limits limits : {csv::Limits{}, csv::Limits{120, 9, 1 << 20}}) {
            const QByteArrayList expected = read(Scan::Fields, -1, limits);
            // The first step goes from -1 to 0 and only then by cutEvery: with 11 the cuts are -1,
            // 0, 11, 22 and so on.
            for (qint64 cut = -1; cut <= text.size(); cut += cut < 0 ? 1 : cutEvery) {
                QCOMPARE(read(Scan::Fields, cut, limits), expected);
                QCOMPARE(read(Scan::Blocks, cut, limits), expected);
                QCOMPARE(read(Scan::BlocksByByte, cut, limits), expected);
            }
        }
    }
    void scansAgreeOnRandomTexts()
    {
        using Scan = csv::Reader::Scan;
        QRandomGenerator random(4180);
        for (int round = 0; round < 1500; ++round) {
            const QByteArray text = randomText(random);
            // Every third round draws tight limits, 1 to 199 bytes and 1 to 11 fields, so that
            // errors are compared too. Braces evaluate from left to right, which keeps the order
            // of the draws fixed.
            const csv::Limits limits =
                round % 3 == 0 ? csv::Limits{random.bounded(1, 200), random.bounded(1, 12), 1 << 20} : csv::Limits{};
            csv::Reader fields(text, limits);
            const QByteArrayList expected = readFully(fields, Scan::Fields);
            for (const Scan scan : {Scan::Blocks, Scan::BlocksByByte}) {
                csv::Reader r(text, limits);
                QCOMPARE(readFully(r, scan), expected);
                // The cut lies anywhere from 0 to the full size, both included; at either end the
                // data is not split.
                const qint64 cut = random.bounded(text.size() + 1);
                PieceDevice device(text, std::numeric_limits<qint64>::max(), cut);
                csv::Reader d(device, limits);
                QCOMPARE(readFully(d, scan), expected);
            }
        }
    }

    // A small first read takes only the first 16 KiB for the first lines,
    // and gives the same records after them as reading 256 KiB at a time.
    void smallFirstRead()
    {
        QByteArray text = "stop_id,name\n";
        // 600 KiB is more than two reads of 256 KiB, so both readers have to refill in the middle
        // of the text.
        for (int i = 0; text.size() < 600 * 1024; ++i)
            text += "\"" + QByteArray::number(i) + "\",\"name " + QByteArray::number(i) + "\"\r\n";
        // QBuffer works on `text` itself, not on a copy, so the text is finished before either
        // buffer opens it.
        QBuffer plain(&text);
        plain.open(QIODevice::ReadOnly);
        csv::Reader usual(plain);
        QBuffer small(&text);
        small.open(QIODevice::ReadOnly);
        csv::Reader first(small);
        // This has to come before the first next(), which does the read it makes small.
        first.setSmallFirstRead();
        QVERIFY(first.next());
        QCOMPARE(first.bytesRead(), 16 * 1024);
        QCOMPARE(first.field(1), QByteArrayView("name"));
        // The usual reader also takes its header here, so that both lists below start at the first
        // data row.
        QVERIFY(usual.next());
        QByteArrayList rest = readAll(first);
        QCOMPARE(first.bytesRead(), text.size());
        QCOMPARE(rest, readAll(usual));
        // Each record, the header included, ends in exactly one LF; the header is already read,
        // hence one less.
        QCOMPARE(rest.size(), text.count('\n') - 1);
    }

    void nothingAfterAnError()
    {
        csv::Reader r(QByteArrayView("\"open\n"));
        QVERIFY(!r.next());
        QVERIFY(r.hasError());
        // A failed reader stays failed: asking again gives no record, and no fields of the broken
        // one are left to read.
        QVERIFY(!r.next());
        QCOMPARE(r.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
