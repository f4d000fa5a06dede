// SPDX-License-Identifier: GPL-3.0-or-later
// Turning one stop sequence of a GTFS feed into a route of the board: the
// fares between the stops' zones, the ticket numbers, the fare data records
// and the announcements with the stops' readings.
#include "core/fare/stopnames.h"
#include "core/io/cp932.h"
#include "gtfs/gtfs.h"
#include "gtfs/fieldindex.h"
#include "gtfs/gtfstable.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <deque>
#include <future>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace carnea::gtfs {
namespace {

const QString kReadingLanguage = QString::fromUtf16(kLanguageReading);

// ---------------------------------------------------------------- fares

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
    bool read(FeedSource &source, const QString &routeId, Problems &problems);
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

bool FareRules::read(FeedSource &source, const QString &routeId, Problems &problems)
{
    // fare_id -> price, by the bytes of the fare_id
    std::deque<QByteArray> fareIds;
    FieldIndex priceOf;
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
            fareIds.push_back(t.at(id).toByteArray());
            priceOf.insert(fareIds.back(), p);
        }
    }
    if (!problems.ok())
        return false;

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
            const QString where = Table::where(t.fileName(), rule.line);
            if (rule.price < 0) {
                m_notes[rule.key].append({rule.line, where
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
                                          where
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

// ---------------------------------------------------------------- readings

// Translations of stop names from translations.txt in either form:
//  - the older one: trans_id (the text translated), lang, translation;
//  - the current one: table_name, field_name, language, translation and
//    record_id (the stop_id) or field_value (the text translated).
// Kept for the readings in kana (ja-Hrkt) and the names the liquid-crystal
// face shows (en, zh-Hans, ko; zh-CN and zh are zh-Hans).
class Readings
{
public:
    bool read(FeedSource &source, Problems &problems);
    // The reading of a stop: its translation by stop_id, its parent's, the
    // translation of its name, tts_stop_name, and last its name.
    QString reading(const Feed &feed, int stop) const;
    // The stop's name in language: by stop_id, its parent's, by its name;
    // empty when the feed has none.
    QString translation(const Feed &feed, int stop, const QString &language) const;

private:
    void add(const QString &language, bool byStopId, const QString &key, const QString &text);
    // language -> stop_id or name -> translation
    QHash<QString, QHash<QString, QString>> m_byStopId;
    QHash<QString, QHash<QString, QString>> m_byName;
};

// The languages kept: the reading and the face's three.
bool keptLanguage(const QString &language)
{
    return language == kReadingLanguage || language == QString::fromUtf16(kLanguageEnglish)
        || language == QString::fromUtf16(kLanguageChinese) || language == QString::fromUtf16(kLanguageKorean);
}

void Readings::add(const QString &language, bool byStopId, const QString &key, const QString &text)
{
    const QString kept = normalizedLanguage(language);
    if (!keptLanguage(kept) || text.isEmpty() || key.isEmpty())
        return;
    (byStopId ? m_byStopId : m_byName)[kept].insert(key, text);
}

bool Readings::read(FeedSource &source, Problems &problems)
{
    Table t(source, QStringLiteral("translations.txt"));
    if (!t.present())
        return true;
    // The header tells the two forms apart: the current one has table_name.
    if (!t.open({}, problems))
        return false;
    const auto lacks = [&](std::initializer_list<const char *> required) {
        bool lacking = false;
        for (const char *name : required) {
            if (t.column(name) < 0) {
                problems.errors.append(QStringLiteral("translations.txt: no column %1").arg(QString::fromLatin1(name)));
                lacking = true;
            }
        }
        return lacking;
    };
    if (t.column("table_name") >= 0) {
        if (lacks({"field_name", "language", "translation"}))
            return false;
        const int table = t.column("table_name");
        const int field = t.column("field_name");
        const int language = t.column("language");
        const int translation = t.column("translation");
        const int record = t.column("record_id");
        const int value = t.column("field_value");
        if (record < 0 && value < 0) {
            problems.errors.append(QStringLiteral("translations.txt: no column record_id or field_value"));
            return false;
        }
        while (t.next(problems)) {
            if (t.at(table) != "stops" || t.at(field) != "stop_name")
                continue;
            const QString text = t.text(translation);
            if (!t.at(record).isEmpty())
                add(t.text(language), true, t.text(record), text);
            else
                add(t.text(language), false, t.text(value), text);
        }
    } else {
        if (lacks({"trans_id", "lang", "translation"}))
            return false;
        const int id = t.column("trans_id");
        const int lang = t.column("lang");
        const int translation = t.column("translation");
        while (t.next(problems))
            add(t.text(lang), false, t.text(id), t.text(translation));
    }
    return problems.ok();
}

QString Readings::translation(const Feed &feed, int stop, const QString &language) const
{
    const Stop &s = feed.stops[static_cast<size_t>(stop)];
    const Stop *parent = s.parent >= 0 ? &feed.stops[static_cast<size_t>(s.parent)] : nullptr;
    const QHash<QString, QString> byStopId = m_byStopId.value(language);
    if (const auto it = byStopId.constFind(s.id); it != byStopId.cend())
        return *it;
    if (parent)
        if (const auto it = byStopId.constFind(parent->id); it != byStopId.cend())
            return *it;
    return m_byName.value(language).value(feed.stopName(stop));
}

QString Readings::reading(const Feed &feed, int stop) const
{
    const Stop &s = feed.stops[static_cast<size_t>(stop)];
    const Stop *parent = s.parent >= 0 ? &feed.stops[static_cast<size_t>(s.parent)] : nullptr;
    if (const QString t = translation(feed, stop, kReadingLanguage); !t.isEmpty())
        return t;
    const QString name = feed.stopName(stop);
    if (!s.ttsName.isEmpty())
        return s.ttsName;
    if (parent && !parent->ttsName.isEmpty())
        return parent->ttsName;
    return name;
}

// ---------------------------------------------------------------- text

// CP932 of text; every character CP932 lacks becomes "?" and is reported.
QByteArray toCp932(const QString &text, const QString &what, Problems &problems)
{
    bool ok = false;
    const QByteArray bytes = cp932::encode(text, &ok);
    if (ok)
        return bytes;
    QStringList lacking;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, len);
        i += len - 1;
        if (!cp932::canEncode(ch))
            lacking.append(
                QStringLiteral("%1 (U+%2)").arg(ch).arg(ch.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper());
    }
    problems.warnings.append(QStringLiteral("%1: %2 has no CP932 form and is written as \"?\"")
                                 .arg(what, lacking.join(QStringLiteral(", "))));
    return bytes;
}

} // namespace

QString welcomeText(const QString &headsign)
{
    QString place = headsign.trimmed();
    if (place.endsWith(QStringLiteral("行き")))
        place.chop(2);
    else if (place.endsWith(QStringLiteral("行")) && !place.endsWith(QStringLiteral("銀行")))
        place.chop(1);
    return QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。").arg(place);
}

QByteArray announcementCsv(const std::vector<AnnouncementEntry> &entries)
{
    QByteArray out;
    for (const AnnouncementEntry &e : entries) {
        // The text is always quoted; the reader of the file knows no escaped
        // quote, so a double quote in the text becomes "”".
        QString text = e.text;
        text.replace(QLatin1Char('"'), QChar(0x201D));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += '"' + cp932::encode(text) + "\"," + QByteArray::number(e.dataStep) + ','
            + QByteArray::number(e.soundFlag) + "\r\n";
    }
    return out;
}

struct FareFilesAhead::State
{
    std::unique_ptr<FeedSource> source;
    QString routeId;
    FareRules rules;
    Problems problems;
    bool ok = false;
    bool started = false;
    std::thread reading;
    // Told once the rules are read: the thread's own end (which takes a
    // while) is waited for only when the import is over.
    std::promise<void> read;
    std::future<void> readDone = read.get_future();

    // The rules read ahead into rules, when they can stand for reading
    // them from source now.
    bool take(const QString &route, FeedSource &into, FareRules &out, Problems &problems, bool &good)
    {
        if (started)
            readDone.wait();
        if (!started || route != routeId || !problems.ok() || !this->problems.ok()
            || into.used() + source->used() > into.totalCap() || source->totalCap() != into.totalCap())
            return false;
        into.countRead(source->used());
        problems.warnings.append(this->problems.warnings);
        out = std::move(rules);
        good = ok;
        return true;
    }
};

FareFilesAhead::FareFilesAhead(std::unique_ptr<FeedSource> source, const QString &routeId)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.source = std::move(source);
    s.routeId = routeId;
    try {
        s.reading = std::thread([&s] {
            s.ok = s.rules.read(*s.source, s.routeId, s.problems);
            s.read.set_value();
        });
        s.started = true;
    } catch (const std::system_error &) {
        // No thread to be had: the files are read after the stop times.
    }
}

FareFilesAhead::~FareFilesAhead()
{
    if (m_state->reading.joinable())
        m_state->reading.join();
}

bool importTrip(FeedSource &source, const Feed &feed, int tripIndex, TicketMode mode, ImportedRoute &out,
                Problems &problems, FareFilesAhead *ahead)
{
    out = ImportedRoute{};
    if (tripIndex < 0 || tripIndex >= static_cast<int>(feed.trips.size())) {
        problems.errors.append(QStringLiteral("no such trip"));
        return false;
    }
    const Trip &trip = feed.trips[static_cast<size_t>(tripIndex)];
    const Route &route = feed.routes[static_cast<size_t>(trip.route)];
    const std::vector<int> &stops = trip.stops;
    const int n = static_cast<int>(stops.size());
    if (n < 2) {
        problems.errors.append(
            QStringLiteral("trip %1 has %2 stops in stop_times.txt; a route needs at least two").arg(trip.id).arg(n));
        return false;
    }
    if (n > kFareRows) {
        problems.errors.append(
            QStringLiteral("trip %1 has %2 stops; a route holds at most %3").arg(trip.id).arg(n).arg(kFareRows));
        return false;
    }

    FareRules rules;
    bool faresRead = false;
    if (!(ahead && ahead->m_state->take(route.id, source, rules, problems, faresRead)))
        faresRead = rules.read(source, route.id, problems);
    Readings readings;
    if (!faresRead || !readings.read(source, problems))
        return false;

    // "stop 4 "病院" (ST4)"
    auto label = [&](int i) {
        const int stop = stops[static_cast<size_t>(i)];
        return QStringLiteral("stop %1 \"%2\" (%3)")
            .arg(i + 1)
            .arg(feed.stopName(stop), feed.stops[static_cast<size_t>(stop)].id);
    };

    // Phase 1: the fare from every stop to every later stop; -1 where no
    // rule gives one.
    std::vector<int> fare(static_cast<size_t>(n * n), 0);
    auto at = [&](int from, int to) -> int & { return fare[static_cast<size_t>(from * n + to)]; };
    // The zones in UTF-8, as the rules hold them, made once a stop.
    const QByteArray routeId = route.id.toUtf8();
    std::vector<QString> zones(static_cast<size_t>(n));
    std::vector<QByteArray> zoneIds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        zones[static_cast<size_t>(i)] = feed.stopZone(stops[static_cast<size_t>(i)]);
        zoneIds[static_cast<size_t>(i)] = zones[static_cast<size_t>(i)].toUtf8();
    }
    for (int from = 0; from < n; ++from) {
        for (int to = from + 1; to < n; ++to) {
            const std::optional<int> f =
                rules.fare(routeId, zoneIds[static_cast<size_t>(from)], zoneIds[static_cast<size_t>(to)]);
            at(from, to) = f.value_or(-1);
            if (!f)
                problems.warnings.append(
                    QStringLiteral("no fare from %1, zone \"%2\", to %3, zone \"%4\": "
                                   "written as -1")
                        .arg(label(from), zones[static_cast<size_t>(from)], label(to), zones[static_cast<size_t>(to)]));
        }
    }

    rules.warnings(problems);

    // Phase 2: ticket numbers. Each stop issues a new number, or, when equal
    // fares are merged, a stop whose fares to every later stop equal those of
    // the stop before shares that stop's number.
    std::vector<int> ticket(static_cast<size_t>(n), 0);
    std::vector<int> firstStopOf{-1}; // index 0 unused
    for (int i = 0; i < n; ++i) {
        bool same = false;
        if (mode == TicketMode::MergeEqualFares && i > 0) {
            same = true;
            for (int to = i + 1; to < n && same; ++to)
                same = at(i - 1, to) == at(i, to);
        }
        if (same) {
            ticket[static_cast<size_t>(i)] = ticket[static_cast<size_t>(i - 1)];
            continue;
        }
        const int t = static_cast<int>(firstStopOf.size());
        if (t > kMaxTickets) {
            problems.errors.append(QStringLiteral("%1 would issue ticket number %2: the board shows at most %3 "
                                                  "ticket numbers%4")
                                       .arg(label(i))
                                       .arg(t)
                                       .arg(kMaxTickets)
                                       .arg(mode == TicketMode::PerStop
                                                ? QStringLiteral("; try --merge-equal-fares, which lets stops "
                                                                 "with equal fares share a number")
                                                : QString()));
            return false;
        }
        ticket[static_cast<size_t>(i)] = t;
        firstStopOf.push_back(i);
    }
    out.ticketCount = static_cast<int>(firstStopOf.size()) - 1;

    // Phase 3: the records. At stop r, a ticket already issued at an earlier
    // stop pays the fare from the stop that first issued it; a ticket first
    // issued at r (r's own when r starts its number) and later ones are 0.
    // A stop that shares its number with the stops before it thus shows the
    // fare for its own number too: those who boarded at the earlier stops
    // alight here, and the equal fares make that fare right for all of them.
    out.records.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        hy3::Record rec;
        const QString name = feed.stopName(stops[static_cast<size_t>(r)]);
        rec.name = toCp932(name, label(r), problems);
        if (rec.name.size() > 0xFFFF) {
            problems.errors.append(label(r) + QStringLiteral(": the name is longer than 65535 bytes"));
            return false;
        }
        rec.seiriNum = static_cast<qint16>(ticket[static_cast<size_t>(r)]);
        for (int t = 1; t <= ticket[static_cast<size_t>(r)]; ++t) {
            const int first = firstStopOf[static_cast<size_t>(t)];
            if (first < r)
                rec.fares[static_cast<size_t>(t - 1)] = static_cast<qint16>(at(first, r));
        }
        out.records.push_back(std::move(rec));
        // The names of the liquid-crystal face, and the reading above them
        // where the feed gives one.
        const int stop = stops[static_cast<size_t>(r)];
        for (const QString &language : {QString::fromUtf16(kLanguageEnglish), QString::fromUtf16(kLanguageChinese),
                                        QString::fromUtf16(kLanguageKorean)}) {
            if (const QString t = readings.translation(feed, stop, language); !t.isEmpty())
                out.names.append({r + 1, language, t});
        }
        if (const QString reading = readings.reading(feed, stop); reading != name)
            out.names.append({r + 1, kReadingLanguage, reading});
    }

    // Phase 4: the announcements: a welcome that does not step the fares,
    // then "next is" for every stop from the second on.
    QString headsign = trip.headsign;
    if (headsign.isEmpty())
        headsign = trip.firstStopHeadsign;
    if (headsign.isEmpty())
        headsign = feed.stopName(stops.back());
    out.announcements.push_back({welcomeText(headsign), 0, 0});
    for (int r = 1; r < n; ++r) {
        const QString reading = readings.reading(feed, stops[static_cast<size_t>(r)]);
        const QString text = r == n - 1 ? QStringLiteral("次は、終点、%1です。").arg(reading)
                                        : QStringLiteral("次は、%1です。").arg(reading);
        out.announcements.push_back({text, 1, 1});
    }
    for (size_t i = 0; i < out.announcements.size(); ++i)
        toCp932(out.announcements[i].text, QStringLiteral("announcement %1").arg(i + 1), problems);

    // Phase 5: the timetable, under the names the board will show.
    QStringList names;
    for (const hy3::Record &rec : out.records)
        names.append(cp932::decode(rec.name));
    out.times = tripTimes(feed, trip, names, problems);

    out.hy3 = hy3::serialize(out.records);
    out.tapeCsv = announcementCsv(out.announcements);
    out.namesCsv = stopNamesCsv(out.names);
    return true;
}

} // namespace carnea::gtfs
