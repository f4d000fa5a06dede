// SPDX-License-Identifier: GPL-3.0-or-later
// view.ini's text: values read where they stand, and a change that keeps
// every other line.
#include "core/settings/viewfile.h"

#include <QTest>

using namespace carnea;

// Feeds small ini texts to viewfile::number and viewfile::withNumber and compares the outcome byte
// for byte. Both functions take the text as an argument, so no file is touched. The second test
// also joins the two: what withNumber writes must be read back by number, and writing it again
// must change nothing.
class TestViewFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldReadTheNumberOfItsSection_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("zoom"); // -1: none
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("plain") << QByteArray("[board]\nzoom=3\n") << 3;
        QTest::newRow("CR LF, spaces") << QByteArray("[board]\r\n zoom = 2 \r\n") << 2;
        QTest::newRow("other section") << QByteArray("[other]\nzoom=3\n") << -1;
        QTest::newRow("after another section") << QByteArray("[board]\n[x]\nzoom=3\n") << -1;
        QTest::newRow("no number") << QByteArray("[board]\nzoom=big\n") << -1;
        // 99999999999 is beyond a 32-bit int, whose largest value is 2147483647; the result is no
        // number rather than a wrapped or clipped one.
        QTest::newRow("too many digits") << QByteArray("[board]\nzoom=99999999999\n") << -1;
        QTest::newRow("the last one holds") << QByteArray("[board]\nzoom=2\nzoom=4\n") << 4;
        QTest::newRow("no line end") << QByteArray("[board]\nzoom=2") << 2;
        QTest::newRow("a longer key") << QByteArray("[board]\nzoomed=2\n") << -1;
    }
    void shouldReadTheNumberOfItsSection()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, zoom);
        // value_or(-1) turns a missing value into -1, so a row whose text held zoom=-1 could not
        // be told from one with none.
        QCOMPARE(viewfile::number(text, "board", "zoom").value_or(-1), zoom);
    }

    void shouldChangeOnlyItsLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("new file") << QByteArray() << QByteArray("[board]\nzoom=2\n");
        QTest::newRow("replaced") << QByteArray("[board]\nzoom=3\n") << QByteArray("[board]\nzoom=2\n");
        QTest::newRow("other keys kept") << QByteArray("[board]\nx=1\nzoom=3\ny=2\n[other]\nzoom=9\n")
                                         << QByteArray("[board]\nx=1\nzoom=2\ny=2\n[other]\nzoom=9\n");
        // The new line goes at the end of [board], before [other]; appended to the end of the text
        // it would belong to the wrong section.
        QTest::newRow("added to its section")
            << QByteArray("[board]\nx=1\n[other]\na=b\n") << QByteArray("[board]\nx=1\nzoom=2\n[other]\na=b\n");
        QTest::newRow("section added") << QByteArray("[other]\na=b\n")
                                       << QByteArray("[other]\na=b\n\n[board]\nzoom=2\n");
        // Every line end comes out as a single LF, even on lines whose content is kept.
        QTest::newRow("line ends of several CRs")
            << QByteArray("[board]\r\r\nx=1\r\n") << QByteArray("[board]\nx=1\nzoom=2\n");
        QTest::newRow("two lines become one")
            << QByteArray("[board]\nzoom=3\nzoom=4\n") << QByteArray("[board]\nzoom=2\n");
    }
    void shouldChangeOnlyItsLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        const QByteArray changed = viewfile::withNumber(text, "board", "zoom", 2);
        QCOMPARE(changed, expected);
        QCOMPARE(viewfile::number(changed, "board", "zoom").value_or(-1), 2);
        // A second write of the same number must give identical text, so repeated saves add no
        // lines.
        QCOMPARE(viewfile::withNumber(changed, "board", "zoom", 2), changed);
    }
};

QTEST_GUILESS_MAIN(TestViewFile)
#include "tst_viewfile.moc"
