// SPDX-License-Identifier: GPL-3.0-or-later
// The fare files of a GTFS feed: the prices of fare_attributes.txt and the
// rules of fare_rules.txt for one route. Used only by the GTFS reader.
#pragma once

#include "gtfs/fieldindex.h"
#include "gtfs/gtfs.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <optional>

namespace carnea::gtfs {

// The price of each fare of fare_attributes.txt, by the bytes of its
// fare_id.
struct FarePrices
{
    bool read(FeedSource &source, Problems &problems);

    std::deque<QByteArray> ids; // the fare_ids that priceOf holds
    FieldIndex priceOf;
};

// The fare rules of the feed. A rule names a fare (its price) and any of
// route, origin zone and destination zone; an empty field matches every
// value. For a trip of route R from zone o to zone d the first of these
// that a rule gives holds: (R, o, d), (R, o, any), (R, any, d), (R, any,
// any), then the same without a route. So a rule that names the route wins
// over one without, and a rule that names both zones over one that leaves
// a zone open.
//
// Only the rules of the imported route and those without a route are kept;
// the rules of other routes are only counted where they are wrong, for the
// one line of warnings about them.
class FareRules
{
public:
    // fare_attributes.txt, then fare_rules.txt.
    bool read(FeedSource &source, const QString &routeId, Problems &problems)
    {
        FarePrices prices;
        return prices.read(source, problems) && readRules(source, routeId, prices, problems);
    }
    // fare_rules.txt, with the prices read already.
    bool readRules(FeedSource &source, const QString &routeId, const FarePrices &prices, Problems &problems);
    // The price for a trip of route from origin to destination (ids in
    // UTF-8); the rules looked at on the way are remembered for warnings().
    std::optional<int> fare(QByteArrayView route, QByteArrayView origin, QByteArrayView destination);
    // The warnings about rules that the fares looked up so far looked at (a
    // rule left out, or one that came again with another price), in file
    // order, and one line that counts those about the other rules.
    void warnings(Problems &problems) const;

    // The three fields of a rule as one key, in the file's UTF-8.
    static QByteArray key(QByteArrayView route, QByteArrayView origin, QByteArrayView destination)
    {
        QByteArray k;
        k.reserve(route.size() + origin.size() + destination.size() + 2);
        k.append(route).append('\x1F').append(origin).append('\x1F').append(destination);
        return k;
    }

private:
    struct Note
    {
        int line;
        QString text;
    };
    QHash<QByteArray, int> m_prices;        // key -> price of the first rule with that key
    QHash<QByteArray, QList<Note>> m_notes; // key -> what was wrong with rules of that key
    QSet<QByteArray> m_lookedAt;
    int m_otherRoutesWrong = 0; // wrong rules of other routes
};

} // namespace carnea::gtfs
