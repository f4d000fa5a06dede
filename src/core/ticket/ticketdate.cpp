// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ticket/ticketdate.h"

#include <array>

namespace carnea {
namespace {

// Digits only, exactly as many as the shape has.
bool digitsAt(const QString &text, int from, int count, int &value)
{
    value = 0;
    // text.at() needs positions inside the text, so the callers test the length before coming
    // here.
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return false;
        // Decimal, left to right: "2024" passes through 2, 20, 202 and 2024.
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

std::optional<QDate> dateOf(int year, int month, int day)
{
    if (!isTicketYear(year))
        return std::nullopt;
    // QDate knows the month lengths and leap years, so 2023/02/29 is refused here although its
    // digits are well formed.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

struct EraStart
{
    int year, month, day;
    const char16_t *name;
};

// Newest first.
constexpr std::array<EraStart, 5> kEras = {{
    {2019, 5, 1, u"令和"},
    {1989, 1, 8, u"平成"},
    {1926, 12, 25, u"昭和"},
    {1912, 7, 30, u"大正"},
    {1868, 9, 8, u"明治"},
}};

} // namespace

std::optional<QDate> parseFixedDate(const QString &text)
{
    int year, month, day;
    // The length test stands first: the || chain stops there, before a shorter text is indexed at
    // 4 or 7.
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/' || !digitsAt(text, 0, 4, year)
        || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day))
        return std::nullopt;
    return dateOf(year, month, day);
}

std::optional<QDate> parseTicketDate(const QString &text)
{
    // The two dashes decide the shape for good: "13-01-2024" gives nothing here and is not tried
    // as a fixed date.
    if (text.size() == 10 && text[2] == u'-' && text[5] == u'-') {
        int year, month, day;
        if (!digitsAt(text, 0, 2, month) || !digitsAt(text, 3, 2, day) || !digitsAt(text, 6, 4, year))
            return std::nullopt;
        return dateOf(year, month, day);
    }
    return parseFixedDate(text);
}

QString fixedDateText(const QDate &date)
{
    return QStringLiteral("%1/%2/%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

JapaneseEra japaneseEraOf(const QDate &date)
{
    // With the newest era first, the first start not after the date is the right one. 30 April
    // 2019 misses 令和 and takes 平成, year 2019 - 1989 + 1 = 31.
    for (const EraStart &era : kEras) {
        if (date >= QDate(era.year, era.month, era.day))
            return {QString::fromUtf16(era.name), date.year() - era.year + 1};
    }
    return {};
}

QString japaneseEraText(const QDate &date)
{
    const JapaneseEra era = japaneseEraOf(date);
    if (era.name.isEmpty())
        return {};
    return era.name + (era.year == 1 ? QStringLiteral("元") : QString::number(era.year)) + QStringLiteral("年");
}

QString japaneseWeekday(const QDate &date)
{
    static const char16_t kDays[] = u"月火水木金土日"; // dayOfWeek 1 is Monday
    // dayOfWeek() is 0 for an invalid date; the range test then gives an empty text instead of
    // indexing kDays at -1.
    const int d = date.dayOfWeek();
    return d >= 1 && d <= 7 ? QString(QChar(kDays[d - 1])) : QString();
}

} // namespace carnea
