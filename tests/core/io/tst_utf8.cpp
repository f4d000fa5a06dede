// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one UTF-8 check: the offset of the first bad byte.
#include "core/io/utf8.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

using namespace carnea;

class TestUtf8 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstInvalidByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("offset");
        QTest::newRow("empty") << QByteArray() << qsizetype(-1);
        QTest::newRow("ASCII and NUL") << QByteArray("a\0b", 3) << qsizetype(-1);
        QTest::newRow("two, three and four bytes")
            << QByteArray("\xC3\xA9\xE6\x9D\xB1\xF0\xA0\xAE\xB7") << qsizetype(-1);
        QTest::newRow("largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << qsizetype(-1);
        QTest::newRow("lone continuation byte") << QByteArray("ab\x80") << qsizetype(2);
        QTest::newRow("overlong two bytes") << QByteArray("\xC0\xAF") << qsizetype(0);
        QTest::newRow("overlong three bytes") << QByteArray("x\xE0\x80\xAF") << qsizetype(1);
        QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << qsizetype(0);
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << qsizetype(0);
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << qsizetype(0);
        QTest::newRow("cut at the end") << QByteArray("\xE6\x9D\xB1\xE6\x9D") << qsizetype(3);
        QTest::newRow("CP932 text") << QByteArray("\x93\x8C") << qsizetype(0);
        // Long runs of ASCII are taken sixteen bytes at a time: a wrong byte
        // in, right after or at the end of such a run is still found.
        QTest::newRow("wrong byte after a long ASCII run") << QByteArray(40, 'a') + "\x80" << qsizetype(40);
        QTest::newRow("wrong byte inside a block of sixteen")
            << QByteArray(20, 'a') + "\xFF" + QByteArray(20, 'b') << qsizetype(20);
        QTest::newRow("runs and sequences by turns") << QByteArray(17, 'a') + "\xE6\x9D\xB1" + QByteArray(31, 'b')
                + "\xF0\x9F\x9A\x8C" + QByteArray(16, 'c')
                + "\xE6\x9D" << qsizetype(17 + 3 + 31 + 4 + 16);
    }
    void firstInvalidByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, offset);
        QCOMPARE(firstInvalidUtf8(bytes), offset);
        QCOMPARE(isValidUtf8(bytes), offset < 0);
    }

    // Both checks in one pass find what they find one after the other: the
    // first wrong byte or the first NUL, whichever comes first, in text of
    // ASCII runs, sequences, NULs and wrong bytes at every place.
    void firstWrongByteOrNul()
    {
        static const char *const pieces[] = {"a", "abcdefghijklmnopq", "\xE6\x9D\xB1", "\xC3\xA9", "\xF0\x9F\x9A\x8C",
                                             "\x80", "\xE6\x9D", "\xFF", "\xED\xA0\x80", "0123456789abcdef"};
        QRandomGenerator random(0);
        for (int round = 0; round < 20000; ++round) {
            QByteArray text;
            const int count = random.bounded(12);
            for (int i = 0; i < count; ++i) {
                const int k = random.bounded(int(std::size(pieces)) + 1);
                text += k == int(std::size(pieces)) ? QByteArray(1, '\0') : QByteArray(pieces[k]);
            }
            qsizetype expected = firstInvalidUtf8(text);
            const qsizetype before = expected < 0 ? text.size() : expected;
            if (const void *nul = std::memchr(text.constData(), 0, size_t(before)))
                expected = static_cast<const char *>(nul) - text.constData();
            QCOMPARE(firstInvalidUtf8OrNul(text), expected);
        }
    }
};

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
