// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/degittext.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace carnea {
namespace {

// Turns the value of a digit cell into the characters it lights. DegitValue keeps an integer, a
// double or a text, and number() gives a numeric reading of each, using readDegitNumber() for
// texts. degitText() applies the zero rule to a working copy, writes it through fillZeroText() or
// plainDecimal() or as the stored text, then adds the shift and cuts to the cell's width.
std::variant<qint16, double, QString> fromWide(qint64 v)
{
    if (v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max())
        return qint16(v);
    return double(v);
}

bool isSpace(QChar c) { return c == u' ' || c == u'\t'; }

// The working copy of the drawing: the value after the zero rule.
enum class Kind { Number, Text };

} // namespace

// fromWide() never returns a text, so the else branch can take the double: 32767 stays an integer,
// 32768 becomes a double.
DegitValue::DegitValue(int v)
{
    const auto w = fromWide(v);
    if (std::holds_alternative<qint16>(w))
        m_value = std::get<qint16>(w);
    else
        m_value = std::get<double>(w);
}

// Splits like the int constructor, but beyond 2^53 a double can no longer hold every whole number
// exactly.
DegitValue::DegitValue(qint64 v)
{
    const auto w = fromWide(v);
    if (std::holds_alternative<qint16>(w))
        m_value = std::get<qint16>(w);
    else
        m_value = std::get<double>(w);
}

qint16 DegitValue::integer() const
{
    const auto *p = std::get_if<qint16>(&m_value);
    return p ? *p : qint16(0);
}

double DegitValue::floating() const
{
    const auto *p = std::get_if<double>(&m_value);
    return p ? *p : 0.0;
}

QString DegitValue::text() const
{
    const auto *p = std::get_if<QString>(&m_value);
    return p ? *p : QString();
}

std::optional<double> DegitValue::number() const
{
    if (const auto *i = std::get_if<qint16>(&m_value))
        return double(*i);
    if (const auto *d = std::get_if<double>(&m_value))
        return *d;
    return readDegitNumber(std::get<QString>(m_value));
}

// An infinite or NaN double gives an empty text, as plainDecimal() does.
QString DegitValue::toText() const
{
    if (const auto *i = std::get_if<qint16>(&m_value))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&m_value))
        return plainDecimal(*d);
    return std::get<QString>(m_value);
}

QVariant DegitValue::toVariant() const
{
    if (const auto *i = std::get_if<qint16>(&m_value))
        return QVariant::fromValue(*i);
    if (const auto *d = std::get_if<double>(&m_value))
        return QVariant(*d);
    return QVariant(std::get<QString>(m_value));
}

std::optional<DegitValue> DegitValue::fromVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return DegitValue(v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Compared while still unsigned, because a value above the signed 64-bit range would turn
        // negative on the way through qint64.
        if (u <= qulonglong(std::numeric_limits<qint16>::max()))
            return DegitValue(qint16(u));
        return DegitValue(double(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return DegitValue(v.toDouble());
    case QMetaType::QString:
        return DegitValue(v.toString());
    default:
        return std::nullopt;
    }
}

// Checks the text against a strict pattern by hand before converting it, so words such as "inf" or
// "nan" are refused. Digits are compared by code, which admits only ASCII 0 to 9.
std::optional<double> readDegitNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;

    qsizetype i = begin;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < end && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
        ++i;
        ++digits;
    }
    if (i < end && text[i] == u'.') {
        ++i;
        while (i < end && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            ++i;
            ++digits;
        }
    }
    // The count covers both sides of the point, so ".5" gets past this test while "." or a lone
    // sign does not.
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        int expDigits = 0;
        while (i < end && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left over refuses the text, such as the comma in "1,000" or the inner space in "1
    // 2".
    if (i != end)
        return std::nullopt;

    bool ok = false;
    const double d = QLocale::c().toDouble(text.mid(begin, end - begin), &ok);
    // "1e999" fits the pattern but is too large for a double.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString plainDecimal(double number)
{
    if (!std::isfinite(number))
        return {};
    if (number == 0)
        return QStringLiteral("0"); // also -0
    // Whole numbers below 1e15 have at most 15 digits and fit a qint64, so they need none of the
    // work below.
    if (std::abs(number) < 1e15 && number == std::trunc(number))
        return QString::number(qint64(number));

    // 15 significant digits, then the decimal point put in place by hand so
    // that no exponent form appears.
    const QString e = QString::number(number, 'e', 14); // -d.ddddddddddddddde+XX
    const bool negative = e.startsWith(u'-');
    const qsizetype ePos = e.indexOf(u'e');
    // -0.00125 is formatted as -1.25000000000000e-03; without sign, point and trailing zeros that
    // leaves the digits "125" and the exponent -3.
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    // For the digits "125", exponent -3 gives pointAt -2 and "0.00125", while exponent 1 gives
    // pointAt 2 and "12.5". With exponent 15, the digit "1" gets 15 zeros appended.
    const int pointAt = exponent + 1; // digits before the decimal point
    if (pointAt <= 0) {
        out = QStringLiteral("0.") + QString(-pointAt, u'0') + digits;
    } else if (pointAt >= digits.size()) {
        out = digits + QString(pointAt - digits.size(), u'0');
    } else {
        out = digits.left(pointAt) + u'.' + digits.mid(pointAt);
    }
    return negative ? u'-' + out : out;
}

QString fillZeroText(double number, int digits)
{
    const double whole = std::round(number); // half away from zero
    // The sign is taken after rounding, so -0.4 becomes a zero without a minus.
    const bool negative = whole < 0;
    QString text = plainDecimal(std::abs(whole));
    // digits is a minimum that does not count the minus sign; a longer number is not cut.
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), u'0'));
    return negative ? u'-' + text : text;
}

QString degitText(const DegitValue &value, const DegitRules &rules)
{
    // The working copy t, as a number or a text.
    std::optional<double> number = value.number();
    const bool emptyText = value.isText() && value.text().isEmpty();
    QString text = value.isText() ? value.text() : QString();
    Kind kind = value.isText() ? Kind::Text : Kind::Number;

    // Both flags describe the value as given, before a rule changes the copy. The text "0.0"
    // counts as zero; an empty text has no number and is tested apart.
    const bool isZero = number && *number == 0;
    const bool isMinusOne = number && *number == -1;
    // kind and number change together here and below: Kind::Number means that number is set, which
    // the plainDecimal() call relies on.
    auto becomeZero = [&] {
        kind = Kind::Number;
        number = 0.0;
    };
    // Clearing the number also keeps zero filling from turning a blanked zero into "000".
    auto becomeEmpty = [&] {
        kind = Kind::Text;
        text.clear();
        number.reset();
    };

    switch (rules.zeroMode) {
    case 0:
        if (isZero)
            becomeEmpty();
        break;
    case 1:
        if (isZero || emptyText)
            becomeZero();
        break;
    case 2: // -1 is tested first: -1 shows 0, 0 shows nothing
        if (isMinusOne)
            becomeZero();
        else if (isZero)
            becomeEmpty();
        break;
    case 3:
        if (isZero || emptyText || isMinusOne)
            becomeZero();
        break;
    default:
        break;
    }

    QString shown;
    // Tested before the kind, so a text that reads as a number is filled too: "7" with fillZero 3
    // shows "007". Without filling, a text the zero rule left alone is shown exactly as stored.
    if (number && rules.fillZero > 0)
        shown = fillZeroText(*number, rules.fillZero);
    else if (kind == Kind::Number)
        shown = plainDecimal(*number);
    else
        shown = text;

    // The spaces are added before the cut, so they use up digit positions: 123 with shift 1 and
    // keta 3 becomes "123 " and then "23 ".
    if (rules.shift >= 1)
        shown.append(QString(rules.shift, u' '));

    // right() returns the whole string for a negative count, so a cell without positions is
    // handled first.
    if (rules.keta <= 0)
        return {};
    return shown.right(rules.keta);
}

} // namespace carnea
