// CP932 conversion and the byte-wise helpers over it.
#include "core/io/bytestring.h"
#include "core/io/cp932.h"

#include <QTest>

using namespace carnea;

class TestCp932 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Bus 12") << QByteArray("Bus 12");
        QTest::newRow("kanji") << QStringLiteral("駅前") << QByteArray("\x89\x77\x91\x4F");
        QTest::newRow("wave dash as Windows maps it") << QStringLiteral("\uFF5E") << QByteArray("\x81\x60");
        QTest::newRow("full-width minus") << QStringLiteral("\uFF0D") << QByteArray("\x81\x7C");
        QTest::newRow("half-width katakana") << QStringLiteral("ｽｸﾛｰﾙ") << QByteArray("\xBD\xB8\xDB\xB0\xD9");
        QTest::newRow("NEC special circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("NEC special roman numeral") << QStringLiteral("Ⅱ") << QByteArray("\x87\x55");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void shouldRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool ok = false;
        QCOMPARE(cp932::encode(text, &ok), bytes);
        QVERIFY(ok);
        QCOMPARE(cp932::decode(bytes, &ok), text);
        QVERIFY(ok);
    }

    void shouldMarkUnencodableCharacters()
    {
        bool ok = true;
        // U+1F68C (bus) and U+00E9 have no CP932 form.
        QCOMPARE(cp932::encode(QStringLiteral("a\U0001F68Cb\u00E9"), &ok), QByteArray("a?b?"));
        QVERIFY(!ok);
        QVERIFY(!cp932::canEncode(QStringLiteral("\u00E9")));
        QVERIFY(cp932::canEncode(QStringLiteral("停留所")));
    }

    void shouldNameTheCharactersItCannotHold_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("characters");
        QTest::newRow("accent") << QStringLiteral("/tmp/m\u00FAsica") << QStringLiteral("\u00FA");
        QTest::newRow("hangul, each once") << QStringLiteral("/tmp/caf\u00E9 \uB370\uC774\uD130/\u00E9")
                                            << QStringLiteral("\u00E9\uB370\uC774\uD130");
        QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F68Cb") << QStringLiteral("\U0001F68C");
        QTest::newRow("kanji, wave dash, half-width kana") << QStringLiteral("駅前\uFF5Eｽｸ") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void shouldNameTheCharactersItCannotHold()
    {
        QFETCH(QString, text);
        QFETCH(QString, characters);
        QCOMPARE(cp932::unencodableCharacters(text), characters);
        QCOMPARE(cp932::canEncode(text), characters.isEmpty());
    }

    void shouldDecodeBrokenBytesWithoutLosingTheRest()
    {
        bool ok = true;
        // A lead byte cut off at the end.
        QCOMPARE(cp932::decode(QByteArray("A\x89"), &ok), QStringLiteral("A\u30FB"));
        QVERIFY(!ok);
        // An unassigned double-byte code followed by good text.
        const QString s = cp932::decode(QByteArray("\x85\x40" "AB"), &ok);
        QVERIFY(!ok);
        QVERIFY(s.endsWith(QStringLiteral("AB")));
    }

    void lengthInBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("abc") << 3;
        QTest::newRow("kanji") << QStringLiteral("市役所前") << 8;
        QTest::newRow("mixed odd") << QStringLiteral("第2駅") << 5;
        QTest::newRow("half-width kana") << QStringLiteral("ｱｲ") << 2;
    }
    void lengthInBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(LenB_ASCII(text), bytes);
    }

    void middleBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("piece");
        const QString odd = QStringLiteral("第2駅"); // 91 E6 32 89 77
        QTest::newRow("first piece") << QStringLiteral("市役所") << 1 << 2 << QStringLiteral("市");
        QTest::newRow("third piece") << QStringLiteral("市役所") << 5 << 2 << QStringLiteral("所");
        QTest::newRow("beyond the end") << QStringLiteral("市役所") << 7 << 2 << QString();
        QTest::newRow("last byte of odd count") << QStringLiteral("ABC") << 3 << 2 << QStringLiteral("C");
        QTest::newRow("piece cuts a kanji in two") << odd << 3 << 2 << QStringLiteral("2\u30FB");
        QTest::newRow("trail byte alone") << odd << 5 << 2 << QStringLiteral("w");
        QTest::newRow("zero length") << odd << 1 << 0 << QString();
        QTest::newRow("start below one") << odd << 0 << 2 << QStringLiteral("第");
    }
    void middleBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, piece);
        QCOMPARE(MidB_ASCII(text, start, length), piece);
    }
};

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
