// SPDX-License-Identifier: GPL-3.0-or-later
// Turning one stop sequence of a GTFS feed into a route of the board: the
// fares between the stops' zones, the ticket numbers, the fare data records
// and the announcements with the stops' readings.
#include "core/fare/stopnames.h"
#include "core/io/cp932.h"
#include "gtfs/gtfs.h"
#include "gtfs/gtfsfares.h"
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
    bool routeGiven = false;
    std::thread reading; // not joinable where no thread was to be had
    // The route whose rules are read, once it is known; none when the
    // rules are not wanted.
    std::promise<std::optional<QString>> route;
    // Told once the rules are read: the thread's own end (which takes a
    // while) is waited for only when the import is over.
    std::promise<void> read;
    std::future<void> readDone = read.get_future();

    void readFiles(std::future<std::optional<QString>> routeOfRules)
    {
        FarePrices prices;
        if (prices.read(*source, problems)) {
            const std::optional<QString> id = routeOfRules.get();
            if (id) {
                routeId = *id;
                ok = rules.readRules(*source, routeId, prices, problems);
            }
        }
        read.set_value();
    }

    // The rules read ahead into rules, when they can stand for reading
    // them from source now.
    bool take(const QString &route, FeedSource &into, FareRules &out, Problems &problems, bool &good)
    {
        if (!reading.joinable() || !routeGiven)
            return false;
        readDone.wait();
        if (route != routeId || !problems.ok() || !this->problems.ok()
            || into.used() + source->used() > into.totalCap() || source->totalCap() != into.totalCap())
            return false;
        into.countRead(source->used());
        problems.warnings.append(this->problems.warnings);
        out = std::move(rules);
        good = ok;
        return true;
    }
};

FareFilesAhead::FareFilesAhead(std::unique_ptr<FeedSource> source)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.source = std::move(source);
    try {
        s.reading = std::thread(&State::readFiles, &s, s.route.get_future());
    } catch (const std::system_error &) {
        // No thread to be had: the files are read after the stop times.
    }
}

void FareFilesAhead::readRulesOf(const QString &routeId)
{
    if (m_state->routeGiven)
        return;
    m_state->routeGiven = true;
    m_state->route.set_value(routeId);
}

FareFilesAhead::~FareFilesAhead()
{
    if (!m_state->routeGiven)
        m_state->route.set_value(std::nullopt);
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
