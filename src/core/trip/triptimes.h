// SPDX-License-Identifier: GPL-3.0-or-later
// The times file of a route, <route number>times.csv: the timetable of one
// trip, one line a stop, beside the route's fare data and announcements.
// carnea-gtfs writes it when it imports a trip; carnea-ctl play drives the
// board by it.
//
//   route,section,row,stop,arrival,departure,interpolated
//   12,1,1,駅前,07:00:00,07:00:00,0
//   12,1,2,本町一丁目,07:02:00,07:02:20,0
//
// UTF-8, a header line, then one line a stop in row order. Every line names
// the same route (1 to 5 digits, as entered on the panel) and section (1 to
// 300); row is the row of the route's fare data (1 for its first stop), the
// rows follow each other without a gap. Times are HH:MM:SS of the day the
// trip starts on; a trip that runs past midnight goes on counting (25:10:00),
// as GTFS writes it. interpolated is 1 for a stop whose times the feed did
// not give and were worked out between the known ones, else 0.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <optional>
#include <vector>

namespace carnea::trip {

// A times file larger than this is refused (301 stops need far less).
constexpr qint64 kTimesFileCap = qint64(1) << 20;

struct TimedStop
{
    int row = 0;
    QString stop;
    int arrival = 0; // seconds after the midnight the trip starts from
    int departure = 0;
    bool interpolated = false;
};

struct TripTimes
{
    QString route;   // as entered, 1 to 5 digits
    int section = 1; // 1 to 300
    std::vector<TimedStop> stops;

    // The stop of a row, or nothing when the file has none.
    [[nodiscard]] const TimedStop *stopAt(int row) const;
};

// "07:02:20", "25:10:00": at least two digits for the hours.
QString timeText(int seconds);
// "7:02:20", "07:02:20", "25:10:00"; nothing for anything else (minutes or
// seconds above 59, a sign, spaces inside, more than 4 digits of hours).
inline std::optional<int> parseTime(QByteArrayView text);
// The same as parseTime(), for any text; parseTime() takes it for all but
// eight bytes of HH:MM:SS.
std::optional<int> parseOtherTime(QByteArrayView text);

inline std::optional<int> parseTime(QByteArrayView text)
{
    // Most times are HH:MM:SS: the eight bytes looked at as one word
    // (byte k at bits 8k to 8k + 7).
    if (text.size() != 8)
        return parseOtherTime(text);
    quint64 w;
    std::memcpy(&w, text.data(), 8);
    constexpr quint64 kColons = 0x0000FF0000FF0000ULL; // bytes 2 and 5
    // A digit XOR '0' is its value, and only a digit gives 0 to 9.
    const quint64 d = (w ^ 0x3030303030303030ULL) & ~kColons;
    const bool digits = ((d | (d + 0x7676007676007676ULL)) & 0x8080008080008080ULL) == 0;
    if (!digits || (w & kColons) != 0x00003A00003A0000ULL)
        return parseOtherTime(text);
    const auto at = [d](int k) { return int(d >> (8 * k) & 0xFF); };
    const int m = at(3) * 10 + at(4);
    const int sec = at(6) * 10 + at(7);
    if (m > 59 || sec > 59)
        return std::nullopt;
    return (at(0) * 10 + at(1)) * 3600 + m * 60 + sec;
}

// The file's text: the header line, then one line a stop (LF).
QByteArray serialize(const TripTimes &times);

// Reads the file's text. On a fault returns nothing and sets error to one
// sentence that names the line ("line 4: the departure 07:01:00 is before
// the arrival 07:02:00").
std::optional<TripTimes> parse(QByteArrayView text, QString &error);

} // namespace carnea::trip
