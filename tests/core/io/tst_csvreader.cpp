#include "core/io/csvreader.h"

#include <QTest>

using namespace carnea;

namespace {

// Records as "line:field|field|..." lines, or the error.
QByteArrayList readAll(const QByteArray &text)
{
    QByteArrayList out;
    csv::Reader r(text);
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
        QTest::newRow("BOM only at the start") << QByteArray("a\n\xEF\xBB\xBF" "b\n")
                                               << QByteArrayList{"1:a", "2:\xEF\xBB\xBF" "b"};
        QTest::newRow("blank lines skipped, lines still counted") << QByteArray("a\n\n\r\nb\n") << QByteArrayList{"1:a", "4:b"};
        QTest::newRow("empty fields") << QByteArray(",,\n") << QByteArrayList{"1:||"};
        QTest::newRow("quoted comma and quote") << QByteArray("\"x, \"\"y\"\"\",z\n") << QByteArrayList{"1:x, \"y\"|z"};
        QTest::newRow("quoted line breaks count lines") << QByteArray("\"a\r\nb\nc\",d\ne\n")
                                                        << QByteArrayList{"1:a\r\nb\nc|d", "4:e"};
        QTest::newRow("quoted empty field is a record") << QByteArray("\"\"\n") << QByteArrayList{"1:"};
        QTest::newRow("quote inside a plain field is kept") << QByteArray("ab\"c,d\n") << QByteArrayList{"1:ab\"c|d"};
        QTest::newRow("text after the closing quote is kept") << QByteArray("\"ab\"cd,e\n") << QByteArrayList{"1:abcd|e"};
        QTest::newRow("quote after a closed quote is plain") << QByteArray("\"a\"b\"c\n") << QByteArrayList{"1:ab\"c"};
        QTest::newRow("spaces are kept") << QByteArray(" a , b \n") << QByteArrayList{"1: a | b "};
        QTest::newRow("unclosed quote") << QByteArray("a\n\"b,c\nd\n")
                                        << QByteArrayList{"1:a", "line 2: a quoted field is not closed"};
        QTest::newRow("NUL byte is an ordinary byte") << QByteArray("1\0002,3\n", 6) << QByteArrayList{QByteArray("1:1\0002|3", 7)};
        QTest::newRow("CP932 bytes pass through") << QByteArray("\x8E\x9F\x82\xCD,1\r\n")
                                                  << QByteArrayList{"1:\x8E\x9F\x82\xCD|1"};
        QTest::newRow("empty text") << QByteArray() << QByteArrayList{};
    }
    void records()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, expected);
        QCOMPARE(readAll(text), expected);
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
