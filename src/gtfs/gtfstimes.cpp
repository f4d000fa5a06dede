// SPDX-License-Identifier: GPL-3.0-or-later
// The timetable of an imported trip: the arrival and departure at every
// stop, with the times the feed leaves out worked out between known ones.
#include "gtfs/gtfs.h"

#include <cmath>

namespace carnea::gtfs {

// Works in three passes: copies the known times, fills the gaps between them, then checks the
// order of the whole list. A trip that fails gives an empty list and a warning, never an error or
// a partial timetable.
std::vector<trip::TimedStop> tripTimes(const Feed &feed, const Trip &trip, const QStringList &names, Problems &problems)
{
    const int n = static_cast<int>(trip.stops.size());
    std::vector<trip::TimedStop> out(static_cast<size_t>(n));
    std::vector<bool> known(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        trip::TimedStop &s = out[static_cast<size_t>(i)];
        s.row = i + 1;
        // A list of names shorter than the trip's stops is allowed: the remaining stops take the
        // feed's own name.
        s.stop = i < names.size() ? names.at(i) : feed.stopName(trip.stops[static_cast<size_t>(i)]);
        const StopTime t = static_cast<size_t>(i) < trip.times.size() ? trip.times[static_cast<size_t>(i)] : StopTime{};
        // One of the two given stands for both.
        s.arrival = t.arrival >= 0 ? t.arrival : t.departure;
        s.departure = t.departure >= 0 ? t.departure : t.arrival;
        // When both times are negative the arrival stays negative, which marks the stop as one to
        // fill in.
        known[static_cast<size_t>(i)] = s.arrival >= 0;
    }
    // The size test comes first because front() and back() need a non-empty vector. A known last
    // stop is also what ends the search for b below.
    if (n < 2 || !known.front() || !known.back()) {
        problems.warnings.append(
            QStringLiteral("trip %1 has no time at its %2 stop: no times file written")
                .arg(trip.id, n >= 1 && known.front() ? QStringLiteral("last") : QStringLiteral("first")));
        return {};
    }
    auto distance = [&](int i) {
        return static_cast<size_t>(i) < trip.times.size() ? trip.times[static_cast<size_t>(i)].distance : -1.0;
    };
    int interpolated = 0;
    for (int a = 0; a < n - 1;) {
        int b = a + 1;
        while (!known[static_cast<size_t>(b)])
            ++b;
        // Between the known stops a and b: by distance where every stop on the
        // way has one that grows, otherwise evenly.
        bool byDistance = distance(a) >= 0 && distance(b) > distance(a);
        // A stop without a distance gives a negative one and fails here, so a single gap makes the
        // whole stretch even. Equal neighbours pass and get the same time.
        for (int k = a + 1; k < b && byDistance; ++k)
            byDistance = distance(k) >= distance(k - 1) && distance(k) <= distance(b);
        const int from = out[static_cast<size_t>(a)].departure;
        const int to = out[static_cast<size_t>(b)].arrival;
        for (int k = a + 1; k < b; ++k) {
            const double f =
                byDistance ? (distance(k) - distance(a)) / (distance(b) - distance(a)) : double(k - a) / double(b - a);
            trip::TimedStop &s = out[static_cast<size_t>(k)];
            // Each time is worked out from a, so rounding does not add up. With from 1000, to 1600
            // and distances 0, 2 and 8, f is 0.25 and the time 1150; spaced evenly it would be
            // 1300.
            s.arrival = s.departure = from + static_cast<int>(std::lround(f * (to - from)));
            s.interpolated = true;
            ++interpolated;
        }
        a = b;
    }
    for (int i = 0; i < n; ++i) {
        const trip::TimedStop &s = out[static_cast<size_t>(i)];
        // Equal times pass. This runs after the filling, so when b arrives before a departs, the
        // warning may name a filled-in stop between them.
        const bool back = s.departure < s.arrival || (i > 0 && s.arrival < out[static_cast<size_t>(i - 1)].departure);
        if (back) {
            problems.warnings.append(QStringLiteral("trip %1: the time at stop %2 \"%3\" (%4) is before the one "
                                                    "before it: no times file written")
                                         .arg(trip.id)
                                         .arg(i + 1)
                                         .arg(s.stop, trip::timeText(s.arrival)));
            return {};
        }
    }
    if (interpolated > 0)
        problems.warnings.append(QStringLiteral("trip %1: the feed gives no times at %2 stops; they are worked "
                                                "out between the known ones and marked in the times file")
                                     .arg(trip.id)
                                     .arg(interpolated));
    return out;
}

} // namespace carnea::gtfs
