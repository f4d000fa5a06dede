// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket date: the two shapes in which it reaches a plug-in, the years a
// ticket can carry, and the parts a plug-in can print of it (the Japanese
// era with its year, the day of the week in Japanese).
//
//   "MM-dd-yyyy"  the system date, when the date rule takes it
//   "yyyy/MM/dd"  the fixed date shown on the options page
//
// Years run from 1601 to 9999 only: four digits, and the range the calendar
// of the options page offers.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace carnea {

constexpr int kFirstTicketYear = 1601;
constexpr int kLastTicketYear = 9999;

[[nodiscard]] constexpr bool isTicketYear(int year) { return year >= kFirstTicketYear && year <= kLastTicketYear; }

// The date a "yyyy/MM/dd" text names, with a year of 1601 to 9999; nothing
// for any other text ("-1/12/05", "2024/1/5", "2024/02/30").
std::optional<QDate> parseFixedDate(const QString &text);

// The date of a ticket date text in either shape; nothing for other texts.
std::optional<QDate> parseTicketDate(const QString &text);

// "yyyy/MM/dd" of a date of the ticket years.
QString fixedDateText(const QDate &date);

// The era a date falls in and the year within it: 令和 from 1 May 2019,
// 平成 from 8 January 1989, 昭和 from 25 December 1926, 大正 from 30 July
// 1912, 明治 from 8 September 1868. An empty name before that.
struct JapaneseEra
{
    QString name;
    int year = 0;
};
JapaneseEra japaneseEraOf(const QDate &date);

// The name and year as printed, "令和8年", with 元年 for the first year;
// empty before 明治.
QString japaneseEraText(const QDate &date);

// The day of the week as one character, 日 月 火 水 木 金 土.
QString japaneseWeekday(const QDate &date);

} // namespace carnea
