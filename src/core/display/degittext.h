// SPDX-License-Identifier: GPL-3.0-or-later
// What a digit cell shows. A cell is given a value (a 16-bit integer, a
// floating-point number or a text, possibly empty) and three per-cell rules:
// the zero rule (ZeroMode), zero filling (FillZero) and a shift to the left
// (Shift). degitText() turns them into the characters that are lit, at most
// Keta of them, right-aligned by the caller.
#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <variant>

namespace carnea {

// The three per-cell rules as the digit setting dialog shows and leaves them.
struct DigitDialogValues
{
    qint16 zeroMode = 0;
    qint16 shift = 0;
    qint16 fillZero = 0;
};

// The value of a digit cell. It keeps the kind it was given: a number stays a
// number, a text stays a text, and reading it gives back what was stored.
class DegitValue
{
public:
    DegitValue()
        : m_value(qint16(0))
    {
    }
    DegitValue(qint16 v)
        : m_value(v)
    {
    }
    // An int that does not fit 16 bits is kept as a floating-point number, so
    // the number itself is never cut.
    DegitValue(int v);
    DegitValue(qint64 v);
    DegitValue(double v)
        : m_value(v)
    {
    }
    DegitValue(const QString &text)
        : m_value(text)
    {
    }

    [[nodiscard]] bool isInteger() const { return std::holds_alternative<qint16>(m_value); }
    [[nodiscard]] bool isDouble() const { return std::holds_alternative<double>(m_value); }
    [[nodiscard]] bool isText() const { return std::holds_alternative<QString>(m_value); }

    // The integer, the floating-point number or the text; 0 / empty for the
    // other kinds.
    [[nodiscard]] qint16 integer() const;
    [[nodiscard]] double floating() const;
    [[nodiscard]] QString text() const;

    // The value as a number: the number itself, or the number a text reads as.
    [[nodiscard]] std::optional<double> number() const;

    // Plain text form: the text itself, or the number in plain decimal form.
    [[nodiscard]] QString toText() const;

    // For the layout data: a short, a double or a QString.
    [[nodiscard]] QVariant toVariant() const;
    // Integers of any width become 16-bit integers when they fit, other numbers
    // doubles, strings texts; anything else gives nullopt.
    static std::optional<DegitValue> fromVariant(const QVariant &v);

    // Same kind and same contents.
    friend bool operator==(const DegitValue &, const DegitValue &) = default;

private:
    std::variant<qint16, double, QString> m_value;
};

// The rules of one cell.
struct DegitRules
{
    qint16 zeroMode = 0; // 0 .. 3; any other value applies no zero rule
    qint16 fillZero = 0; // least digit count of a number; 0 or less: no filling
    qint16 shift = 0;    // blank positions at the right end
    qint16 keta = 4;     // digit positions
};

// Reads a text as a number: surrounding spaces and tabs, an optional sign,
// digits with at most one decimal point, an optional exponent. Texts that do
// not read as a finite number give nullopt.
std::optional<double> readDegitNumber(QStringView text);

// A number in plain decimal form: no leading zeros, no plus sign, no exponent,
// no decimal point for a whole number, at most 15 significant digits.
QString plainDecimal(double number);

// A number as a whole number of at least digits digits, padded with leading
// zeros and rounded half away from zero ("-001" for -1 with 3 digits).
QString fillZeroText(double number, int digits);

// The characters the cell lights, before right alignment: the zero rule,
// zero filling, shift spaces, then the last keta characters.
QString degitText(const DegitValue &value, const DegitRules &rules);

} // namespace carnea
