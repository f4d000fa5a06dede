// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one UTF-8 check: the offset of the first bad byte.
#include "core/io/utf8.h"

#include <QTest>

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
    }
    void firstInvalidByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, offset);
        QCOMPARE(firstInvalidUtf8(bytes), offset);
        QCOMPARE(isValidUtf8(bytes), offset < 0);
    }
};

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"
