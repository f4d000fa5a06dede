// SPDX-License-Identifier: GPL-3.0-or-later
// The fare files of a GTFS feed: the prices, the rules of the imported route
// and the check of the other routes' rules.
#include "gtfs/gtfsfares.h"

#include "gtfs/gtfstable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace carnea::gtfs {
namespace {

// A rule of another route by its three fields, without making a text of
// them: from the hash of its route (fieldHash(route)) on.
size_t ruleFingerprint(quint64 routeHash, QByteArrayView origin, QByteArrayView destination)
{
    return size_t(fieldHash(destination, fieldHash(origin, routeHash)));
}

// The price of the first rule of each fingerprint: open addressing in one
// array, as the rules of all other routes pass through it.
class PriceByFingerprint
{
public:
    // Empty, with room for count rules without growing (in the memory it
    // had, where that is enough).
    void reset(size_t count)
    {
        m_slots.assign(slotsFor(count, 1024), Slot{});
        m_count = 0;
    }
    // The price kept for rule, after keeping price when it is new.
    int keep(size_t rule, int price)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow(std::max<size_t>(1024, m_slots.size() * 2));
        Slot &s = find(m_slots, rule);
        if (s.price < 0) {
            s = Slot{rule, price};
            ++m_count;
        }
        return s.price;
    }

private:
    struct Slot
    {
        size_t rule = 0;
        int price = -1; // -1: empty
    };
    static Slot &find(std::vector<Slot> &slots, size_t rule)
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = (rule ^ (rule >> 29)) & mask;; i = (i + 1) & mask) {
            if (slots[i].price < 0 || slots[i].rule == rule)
                return slots[i];
        }
    }
    void grow(size_t size)
    {
        std::vector<Slot> bigger(size);
        for (const Slot &s : m_slots)
            if (s.price >= 0)
                find(bigger, s.rule) = s;
        m_slots.swap(bigger);
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

bool parsePrice(QByteArrayView text, int &price)
{
    // Most prices are whole numbers of a few digits.
    if (!text.isEmpty() && text.size() <= 5) {
        int v = 0;
        bool digits = true;
        for (const char c : text) {
            digits = digits && c >= '0' && c <= '9';
            v = v * 10 + (c - '0');
        }
        if (digits) {
            if (v > 32767)
                return false;
            price = v;
            return true;
        }
    }
    bool ok = false;
    const double v = QString::fromUtf8(text).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 32767 || v != std::floor(v))
        return false;
    price = static_cast<int>(v);
    return true;
}

// What the rows of a piece of fare_rules.txt give.
struct FareRulesPiece
{
    int skippedContains = 0;
    // Rules of other routes: those whose fare_attributes.txt has no fare,
    // and the others by their fingerprint, in file order, in parts by
    // fingerprint (each part is checked on a thread of its own).
    int otherRoutesUnknown = 0;
    struct Other
    {
        size_t fingerprint;
        int price;
    };
    static constexpr size_t kParts = 16;
    static size_t partOf(size_t fingerprint) { return (fingerprint >> 40) % kParts; }
    std::array<std::vector<Other>, kParts> others;
    // The rules of the imported route and those without a route, in file
    // order: each with its fields, for what is said about it.
    struct Own
    {
        QByteArray key;
        int price; // -1: no such fare
        int line;
        QByteArray id, route, origin, destination;
    };
    std::vector<Own> own;
    void addLines(int lines)
    {
        for (Own &rule : own)
            rule.line += lines;
    }
};

struct RuleColumns
{
    int id, route, origin, destination, contains;
};

void readFareRuleRows(Table &t, Problems &problems, const RuleColumns &c, const QByteArray &ownRoute,
                      const FieldIndex &priceOf, FareRulesPiece &out)
{
    // The rules of a route mostly follow each other: its hash is made only
    // for a route that is not the one of the rule before.
    QByteArray lastRoute;
    quint64 lastRouteHash = 0;
    while (t.next(problems)) {
        if (!t.at(c.contains).isEmpty()) {
            ++out.skippedContains;
            continue;
        }
        const QByteArrayView ruleRoute = t.at(c.route);
        if (!ruleRoute.isEmpty() && !sameBytes(ruleRoute, ownRoute)) {
            const int price = priceOf.value(t.at(c.id), -1);
            if (price < 0)
                ++out.otherRoutesUnknown;
            else
            {
                if (lastRoute.isEmpty() || !sameBytes(ruleRoute, lastRoute)) {
                    lastRoute = ruleRoute.toByteArray();
                    lastRouteHash = fieldHash(ruleRoute);
                }
                const size_t fingerprint = ruleFingerprint(lastRouteHash, t.at(c.origin), t.at(c.destination));
                out.others[FareRulesPiece::partOf(fingerprint)].push_back({fingerprint, price});
            }
            continue;
        }
        out.own.push_back({FareRules::key(t.at(c.route), t.at(c.origin), t.at(c.destination)),
                           priceOf.value(t.at(c.id)), t.line(), t.at(c.id).toByteArray(), t.at(c.route).toByteArray(),
                           t.at(c.origin).toByteArray(), t.at(c.destination).toByteArray()});
    }
}

// The rules of other routes that came earlier with another price: each
// fingerprint's first price, in file order; the parts of the fingerprints
// on up to four threads (no more than there are processors), each part in
// turn in the same table of a thread.
int otherRulesWrong(const std::vector<FareRulesPiece> &pieces)
{
    constexpr size_t parts = FareRulesPiece::kParts;
    std::array<int, parts> wrong{};
    const auto countPart = [&](size_t part, PriceByFingerprint &prices) {
        size_t count = 0;
        for (const FareRulesPiece &piece : pieces)
            count += piece.others[part].size();
        prices.reset(count); // the first price of each fingerprint
        for (const FareRulesPiece &piece : pieces) {
            for (const FareRulesPiece::Other &o : piece.others[part]) {
                if (prices.keep(o.fingerprint, o.price) != o.price)
                    ++wrong[part];
            }
        }
    };
    // A few rules are checked here at once.
    size_t all = 0;
    for (const FareRulesPiece &piece : pieces)
        for (const std::vector<FareRulesPiece::Other> &o : piece.others)
            all += o.size();
    const size_t wanted = all > 4096 ? size_t(std::clamp(processors(), 1, 4)) : 1;
    // Thread k counts the parts k, k + threads, ...
    std::vector<std::thread> threads;
    for (size_t k = 1; k < wanted; ++k) {
        try {
            threads.emplace_back([&, k, step = wanted] {
                PriceByFingerprint prices;
                for (size_t part = k; part < parts; part += step)
                    countPart(part, prices);
            });
        } catch (const std::system_error &) {
            break; // no more threads: the parts left are counted here
        }
    }
    const size_t started = threads.size() + 1;
    PriceByFingerprint prices;
    for (size_t part = 0; part < parts; ++part) {
        // This thread's own parts, and those of the threads not started.
        const size_t k = part % wanted;
        if (k == 0 || k >= started)
            countPart(part, prices);
    }
    for (std::thread &t : threads)
        t.join();
    int count = 0;
    for (const int w : wrong)
        count += w;
    return count;
}

} // namespace

bool FarePrices::read(FeedSource &source, Problems &problems)
{
    Table t(source, QStringLiteral("fare_attributes.txt"));
    if (!t.open({"fare_id", "price"}, problems))
        return false;
    const int id = t.column("fare_id");
    const int price = t.column("price");
    while (t.next(problems)) {
        int p = 0;
        if (!parsePrice(t.at(price), p)) {
            problems.errors.append(t.where()
                                   + QStringLiteral(": price \"%1\" of fare %2 is not a whole "
                                                    "number from 0 to 32767")
                                         .arg(t.text(price), t.text(id)));
            continue;
        }
        if (priceOf.contains(t.at(id))) {
            problems.errors.append(t.where() + QStringLiteral(": fare_id %1 appears twice").arg(t.text(id)));
            continue;
        }
        ids.push_back(t.at(id).toByteArray());
        priceOf.insert(ids.back(), p);
    }
    return problems.ok();
}

bool FareRules::readRules(FeedSource &source, const QString &routeId, const FarePrices &prices, Problems &problems)
{
    const FieldIndex &priceOf = prices.priceOf;
    Table t(source, QStringLiteral("fare_rules.txt"), Table::Reading::Pieces);
    if (!t.open({"fare_id"}, problems))
        return false;
    const RuleColumns columns{t.column("fare_id"), t.column("route_id"), t.column("origin_id"),
                              t.column("destination_id"), t.column("contains_id")};
    const QByteArray ownRoute = routeId.toUtf8();
    const std::vector<FareRulesPiece> pieces = t.readInPieces<FareRulesPiece>(
        problems, [&](Table &piece, Problems &p, FareRulesPiece &out) {
            readFareRuleRows(piece, p, columns, ownRoute, priceOf, out);
        });
    // The pieces in file order, as if the rules were read one after the
    // other.
    int skippedContains = 0;
    for (const FareRulesPiece &piece : pieces) {
        skippedContains += piece.skippedContains;
        m_otherRoutesWrong += piece.otherRoutesUnknown;
    }
    m_otherRoutesWrong += otherRulesWrong(pieces);
    for (const FareRulesPiece &piece : pieces) {
        for (const FareRulesPiece::Own &rule : piece.own) {
            // Made only for a rule that is noted: most are not.
            const auto where = [&] { return Table::where(t.fileName(), rule.line); };
            if (rule.price < 0) {
                m_notes[rule.key].append({rule.line,
                                          where()
                                              + QStringLiteral(": fare %1 is not in fare_attributes.txt; the "
                                                               "rule is left out")
                                                    .arg(QString::fromUtf8(rule.id))});
                continue;
            }
            const auto known = m_prices.constFind(rule.key);
            if (known == m_prices.cend())
                m_prices.insert(rule.key, rule.price);
            else if (*known != rule.price)
                m_notes[rule.key].append({rule.line,
                                          where()
                                              + QStringLiteral(": a rule for route \"%1\" from \"%2\" to "
                                                               "\"%3\" came earlier with another price (%4); "
                                                               "the earlier one holds")
                                                    .arg(QString::fromUtf8(rule.route), QString::fromUtf8(rule.origin),
                                                         QString::fromUtf8(rule.destination))
                                                    .arg(*known)});
        }
    }
    if (skippedContains > 0)
        problems.warnings.append(
            QStringLiteral("fare_rules.txt: %1 rules with contains_id are left out").arg(skippedContains));
    return problems.ok();
}

std::optional<int> FareRules::fare(QByteArrayView route, QByteArrayView origin, QByteArrayView destination)
{
    for (const bool general : {false, true}) {
        if (general && route.isEmpty())
            continue; // a route without an id has only the general rules, looked up already
        const QByteArrayView r = general ? QByteArrayView() : route;
        // Both zones, the origin's alone, the destination's alone, neither;
        // each key made only when the ones before it gave no price.
        for (const auto &[from, to] :
             {std::pair{origin, destination}, std::pair{origin, QByteArrayView()},
              std::pair{QByteArrayView(), destination}, std::pair<QByteArrayView, QByteArrayView>{}}) {
            const QByteArray k = key(r, from, to);
            if (m_notes.contains(k))
                m_lookedAt.insert(k);
            const auto it = m_prices.constFind(k);
            if (it != m_prices.cend())
                return *it;
        }
    }
    return std::nullopt;
}

void FareRules::warnings(Problems &problems) const
{
    std::vector<Note> used;
    int others = m_otherRoutesWrong;
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it) {
        if (m_lookedAt.contains(it.key()))
            used.insert(used.end(), it->cbegin(), it->cend());
        else
            others += int(it->size());
    }
    std::sort(used.begin(), used.end(), [](const Note &a, const Note &b) { return a.line < b.line; });
    for (const Note &n : used)
        problems.warnings.append(n.text);
    if (others > 0)
        problems.warnings.append(QStringLiteral("fare_rules.txt: %1 rules that this trip does not use are left out "
                                                "or came earlier with another price")
                                     .arg(others));
}

} // namespace carnea::gtfs
