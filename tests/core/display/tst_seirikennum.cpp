// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/seirikennum.h"

#include <QTest>

using namespace carnea;

// Checks the label texts that SeirikenNumTexts gives for a style number and a zero-pad flag, and
// the plain number texts of seiriNumberText. The data method builds a row for each style from 0 to
// 11 with and without padding, and the test compares labels 1, 2, 10 and 50 and the face of label
// 1. Two further tests cover styles outside that range, where labels are left without a value
// instead of being given an empty text.
class TestSeirikenNum : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldWriteEveryStyle_data();
    void shouldWriteEveryStyle();
    void shouldWriteNumberTexts_data();
    void shouldWriteNumberTexts();
    void shouldOnlySetTheNumberFaceForNoChosenStyle();
    void shouldStopAfterLabel1AboveStyle11();
};

// Maps ASCII digits to their full-width forms by offset from U+FF10, so '7' becomes U+FF17. Other
// characters pass through as Latin-1.
static QString fw(const char *ascii)
{
    QString s;
    for (const char *c = ascii; *c; ++c)
        s.append(*c >= '0' && *c <= '9' ? QChar(0xFF10 + (*c - '0')) : QChar::fromLatin1(*c));
    return s;
}

void TestSeirikenNum::shouldWriteEveryStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("zeroPad");
    QTest::addColumn<bool>("gothic");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label50");

    const QString nashi = QStringLiteral("な し");
    const QString muken = QStringLiteral("無 券");
    const QString kennashi = QStringLiteral("券なし");
    const QString kennashi2 = QStringLiteral("券無し");
    // The word replaces the number on label 1 only. Styles 0 and 1 have no word and show a number
    // there too.
    struct Row
    {
        int style;
        bool gothic;
        QString word;
        bool shifted;
    };
    // shifted: label k shows k - 1.
    const Row rows[] = {
        {0, false, {}, false},       {1, false, {}, true},        {2, true, nashi, true},
        {3, true, nashi, false},     {4, true, muken, true},      {5, true, muken, false},
        {6, true, kennashi, true},   {7, true, kennashi, false},  {8, true, kennashi2, true},
        {9, true, kennashi2, false}, {10, true, QString(), true}, {11, true, QString(), false},
    };
    for (const Row &r : rows) {
        for (int pad : {0, 1}) {
            // Pads to two digits before widening: with pad 1, 9 gives ０９, while 10 and 50 stay as
            // they are.
            auto text = [pad](int n) {
                QByteArray a = QByteArray::number(n);
                if (pad && a.size() < 2)
                    a.prepend('0');
                return fw(a.constData());
            };
            // Styles 10 and 11 take an empty word, so their label 1 is expected to hold a value
            // that is blank.
            QString l1;
            if (r.style == 0)
                l1 = text(1);
            else if (r.style == 1)
                l1 = text(0);
            else
                l1 = r.word;
            // Style 2 is shifted, so with padding its label 10 is expected as ０９ and its label 50
            // as ４９. Style 3 is not, and expects １０ and ５０.
            const int d = r.shifted ? 1 : 0;
            QTest::addRow("style %d pad %d", r.style, pad)
                << r.style << pad << r.gothic << l1 << text(2 - d) << text(10 - d) << text(50 - d);
        }
    }
}

void TestSeirikenNum::shouldWriteEveryStyle()
{
    QFETCH(int, style);
    QFETCH(int, zeroPad);
    QFETCH(bool, gothic);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QFETCH(QString, label10);
    QFETCH(QString, label50);

    const SeiriLabelTexts t = SeirikenNumTexts(qint16(style), qint16(zeroPad));
    QCOMPARE(t.label1Face, gothic ? SeiriLabelFace::Gothic : SeiriLabelFace::Number);
    // Labels count from 1, so slot 0 must stay without a value.
    QVERIFY(!t.text[0].has_value());
    // This loop must come before the comparisons below, which dereference the optionals. A failed
    // check returns from the test first.
    for (int k = 1; k <= 50; ++k)
        QVERIFY2(t.text[k].has_value(), qPrintable(QString::number(k)));
    QCOMPARE(*t.text[1], label1);
    QCOMPARE(*t.text[2], label2);
    QCOMPARE(*t.text[10], label10);
    QCOMPARE(*t.text[50], label50);
}

void TestSeirikenNum::shouldWriteNumberTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << false << QStringLiteral("０");
    QTest::newRow("0 pad") << 0 << true << QStringLiteral("００");
    QTest::newRow("7") << 7 << false << QStringLiteral("７");
    QTest::newRow("7 pad") << 7 << true << QStringLiteral("０７");
    QTest::newRow("12 pad") << 12 << true << QStringLiteral("１２");
    QTest::newRow("50") << 50 << false << QStringLiteral("５０");
}

void TestSeirikenNum::shouldWriteNumberTexts()
{
    QFETCH(int, n);
    QFETCH(bool, pad);
    QFETCH(QString, text);
    QCOMPARE(seiriNumberText(n, pad), text);
}

void TestSeirikenNum::shouldOnlySetTheNumberFaceForNoChosenStyle()
{
    // Two different negative values show that the rule is not tied to -1 alone. The pad flag is
    // on, yet it must not bring out a text either.
    for (qint16 style : {qint16(-1), qint16(-7)}) {
        const SeiriLabelTexts t = SeirikenNumTexts(style, 1);
        QCOMPARE(t.label1Face, SeiriLabelFace::Number);
        for (int k = 0; k <= 50; ++k)
            QVERIFY(!t.text[k].has_value());
    }
}

void TestSeirikenNum::shouldStopAfterLabel1AboveStyle11()
{
    const SeiriLabelTexts t = SeirikenNumTexts(12, 0);
    QCOMPARE(t.label1Face, SeiriLabelFace::Gothic);
    QVERIFY(t.text[1].has_value());
    // QString compares null and empty as equal, so either passes. What counts is that label 1 has
    // a value while labels 2 to 50 have none.
    QCOMPARE(*t.text[1], QString());
    for (int k = 2; k <= 50; ++k)
        QVERIFY(!t.text[k].has_value());
}

QTEST_GUILESS_MAIN(TestSeirikenNum)
#include "tst_seirikennum.moc"
