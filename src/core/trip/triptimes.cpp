// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/trip/triptimes.h"

#include "core/io/csvreader.h"

#include <array>

namespace carnea::trip {
namespace {

// Turns the timetable of one trip into CSV text and back. The writer and the reader share the
// column table here: serialize() writes its names as the header, and parse() looks them up in the
// header it reads. parse() checks a row against the row before it as it goes and gives up at the
// first fault with one sentence in error. The gapless row order it enforces is what lets stopAt()
// find a stop by subtraction.
constexpr std::array<const char *, 7> kColumns = {"route",   "section",   "row",         "stop",
                                                  "arrival", "departure", "interpolated"};
// Indexes both kColumns and the positions found in parse(), so the order must match kColumns.
// serialize() writes its fields in this order by hand.
enum Column { Route, Section, Row, Stop, Arrival, Departure, Interpolated };

constexpr int kMaxSection = 300;
constexpr int kMaxRow = 301;

// A field as the file needs it: quoted when it holds a comma, a quote or a
// line break, a quote doubled inside.
QByteArray field(const QString &text)
{
    // Searching the UTF-8 bytes is enough: the bytes of a multi-byte character are all 0x80 or
    // above and cannot be mistaken for a comma, quote or line break.
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    // Doubled before the outer quotes go on, which must stay single: a"b becomes "a""b".
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

// Takes plain digits only, leading zeros included ("007" gives 7). Zero passes, so callers check
// the lower bound themselves.
std::optional<int> wholeNumber(QByteArrayView text, int max)
{
    // Six digits give at most 999999, so the sum below cannot overflow.
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v <= max ? std::optional<int>(v) : std::nullopt;
}

bool isRouteText(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

// Relies on rows that rise by one without a gap: with rows 3, 4, 5, row 5 is index 2. The pointer
// goes into stops and is good only until that vector changes.
const TimedStop *TripTimes::stopAt(int row) const
{
    if (stops.empty() || row < stops.front().row || row > stops.back().row)
        return nullptr;
    return &stops[size_t(row - stops.front().row)];
}

// Hours are not wrapped at 24: 90600 seconds gives 25:10:00. Two is the least width, so 100 hours
// takes three digits.
QString timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> parseOtherTime(QByteArrayView text)
{
    const auto digit = [&](qsizetype i) { return text[i] >= '0' && text[i] <= '9'; };
    // The size is tested first, which keeps the indexing after it in bounds.
    if (text.size() == 8 && text[2] == ':' && text[5] == ':' && digit(0) && digit(1) && digit(3) && digit(4) && digit(6)
        && digit(7)) {
        const int h = (text[0] - '0') * 10 + (text[1] - '0');
        const int m = (text[3] - '0') * 10 + (text[4] - '0');
        const int s = (text[6] - '0') * 10 + (text[7] - '0');
        if (m > 59 || s > 59)
            return std::nullopt;
        return h * 3600 + m * 60 + s;
    }
    const qsizetype firstColon = text.indexOf(':');
    // Exactly ":MM:SS", six bytes, must follow the hours: "7:02:20" has its first colon at 1 and a
    // size of 7. A missing colon gives -1 and fails the first test.
    if (firstColon < 1 || firstColon > 4 || text.size() != firstColon + 6 || text[firstColon + 3] != ':')
        return std::nullopt;
    auto digits = [&](qsizetype from, qsizetype count) -> std::optional<int> {
        int v = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    const std::optional<int> h = digits(0, firstColon);
    const std::optional<int> m = digits(firstColon + 1, 2);
    const std::optional<int> s = digits(firstColon + 4, 2);
    // Hours have no limit but their four digits, so trips past midnight pass; 9999 hours still
    // fits an int in seconds.
    if (!h || !m || !s || *m > 59 || *s > 59)
        return std::nullopt;
    return *h * 3600 + *m * 60 + *s;
}

// Checks nothing: fewer than two stops are written too, though parse() refuses such a text.
QByteArray serialize(const TripTimes &times)
{
    QByteArray out;
    for (size_t c = 0; c < kColumns.size(); ++c)
        out += QByteArray(c ? "," : "") + kColumns[c];
    out += '\n';
    for (const TimedStop &s : times.stops) {
        out += field(times.route) + ',' + QByteArray::number(times.section) + ',' + QByteArray::number(s.row) + ','
            + field(s.stop) + ',' + timeText(s.arrival).toLatin1() + ',' + timeText(s.departure).toLatin1() + ','
            + (s.interpolated ? '1' : '0') + '\n';
    }
    return out;
}

std::optional<TripTimes> parse(QByteArrayView text, QString &error)
{
    csv::Reader reader(text);
    auto fail = [&](const QString &why) {
        error = reader.line() > 0 ? QStringLiteral("line %1: %2").arg(reader.line()).arg(why) : why;
        return std::nullopt;
    };
    auto readerFailed = [&] {
        error = reader.error();
        return std::nullopt;
    };
    // next() returns false both at the end and on a fault, so hasError() has to tell them apart.
    if (!reader.next())
        return reader.hasError() ? readerFailed() : fail(QStringLiteral("the file is empty"));
    std::array<int, kColumns.size()> at{};
    for (size_t c = 0; c < kColumns.size(); ++c) {
        at[c] = -1;
        // Columns may stand in any order and unknown ones are ignored. The search does not stop at
        // a match, so the last of two equal names counts.
        for (qsizetype i = 0; i < reader.size(); ++i) {
            if (reader.field(i).trimmed() == QByteArrayView(kColumns[c]))
                at[c] = int(i);
        }
        if (at[c] < 0)
            return fail(QStringLiteral("the header has no column \"%1\" (a times file starts with "
                                       "route,section,row,stop,arrival,departure,interpolated)")
                            .arg(QLatin1String(kColumns[c])));
    }
    TripTimes times;
    while (reader.next()) {
        auto get = [&](Column c) { return reader.field(at[size_t(c)]).trimmed(); };
        const QByteArrayView route = get(Route);
        if (!isRouteText(route))
            return fail(QStringLiteral("the route \"%1\" is not 1 to 5 digits").arg(QString::fromUtf8(route)));
        const std::optional<int> section = wholeNumber(get(Section), kMaxSection);
        if (!section || *section < 1)
            return fail(QStringLiteral("the section \"%1\" is not 1 to %2")
                            .arg(QString::fromUtf8(get(Section)))
                            .arg(kMaxSection));
        // An empty list marks the first row, whose route and section the later rows must repeat.
        if (times.stops.empty()) {
            times.route = QString::fromLatin1(route);
            times.section = *section;
        } else if (times.route != QString::fromLatin1(route) || times.section != *section) {
            return fail(QStringLiteral("route %1 section %2, where the lines before name route %3 section %4")
                            .arg(QString::fromLatin1(route))
                            .arg(*section)
                            .arg(times.route)
                            .arg(times.section));
        }
        TimedStop s;
        const std::optional<int> row = wholeNumber(get(Row), kMaxRow);
        if (!row || *row < 1)
            return fail(QStringLiteral("the row \"%1\" is not 1 to %2").arg(QString::fromUtf8(get(Row))).arg(kMaxRow));
        s.row = *row;
        // The first row may have any number in range; after 3 only 4 is accepted.
        if (!times.stops.empty() && s.row != times.stops.back().row + 1)
            return fail(QStringLiteral("row %1 follows row %2; the rows go up one at a time")
                            .arg(s.row)
                            .arg(times.stops.back().row));
        // Unlike the other fields, the name is not trimmed, and an empty one is accepted.
        s.stop = QString::fromUtf8(reader.field(at[Stop]));
        const std::optional<int> arrival = parseTime(get(Arrival));
        const std::optional<int> departure = parseTime(get(Departure));
        if (!arrival || !departure)
            return fail(QStringLiteral("the time \"%1\" is not HH:MM:SS")
                            .arg(QString::fromUtf8(arrival ? get(Departure) : get(Arrival))));
        s.arrival = *arrival;
        s.departure = *departure;
        if (s.departure < s.arrival)
            return fail(QStringLiteral("the departure %1 is before the arrival %2")
                            .arg(timeText(s.departure), timeText(s.arrival)));
        // Equal times pass here and above, so times may stand still but not go back.
        if (!times.stops.empty() && s.arrival < times.stops.back().departure)
            return fail(QStringLiteral("the arrival %1 is before the departure %2 from the stop before")
                            .arg(timeText(s.arrival), timeText(times.stops.back().departure)));
        const QByteArrayView flag = get(Interpolated);
        // An empty flag is accepted and counts as 0.
        if (flag != "0" && flag != "1" && !flag.isEmpty())
            return fail(QStringLiteral("interpolated is 0 or 1, not \"%1\"").arg(QString::fromUtf8(flag)));
        s.interpolated = flag == "1";
        times.stops.push_back(std::move(s));
    }
    // Checked before the count of stops, or a text that broke off early could be reported as too
    // short.
    if (reader.hasError())
        return readerFailed();
    if (times.stops.size() < 2) {
        error = QStringLiteral("a trip needs at least two stops");
        return std::nullopt;
    }
    return times;
}

} // namespace carnea::trip
