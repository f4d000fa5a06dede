// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules of a digit cell: zero rule, zero filling, shift, the last
// Keta characters and the plain decimal form of numbers.
#include "core/display/degittext.h"

#include <QTest>

using namespace carnea;

// Checks how a cell value becomes the text shown, how texts are read as numbers, how numbers are
// written without an exponent, and how a value keeps its kind. degitText works in a fixed order,
// which the rows pin down: zero rule, zero filling, shift, then the cut to the last Keta
// characters. A value is an integer of 16 bits, a double or a text, and the kind decides which of
// these steps can treat it as a number. The declaration here lets such values travel through the
// QVariant-based columns of Qt Test.
Q_DECLARE_METATYPE(carnea::DegitValue)

class TstDegitText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldApplyTheRules_data();
    void shouldApplyTheRules();
    void shouldReadNumbersInTexts_data();
    void shouldReadNumbersInTexts();
    void shouldWritePlainDecimals_data();
    void shouldWritePlainDecimals();
    void shouldKeepTheKindOfTheValue();
    void shouldConvertVariants();
};

// Columns are the value, the four rules in the order they are applied, and the text expected. Most
// rows change one rule and leave the others neutral: 0 for fill and shift, 4 for Keta.
void TstDegitText::shouldApplyTheRules_data()
{
    QTest::addColumn<DegitValue>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QString>("shown");

    // Serves both as an empty text value and as the blank result expected.
    const QString e;
    // The zero rule table, row by row.
    QTest::newRow("mode0 zero") << DegitValue(0) << 0 << 0 << 0 << 4 << e;
    // An empty text is treated like zero by modes 0 to 3, though it is not a number: modes 0 and 2
    // show a blank, modes 1 and 3 a "0".
    QTest::newRow("mode0 empty") << DegitValue(e) << 0 << 0 << 0 << 4 << e;
    QTest::newRow("mode0 minus one") << DegitValue(-1) << 0 << 0 << 0 << 4 << QStringLiteral("-1");
    QTest::newRow("mode0 other") << DegitValue(230) << 0 << 0 << 0 << 4 << QStringLiteral("230");
    QTest::newRow("mode1 zero") << DegitValue(0) << 1 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode1 empty") << DegitValue(e) << 1 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode1 minus one") << DegitValue(-1) << 1 << 0 << 0 << 4 << QStringLiteral("-1");
    QTest::newRow("mode1 other") << DegitValue(7) << 1 << 0 << 0 << 4 << QStringLiteral("7");
    QTest::newRow("mode2 zero") << DegitValue(0) << 2 << 0 << 0 << 4 << e;
    QTest::newRow("mode2 empty") << DegitValue(e) << 2 << 0 << 0 << 4 << e;
    // Modes 2 and 3 turn -1 into "0", while modes 0 and 1 show it as it is. Other negative numbers
    // are untouched, as the next row shows with -2.
    QTest::newRow("mode2 minus one") << DegitValue(-1) << 2 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode2 other") << DegitValue(-2) << 2 << 0 << 0 << 4 << QStringLiteral("-2");
    QTest::newRow("mode3 zero") << DegitValue(0) << 3 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode3 empty") << DegitValue(e) << 3 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode3 minus one") << DegitValue(-1) << 3 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode3 other") << DegitValue(1) << 3 << 0 << 0 << 4 << QStringLiteral("1");
    // A mode outside 0 to 3 is no error; the zero rule is then skipped and the value goes on
    // unchanged.
    QTest::newRow("mode -1 applies nothing") << DegitValue(0) << -1 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode 9 applies nothing") << DegitValue(e) << 9 << 0 << 0 << 4 << e;
    QTest::newRow("mode 9 keeps zero") << DegitValue(0) << 9 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("mode 9 keeps minus one") << DegitValue(-1) << 9 << 0 << 0 << 4 << QStringLiteral("-1");

    // Equality is numeric, also for texts and floating-point numbers.
    QTest::newRow("text zero") << DegitValue(QStringLiteral("0")) << 0 << 0 << 0 << 4 << e;
    QTest::newRow("text zero spaced") << DegitValue(QStringLiteral(" 0.0 ")) << 0 << 0 << 0 << 4 << e;
    QTest::newRow("double zero") << DegitValue(0.0) << 0 << 0 << 0 << 4 << e;
    QTest::newRow("text minus one mode2")
        << DegitValue(QStringLiteral("-1")) << 2 << 0 << 0 << 4 << QStringLiteral("0");
    QTest::newRow("double minus one mode3") << DegitValue(-1.0) << 3 << 0 << 0 << 4 << QStringLiteral("0");
    // The letter O, not a zero: a text that does not read as a number passes through the zero
    // rule.
    QTest::newRow("text not a number") << DegitValue(QStringLiteral("O")) << 1 << 0 << 0 << 4 << QStringLiteral("O");
    // A single space differs from an empty text here: mode 3 would make "0" of the empty one but
    // leaves the space.
    QTest::newRow("space is no number") << DegitValue(QStringLiteral(" ")) << 3 << 0 << 0 << 4 << QStringLiteral(" ");

    // Zero filling.
    QTest::newRow("fill 5") << DegitValue(5) << 0 << 3 << 0 << 4 << QStringLiteral("005");
    QTest::newRow("fill 1234") << DegitValue(1234) << 0 << 3 << 0 << 4 << QStringLiteral("1234");
    // The sign does not count towards the fill width: three digits plus the minus sign make
    // "-001", which just fits Keta 4.
    QTest::newRow("fill -1") << DegitValue(-1) << 0 << 3 << 0 << 4 << QStringLiteral("-001");
    QTest::newRow("fill space") << DegitValue(QStringLiteral(" ")) << 0 << 3 << 0 << 4 << QStringLiteral(" ");
    // Filling needs a number, so a numeric text is read first and loses its space: " 7" becomes 7
    // and then "007". A text that is no number stays as it is.
    QTest::newRow("fill numeric text") << DegitValue(QStringLiteral(" 7")) << 0 << 3 << 0 << 4 << QStringLiteral("007");
    // Filling works on whole numbers, and halves round away from zero: 2.5 gives 3 and "03", -2.5
    // gives -3 and "-03". Rounding to even would give 2.
    QTest::newRow("fill rounds half away") << DegitValue(2.5) << 0 << 2 << 0 << 4 << QStringLiteral("03");
    QTest::newRow("fill rounds negative") << DegitValue(-2.5) << 0 << 2 << 0 << 4 << QStringLiteral("-03");
    QTest::newRow("fill after mode1") << DegitValue(0) << 1 << 3 << 0 << 4 << QStringLiteral("000");
    // Once the zero rule has blanked the value, nothing is left to fill; filling first would show
    // "000".
    QTest::newRow("no fill after blanking") << DegitValue(0) << 0 << 3 << 0 << 4 << e;
    // The zero rule makes 0 of -1, and that new value is filled to "00".
    QTest::newRow("mode2 minus one filled") << DegitValue(-1) << 2 << 2 << 0 << 4 << QStringLiteral("00");
    QTest::newRow("negative fill is none") << DegitValue(5) << 0 << -2 << 0 << 4 << QStringLiteral("5");

    // Shift and the last Keta characters.
    QTest::newRow("shift 1") << DegitValue(120) << 0 << 0 << 1 << 4 << QStringLiteral("120 ");
    // The shift appends a space before the cut: "1234" becomes "1234 ", and its last four
    // characters are "234 ". Cutting first would leave five characters.
    QTest::newRow("shift cuts the front") << DegitValue(1234) << 0 << 0 << 1 << 4 << QStringLiteral("234 ");
    QTest::newRow("shift after fill") << DegitValue(5) << 0 << 3 << 1 << 4 << QStringLiteral("005 ");
    QTest::newRow("keta 2") << DegitValue(123) << 0 << 0 << 0 << 2 << QStringLiteral("23");
    QTest::newRow("long text") << DegitValue(QStringLiteral("987654")) << 0 << 0 << 0 << 4 << QStringLiteral("7654");
    QTest::newRow("keta 0") << DegitValue(QStringLiteral("0")) << 0 << 0 << 0 << 0 << e;
    // Without filling a text is not rewritten as a number, so its leading zero survives.
    QTest::newRow("text kept as given") << DegitValue(QStringLiteral("05")) << 0 << 0 << 0 << 4 << QStringLiteral("05");

    // Plain decimal form of floating-point numbers.
    QTest::newRow("whole double") << DegitValue(100.0) << 0 << 0 << 0 << 4 << QStringLiteral("100");
    QTest::newRow("fraction") << DegitValue(12.5) << 0 << 0 << 0 << 4 << QStringLiteral("12.5");
    // The sum is not exactly 0.3 in binary; the written form is short enough to hide the error in
    // the last digits.
    QTest::newRow("sum") << DegitValue(0.1 + 0.2) << 0 << 0 << 0 << 4 << QStringLiteral("0.3");
    // 70000 does not fit 16 bits and is held as a double, yet it must show no exponent and no
    // decimal point.
    QTest::newRow("big int") << DegitValue(70000) << 0 << 0 << 0 << 15 << QStringLiteral("70000");
}

void TstDegitText::shouldApplyTheRules()
{
    QFETCH(DegitValue, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, keta);
    QFETCH(QString, shown);
    // The columns are int for easy writing, while the rules hold 16-bit fields; brace
    // initialisation would refuse an implicit narrowing. The order is mode, fill, shift, Keta.
    const DegitRules rules{qint16(zeroMode), qint16(fillZero), qint16(shift), qint16(keta)};
    QCOMPARE(degitText(value, rules), shown);
}

// Rows marked false carry 0.0 merely as a filler for the number column; the test does not look at
// it.
void TstDegitText::shouldReadNumbersInTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("number");

    QTest::newRow("digits") << QStringLiteral("120") << true << 120.0;
    QTest::newRow("spaces") << QStringLiteral(" \t12 ") << true << 12.0;
    QTest::newRow("signs") << QStringLiteral("-.5") << true << -0.5;
    QTest::newRow("plus") << QStringLiteral("+5") << true << 5.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("space") << QStringLiteral(" ") << false << 0.0;
    QTest::newRow("point") << QStringLiteral(".") << false << 0.0;
    // The whole text must form a number: an unfinished exponent or a trailing letter rejects it,
    // and no leading part such as 1 or 12 is used.
    QTest::newRow("half exponent") << QStringLiteral("1e") << false << 0.0;
    QTest::newRow("letters") << QStringLiteral("12a") << false << 0.0;
    QTest::newRow("full width") << QStringLiteral("１２") << false << 0.0;
    // Larger than a double can hold (about 1.8e308), so it counts as no number rather than
    // infinity.
    QTest::newRow("overflow") << QStringLiteral("1e999") << false << 0.0;
}

void TstDegitText::shouldReadNumbersInTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, number);
    const auto read = readDegitNumber(text);
    QCOMPARE(read.has_value(), numeric);
    // The number is read only if one is expected; the check above has already ended the test if
    // the result does not match that expectation.
    if (numeric)
        QCOMPARE(*read, number);
}

void TstDegitText::shouldWritePlainDecimals_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    // Negative zero must lose its sign, or a cell would show "-0".
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("whole") << -1234.0 << QStringLiteral("-1234");
    QTest::newRow("fraction") << -1234.5 << QStringLiteral("-1234.5");
    // General number formatting would switch to an exponent for 1e-7 and 1e20; both must be
    // written out in digits.
    QTest::newRow("small") << 1e-7 << QStringLiteral("0.0000001");
    QTest::newRow("large") << 1e20 << QStringLiteral("100000000000000000000");
    // A third is cut to 15 significant digits, which a double holds reliably.
    QTest::newRow("15 digits") << 1.0 / 3 << QStringLiteral("0.333333333333333");
}

void TstDegitText::shouldWritePlainDecimals()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(plainDecimal(number), text);
}

// The kind follows from the constructor and the size: an int within 16 bits becomes an integer, a
// larger one a double, and a text stays a text even if it holds digits.
void TstDegitText::shouldKeepTheKindOfTheValue()
{
    QVERIFY(DegitValue().isInteger());
    QCOMPARE(DegitValue().integer(), qint16(0));
    QVERIFY(DegitValue(qint16(-7)).isInteger());
    QVERIFY(DegitValue(40000).isDouble()); // beyond 16 bits, never cut
    QCOMPARE(DegitValue(40000).floating(), 40000.0);
    QVERIFY(DegitValue(QStringLiteral("5")).isText());
    QCOMPARE(DegitValue(QStringLiteral("5")).text(), QStringLiteral("5"));
    // Equality of values compares the kind too, unlike the zero rule, where "0", 0.0 and 0 all
    // count as zero.
    QVERIFY(!(DegitValue(QStringLiteral("0")) == DegitValue(0)));
    QVERIFY(!(DegitValue(0.0) == DegitValue(0)));
}

void TstDegitText::shouldConvertVariants()
{
    const DegitValue values[] = {DegitValue(qint16(12)), DegitValue(2.5), DegitValue(QStringLiteral("x")),
                                 DegitValue(QString())};
    // Going to a QVariant and back must keep both kind and content, including an empty text, which
    // may not come back as the default integer.
    for (const DegitValue &v : values) {
        const auto back = DegitValue::fromVariant(v.toVariant());
        QVERIFY(back);
        QVERIFY(*back == v);
    }
    QVERIFY(DegitValue::fromVariant(QVariant(qlonglong(5)))->isInteger());
    // 2 to the 40th fits neither 16 nor 32 bits and has to arrive as a double, not as its low
    // bits.
    QVERIFY(DegitValue::fromVariant(QVariant(qlonglong(1) << 40))->isDouble());
    // A variant that is neither number nor text gives no value at all, instead of a default one.
    QVERIFY(!DegitValue::fromVariant(QVariant(QSize(1, 1))));
}

QTEST_GUILESS_MAIN(TstDegitText)
#include "tst_degittext.moc"
