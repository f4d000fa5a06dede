// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 conversion and the byte-wise helpers over it.
#include "core/io/bytestring.h"
#include "core/io/cp932.h"

#include <QTest>

#include <iconv.h>

#include <optional>

using namespace carnea;

namespace {

// iconv converting between two encodings: the bytes of a whole input, or
// nothing when some of it has no form in the other encoding or is not
// complete and valid.
class Iconv
{
public:
    Iconv(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Iconv() { iconv_close(m_cd); }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    std::optional<QByteArray> convert(const QByteArray &input)
    {
        char buffer[16];
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
            return std::nullopt;
        return QByteArray(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    }

private:
    iconv_t m_cd;
};

// iconv's reading of bytes as one CP932 character: the character, or nothing
// when the bytes are no complete valid character.
class IconvReference
{
public:
    bool valid() const { return m_iconv.valid(); }
    std::optional<QString> character(const QByteArray &bytes)
    {
        const std::optional<QByteArray> utf16 = m_iconv.convert(bytes);
        if (!utf16)
            return std::nullopt;
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(utf16->constData()), utf16->size() / 2);
    }

private:
    Iconv m_iconv{"UTF-16LE", "CP932"};
};

// iconv's writing of UTF-8 text as CP932: the bytes, or nothing when some of
// it has no CP932 form.
class IconvEncoder
{
public:
    bool valid() const { return m_iconv.valid(); }
    std::optional<QByteArray> bytes(const QByteArray &utf8) { return m_iconv.convert(utf8); }

private:
    Iconv m_iconv{"CP932", "UTF-8"};
};

bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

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
        QTest::newRow("hangul, each once")
            << QStringLiteral("/tmp/caf\u00E9 \uB370\uC774\uD130/\u00E9") << QStringLiteral("\u00E9\uB370\uC774\uD130");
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

    // Every single byte and every lead byte with every following byte reads
    // as iconv reads it; what iconv refuses is marked bad and costs only the
    // lead byte.
    void shouldDecodeEveryCodeAsIconvDoes()
    {
        IconvReference iconv;
        QVERIFY(iconv.valid());
        int characters = 0;
        auto check = [&](const QByteArray &bytes) {
            bool ok = false;
            const QString decoded = cp932::decode(bytes, &ok);
            const std::optional<QString> expected = iconv.character(bytes);
            if (expected) {
                ++characters;
                QVERIFY2(ok, bytes.toHex().constData());
                QCOMPARE(decoded, *expected);
            } else {
                QVERIFY2(!ok, bytes.toHex().constData());
                QVERIFY2(decoded.startsWith(QChar(0x30FB)), bytes.toHex().constData());
                if (bytes.size() == 2)
                    QCOMPARE(decoded.mid(1), cp932::decode(bytes.right(1)));
            }
        };
        for (int b = 0; b < 256; ++b) {
            if (!isLead(b)) {
                check(QByteArray(1, char(b)));
                continue;
            }
            check(QByteArray(1, char(b)));
            for (int t = 0; t < 256; ++t) {
                QByteArray code(1, char(b));
                code.append(char(t));
                check(code);
            }
        }
        // Every character of the code page: ASCII, the katakana, the two-byte
        // codes with the user-defined area and the codes that only decode.
        QVERIFY2(characters > 9700, qPrintable(QString::number(characters)));
    }

    // Every character of the Basic Multilingual Plane is written as iconv
    // writes it (the signs of other forms, such as U+00A5 and U+2212, too),
    // or as "?" where iconv has no code for it; a text of them all at once
    // is the characters one after another.
    void shouldEncodeEveryCharacterAsIconvDoes()
    {
        IconvEncoder iconv;
        QVERIFY(iconv.valid());
        int characters = 0;
        QString all;
        QByteArray allBytes;
        for (int u = 0; u <= 0xFFFF; ++u) {
            if (QChar::isSurrogate(char32_t(u)))
                continue;
            const QString text{QChar(char16_t(u))};
            const std::optional<QByteArray> expected = iconv.bytes(text.toUtf8());
            bool ok = !expected;
            const QByteArray bytes = cp932::encode(text, &ok);
            QCOMPARE(ok, bool(expected));
            QCOMPARE(bytes, expected.value_or(QByteArray("?")));
            characters += ok;
            all += text;
            allBytes += bytes;
        }
        QVERIFY2(characters > 9400, qPrintable(QString::number(characters)));
        QCOMPARE(cp932::encode(all), allBytes);
        // Beyond the plane, and surrogates that pair with nothing.
        bool ok = true;
        QCOMPARE(cp932::encode(QStringLiteral("\U00020BB7\U0001F68C"), &ok), QByteArray("??"));
        QVERIFY(!ok);
        QCOMPARE(cp932::encode(QString(QChar(0xDC00)) + u'A' + QChar(0xD800)), QByteArray("?A?"));
    }

    void shouldDecodeBrokenBytesWithoutLosingTheRest()
    {
        bool ok = true;
        // A lead byte cut off at the end.
        QCOMPARE(cp932::decode(QByteArray("A\x89"), &ok), QStringLiteral("A\u30FB"));
        QVERIFY(!ok);
        // An unassigned double-byte code followed by good text.
        const QString s = cp932::decode(QByteArray("\x85\x40"
                                                   "AB"),
                                        &ok);
        QVERIFY(!ok);
        QVERIFY(s.endsWith(QStringLiteral("AB")));
    }

    // Every length from none to well past the longest name, in place of
    // text that held a longer one: the text is what its characters decode
    // to one by one, nothing of the former text is left.
    void shouldDecodeTextsOfEveryLength()
    {
        const QString pattern = QStringLiteral("市役所前ｱ第2駅・Ⅱ①B");
        QString text;
        QString former;
        for (int length = 0; length <= 300; ++length) {
            text.clear();
            QByteArray bytes;
            QString expected;
            for (int i = 0; i < length; ++i) {
                const QString c = pattern.at(i % pattern.size());
                bytes += cp932::encode(c);
                expected += c;
            }
            if (length % 7 == 3) {
                bytes += '\x89'; // a lead byte cut off at the end
                expected += QChar(0x30FB);
            }
            former = QString(600, QLatin1Char('x'));
            bool ok = true;
            cp932::decodeInto(bytes, former, &ok);
            QCOMPARE(former, expected);
            QCOMPARE(ok, length % 7 != 3);
            QCOMPARE(cp932::decode(bytes), expected);
        }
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
