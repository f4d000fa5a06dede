// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/csvreader.h"

#include <QIODevice>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace carnea;

namespace {

// A device that hands out at most `piece` bytes a read, so that every
// byte of a text is once at the end of what the reader has at hand.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(const QByteArray &data, qint64 piece)
        : m_data(data)
        , m_piece(piece)
    {
        open(ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, m_piece, qint64(m_data.size()) - m_at});
        std::memcpy(data, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_at = 0;
};

// Records as "line:field|field|..." lines, or the error.
QByteArrayList readAll(csv::Reader &r)
{
    QByteArrayList out;
    while (r.next()) {
        QByteArray rec = QByteArray::number(r.line()) + ':';
        for (qsizetype i = 0; i < r.size(); ++i)
            rec += (i ? "|" : "") + r.field(i).toByteArray();
        out.append(rec);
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
    TrickleDevice device(text, piece);
    csv::Reader r(device, limits);
    return readAll(r);
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void records_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::newRow("plain LF") << QByteArray("a,b\nc,d\n") << QByteArrayList{"1:a|b", "2:c|d"};
        QTest::newRow("CR LF, no final break") << QByteArray("a,b\r\nc,d") << QByteArrayList{"1:a|b", "2:c|d"};
        QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArrayList{"1:a", "2:b"};
        QTest::newRow("BOM skipped") << QByteArray("\xEF\xBB\xBFstop_id,name\n") << QByteArrayList{"1:stop_id|name"};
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
        QTest::newRow("quoted empty field is a record") << QByteArray("\"\"\n") << QByteArrayList{"1:"};
        QTest::newRow("fields as they stand and made up, by turns")
            << QByteArray("\"a\"\"b\",c,\"d\"e,\"f\",\"\"\"\"\r\ng,\"h\"\"\"\n")
            << QByteArrayList{"1:a\"b|c|de|f|\"", "2:g|h\""};
        QTest::newRow("quote inside a plain field is kept") << QByteArray("ab\"c,d\n") << QByteArrayList{"1:ab\"c|d"};
        QTest::newRow("text after the closing quote is kept")
            << QByteArray("\"ab\"cd,e\n") << QByteArrayList{"1:abcd|e"};
        QTest::newRow("quote after a closed quote is plain") << QByteArray("\"a\"b\"c\n") << QByteArrayList{"1:ab\"c"};
        QTest::newRow("spaces are kept") << QByteArray(" a , b \n") << QByteArrayList{"1: a | b "};
        QTest::newRow("unclosed quote") << QByteArray("a\n\"b,c\nd\n")
                                        << QByteArrayList{"1:a", "line 2: a quoted field is not closed"};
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
        QTest::newRow("within") << QByteArray("abcdefgh,1\n\"quoted\",2,3\n")
                                << QByteArrayList{"1:abcdefgh|1", "2:quoted|2|3"};
        QTest::newRow("a long record") << QByteArray("a,b\nabcdefghijklmnop\nc\n")
                                       << QByteArrayList{"1:a|b", "line 2: a record longer than 12 bytes"};
        QTest::newRow("a long quoted field") << QByteArray("a\n\"abcdef\nghijklmno\"\n")
                                             << QByteArrayList{"1:a", "line 2: a record longer than 12 bytes"};
        QTest::newRow("endless commas") << QByteArray("a\n" + QByteArray(10, ','))
                                        << QByteArrayList{"1:a", "line 2: more than 4 fields"};
    }
    void limits()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, expected);
        const csv::Limits limits{12, 4, 1000};
        QCOMPARE(readAll(text, limits), expected);
        for (qint64 piece : {1, 5, 1 << 20})
            QCOMPARE(readAllFrom(text, piece, limits), expected);
    }

    void deviceBeyondItsCap()
    {
        const QByteArray text = QByteArray("a,b\n").repeated(100);
        TrickleDevice device(text, 64);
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
        csv::Reader r(QByteArrayView("\x8E\x9F,\"\x82\xCD\"\r\n"));
        QVERIFY(r.next());
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.field(0), QByteArrayView("\x8E\x9F"));
        QCOMPARE(r.field(1), QByteArrayView("\x82\xCD"));
        QCOMPARE(r.field(2), QByteArrayView());
        QVERIFY(!r.next());
        QVERIFY(!r.hasError());
    }

    void nothingAfterAnError()
    {
        csv::Reader r(QByteArrayView("\"open\n"));
        QVERIFY(!r.next());
        QVERIFY(r.hasError());
        QVERIFY(!r.next());
        QCOMPARE(r.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
