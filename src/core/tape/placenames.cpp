// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/placenames.h"

#include <QResource>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <deque>
#include <optional>

namespace carnea {
namespace {

// Names of one character are words, never looked up; names are at most this
// long (longer ones are left out).
constexpr qsizetype kShortest = 2;
constexpr qsizetype kLongest = 16;

int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(n));
    return c != 0 ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

} // namespace

const PlaceNameTable::Entry *PlaceNameTable::find(QByteArrayView name) const
{
    const QByteArrayView text(m_text);
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), name, [&text](const Entry &e, QByteArrayView n) {
            return compareBytes(text.sliced(e.name.at, e.name.size), n) < 0;
        });
    if (it == m_entries.end() || compareBytes(text.sliced(it->name.at, it->name.size), name) != 0)
        return nullptr;
    return &*it;
}

FixedReading PlaceNameTable::match(const QString &text, qsizetype i, const QList<bool> *wordEnds) const
{
    const qsizetype longest = qMin(kLongest, text.size() - i);
    for (qsizetype length = longest; length >= kShortest; --length) {
        if (wordEnds && wordEnds->size() > i + length && !wordEnds->at(i + length))
            continue;
        if (const Entry *e = find(QStringView(text).mid(i, length).toUtf8()))
            return {length, QString::fromUtf8(QByteArrayView(m_text).sliced(e->kana.at, e->kana.size))};
    }
    return {};
}

QString PlaceNameTable::kanaOf(const QString &town) const
{
    const Entry *e = find(town.toUtf8());
    return e ? QString::fromUtf8(QByteArrayView(m_text).sliced(e->kana.at, e->kana.size)) : QString();
}

PlaceNames PlaceNames::parse(const QByteArray &text)
{
    PlaceNames out;
    out.m_text = text;
    out.m_towns.reserve(size_t(text.size() / 26));
    const QByteArrayView all(out.m_text);
    for (qsizetype at = 0; at < all.size();) {
        qsizetype eol = all.indexOf('\n', at);
        if (eol < 0)
            eol = all.size();
        const qsizetype lineAt = at;
        const QByteArrayView line = all.sliced(at, eol - at);
        at = eol + 1;
        if (line.isEmpty() || line.front() == '#')
            continue;
        const qsizetype tab1 = line.indexOf('\t');
        if (tab1 < 0)
            continue;
        const qsizetype tab2 = line.indexOf('\t', tab1 + 1);
        if (tab2 >= 0 && tab1 == 1 && line.front() == 'P') {
            if (!out.m_prefectures.isEmpty())
                out.m_prefectures.back().end = out.m_municipalities.size();
            out.m_prefectures.append({QString::fromUtf8(line.sliced(2, tab2 - 2)), out.m_municipalities.size(), 0});
        } else if (tab2 >= 0 && tab1 == 1 && line.front() == 'M' && !out.m_prefectures.isEmpty()) {
            if (!out.m_municipalities.isEmpty())
                out.m_municipalities.back().end = qsizetype(out.m_towns.size());
            out.m_municipalities.append({QString::fromUtf8(line.sliced(2, tab2 - 2)), int(out.m_prefectures.size()) - 1,
                                         qsizetype(out.m_towns.size()), 0});
        } else if (tab2 < 0 && !out.m_municipalities.isEmpty() && tab1 > 0 && tab1 + 1 < line.size()) {
            // Two characters or more (a kanji is 3 bytes, a kana too; two
            // ASCII characters are no town name anyway).
            if (tab1 < 4)
                continue;
            out.m_towns.push_back({{quint32(lineAt), quint32(tab1)},
                                   {quint32(lineAt + tab1 + 1), quint32(line.size() - tab1 - 1)},
                                   int(out.m_municipalities.size()) - 1});
        }
    }
    if (!out.m_municipalities.isEmpty())
        out.m_municipalities.back().end = qsizetype(out.m_towns.size());
    if (!out.m_prefectures.isEmpty())
        out.m_prefectures.back().end = out.m_municipalities.size();
    return out;
}

const PlaceNames &PlaceNames::builtIn()
{
    static const PlaceNames names = [] {
        const QResource data(QStringLiteral(":/carnea/placenames.txt"));
        if (!data.isValid())
            return PlaceNames();
        return parse(data.uncompressedData());
    }();
    return names;
}

// The form of areasData(), all numbers 32-bit little-endian but the
// municipalities of the names (16-bit): "CPA1", the numbers of prefectures,
// municipalities, names and municipalities of names, the size of the text;
// each prefecture (its name's place and size in the text, its first
// municipality and the one after its last), each municipality (its name's
// place and size, its prefecture), each name in order of its bytes (its
// place in the text and its first municipality; one more pair closes the
// last), the municipalities of the names, the text.
namespace {

constexpr char kAreasMagic[4] = {'C', 'P', 'A', '1'};
constexpr qsizetype kAreasHead = 24;

void putU32(QByteArray &out, quint32 v)
{
    const uchar b[4] = {uchar(v), uchar(v >> 8), uchar(v >> 16), uchar(v >> 24)};
    out.append(reinterpret_cast<const char *>(b), 4);
}

quint32 u32At(const uchar *p, qsizetype i)
{
    p += 4 * i;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

QByteArray PlaceNames::areasData() const
{
    QByteArray text;
    const auto place = [&text](QByteArrayView bytes) {
        const quint32 at = quint32(text.size());
        text.append(bytes);
        return at;
    };
    // Each name once, with the municipalities of its towns in order.
    std::vector<quint32> towns(m_towns.size());
    for (size_t t = 0; t < towns.size(); ++t)
        towns[t] = quint32(t);
    std::stable_sort(towns.begin(), towns.end(),
                     [this](quint32 a, quint32 b) { return compareBytes(view(m_towns[a].name), view(m_towns[b].name)) < 0; });
    QByteArray head, prefectures, municipalities, names, refs;
    for (const Prefecture &p : m_prefectures) {
        const QByteArray name = p.name.toUtf8();
        putU32(prefectures, place(name));
        putU32(prefectures, quint32(name.size()));
        putU32(prefectures, quint32(p.first));
        putU32(prefectures, quint32(p.end));
    }
    for (const Municipality &m : m_municipalities) {
        const QByteArray name = m.name.toUtf8();
        putU32(municipalities, place(name));
        putU32(municipalities, quint32(name.size()));
        putU32(municipalities, quint32(m.prefecture));
    }
    if (m_municipalities.size() > 0xFFFF)
        return QByteArray();
    quint32 nameCount = 0, refCount = 0;
    for (size_t i = 0; i < towns.size();) {
        const QByteArrayView name = view(m_towns[towns[i]].name);
        std::vector<int> of;
        size_t j = i;
        for (; j < towns.size() && view(m_towns[towns[j]].name) == name; ++j)
            of.push_back(m_towns[towns[j]].municipality);
        std::sort(of.begin(), of.end());
        of.erase(std::unique(of.begin(), of.end()), of.end());
        putU32(names, place(name));
        putU32(names, refCount);
        for (const int m : of) {
            const uchar b[2] = {uchar(m), uchar(m >> 8)};
            refs.append(reinterpret_cast<const char *>(b), 2);
        }
        refCount += quint32(of.size());
        ++nameCount;
        i = j;
    }
    putU32(names, quint32(text.size()));
    putU32(names, refCount);
    head.append(kAreasMagic, 4);
    putU32(head, quint32(m_prefectures.size()));
    putU32(head, quint32(m_municipalities.size()));
    putU32(head, nameCount);
    putU32(head, refCount);
    putU32(head, quint32(text.size()));
    return head + prefectures + municipalities + names + refs + text;
}

PlaceNames PlaceNames::fromAreasData(QByteArrayView data)
{
    PlaceNames out;
    if (data.size() < kAreasHead || std::memcmp(data.data(), kAreasMagic, 4) != 0)
        return out;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    const qint64 prefectures = u32At(p, 1), municipalities = u32At(p, 2), names = u32At(p, 3), refs = u32At(p, 4),
                 textSize = u32At(p, 5);
    const qint64 prefecturesAt = kAreasHead, municipalitiesAt = prefecturesAt + 16 * prefectures,
                 namesAt = municipalitiesAt + 12 * municipalities, refsAt = namesAt + 8 * (names + 1),
                 textAt = refsAt + 2 * refs;
    if (textAt + textSize != data.size())
        return out;
    const QByteArrayView text = data.sliced(textAt);
    const auto name = [&](const uchar *at) -> std::optional<QString> {
        const quint32 start = u32At(at, 0), size = u32At(at, 1);
        if (qint64(start) + size > textSize)
            return std::nullopt;
        return QString::fromUtf8(text.sliced(start, size));
    };
    for (qint64 i = 0; i < prefectures; ++i) {
        const uchar *at = p + prefecturesAt + 16 * i;
        const std::optional<QString> n = name(at);
        const qsizetype first = u32At(at, 2), end = u32At(at, 3);
        if (!n || first > end || end > municipalities)
            return PlaceNames();
        out.m_prefectures.append({*n, first, end});
    }
    for (qint64 i = 0; i < municipalities; ++i) {
        const uchar *at = p + municipalitiesAt + 12 * i;
        const std::optional<QString> n = name(at);
        const int prefecture = int(u32At(at, 2));
        if (!n || prefecture >= prefectures)
            return PlaceNames();
        out.m_municipalities.append({*n, prefecture, 0, 0});
    }
    // Each name and its municipalities are checked where a look-up reads
    // them: the index is not read through at the start (a route asks for
    // a few thousand of its 116,700 names).
    const uchar *index = p + namesAt;
    if (u32At(index, 2 * names) != textSize || u32At(index, 2 * names + 1) != refs)
        return PlaceNames();
    out.m_index = TownIndex{text, index, p + refsAt, qsizetype(names), quint32(refs), int(municipalities)};
    return out;
}

QList<int> PlaceNames::TownIndex::municipalitiesOf(QByteArrayView name) const
{
    // A name whose place does not lie in the text is read as none.
    const auto nameAt = [this](qsizetype i) {
        const quint32 start = u32At(names, 2 * i), end = u32At(names, 2 * i + 2);
        return start <= end && end <= text.size() ? text.sliced(start, end - start) : QByteArrayView();
    };
    qsizetype low = 0, high = count;
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (compareBytes(nameAt(mid), name) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    QList<int> out;
    if (low == count || compareBytes(nameAt(low), name) != 0)
        return out;
    // Only the municipalities that are there.
    const quint32 end = std::min(u32At(names, 2 * low + 3), refs);
    for (quint32 r = u32At(names, 2 * low + 1); r < end; ++r) {
        const int m = municipalities[2 * r] | municipalities[2 * r + 1] << 8;
        if (m < municipalityCount)
            out.append(m);
    }
    return out;
}

int PlaceNames::prefectureOf(const QString &area, QString *rest) const
{
    for (int p = 0; p < m_prefectures.size(); ++p) {
        if (area.startsWith(m_prefectures[p].name)) {
            if (rest)
                *rest = area.mid(m_prefectures[p].name.size()).trimmed();
            return p;
        }
    }
    return -1;
}

QList<int> PlaceNames::municipalitiesOf(int prefecture, const QString &name) const
{
    QList<int> out;
    if (name.isEmpty())
        return out;
    const Prefecture &p = m_prefectures[prefecture];
    for (qsizetype m = p.first; m < p.end; ++m) {
        // 札幌市 takes in every ward of the city.
        if (m_municipalities[m].name.startsWith(name))
            out.append(int(m));
    }
    return out;
}

QString PlaceNames::normalArea(const QString &text) const
{
    QString rest;
    const int p = prefectureOf(text.trimmed(), &rest);
    if (p < 0)
        return QString();
    QString best;
    const Prefecture &pref = m_prefectures[p];
    bool cityOfWards = false;
    for (qsizetype m = pref.first; m < pref.end; ++m) {
        const QString &name = m_municipalities[m].name;
        if (rest.startsWith(name) && name.size() > best.size())
            best = name;
        // 札幌市 alone: the city of the wards 札幌市中央区, 札幌市北区, ...
        cityOfWards = cityOfWards || (rest.endsWith(u'市') && name.startsWith(rest) && name.endsWith(u'区'));
    }
    if (best.isEmpty() && cityOfWards)
        best = rest;
    return pref.name + best;
}

std::vector<quint32> PlaceNames::sortedTowns(qsizetype first, qsizetype end) const
{
    std::vector<quint32> towns;
    towns.reserve(size_t(end - first));
    for (qsizetype t = first; t < end; ++t)
        towns.push_back(quint32(t));
    std::sort(towns.begin(), towns.end(), [this](quint32 a, quint32 b) {
        const int byName = compareBytes(view(m_towns[a].name), view(m_towns[b].name));
        return byName != 0 ? byName < 0 : compareBytes(view(m_towns[a].kana), view(m_towns[b].kana)) < 0;
    });
    return towns;
}

QString PlaceNames::townSuffixKana(qsizetype first, qsizetype end) const
{
    const QByteArray cho = QStringLiteral("チョウ").toUtf8();
    const QByteArray machi = QStringLiteral("マチ").toUtf8();
    const QByteArray town = QStringLiteral("町").toUtf8();
    int choCount = 0, machiCount = 0;
    for (qsizetype t = first; t < end; ++t) {
        if (!view(m_towns[size_t(t)].name).endsWith(town))
            continue;
        const QByteArrayView kana = view(m_towns[size_t(t)].kana);
        choCount += kana.endsWith(cho) ? 1 : 0;
        machiCount += kana.endsWith(machi) ? 1 : 0;
    }
    // Three in five at least, of enough towns to tell.
    const int all = choCount + machiCount;
    if (all < 10)
        return QString();
    if (5 * choCount >= 3 * all)
        return QStringLiteral("チョー");
    if (5 * machiCount >= 3 * all)
        return QStringLiteral("マチ");
    return QString();
}

PlaceNameTable PlaceNames::table(const QString &area) const
{
    PlaceNameTable out;
    out.m_text = m_text;
    QString rest;
    const int p = prefectureOf(area.trimmed(), &rest);
    qsizetype first = 0, end = qsizetype(m_towns.size());
    if (p >= 0) {
        const Prefecture &pref = m_prefectures[p];
        first = pref.first < pref.end ? m_municipalities[pref.first].first : 0;
        end = pref.first < pref.end ? m_municipalities[pref.end - 1].end : 0;
    }
    // The towns of the area in order of name and kana, each run of one name
    // weighed at once: the whole country takes a name as three in five of
    // its towns of that name read it at least, a prefecture as most of its
    // towns of that name read it.
    const std::vector<quint32> towns = sortedTowns(first, end);
    out.m_townSuffix = townSuffixKana(first, end);
    std::vector<PlaceNameTable::Entry> chosen;
    auto sameName = [this](quint32 a, quint32 b) { return view(m_towns[a].name) == view(m_towns[b].name); };
    auto sameKana = [this](quint32 a, quint32 b) { return view(m_towns[a].kana) == view(m_towns[b].kana); };
    for (size_t i = 0; i < towns.size();) {
        size_t j = i;
        int readings = 0, most = 0;
        quint32 kana = towns[i];
        while (j < towns.size() && sameName(towns[j], towns[i])) {
            size_t k = j;
            while (k < towns.size() && sameName(towns[k], towns[i]) && sameKana(towns[k], towns[j]))
                ++k;
            ++readings;
            if (int(k - j) > most) {
                most = int(k - j);
                kana = towns[j];
            }
            j = k;
        }
        // The country: three in five towns of the name at least.
        const bool take = p < 0 ? 5 * most >= 3 * int(j - i) : 2 * most > int(j - i);
        if (take)
            chosen.push_back({m_towns[towns[i]].name, m_towns[kana].kana});
        i = j;
    }
    auto byName = [this](const PlaceNameTable::Entry &a, const PlaceNameTable::Entry &b) {
        return compareBytes(view(a.name), view(b.name)) < 0;
    };
    // Both sorted by name; where a name is in both, over's entry.
    auto mergeOver = [&byName](const std::vector<PlaceNameTable::Entry> &over,
                               const std::vector<PlaceNameTable::Entry> &under) {
        std::vector<PlaceNameTable::Entry> merged;
        merged.reserve(over.size() + under.size());
        auto o = over.begin();
        auto u = under.begin();
        while (o != over.end() || u != under.end()) {
            if (u == under.end() || (o != over.end() && byName(*o, *u))) {
                merged.push_back(*o++);
            } else if (o == over.end() || byName(*u, *o)) {
                merged.push_back(*u++);
            } else {
                merged.push_back(*o++);
                ++u;
            }
        }
        return merged;
    };
    // A name the prefecture does not have is read as the whole country reads
    // it, where it reads it one way.
    if (p >= 0)
        chosen = mergeOver(chosen, cachedTable(QString())->m_entries);
    // A municipality's own towns come before the prefecture's reading.
    if (p >= 0) {
        std::vector<PlaceNameTable::Entry> own;
        const QList<int> municipalities = municipalitiesOf(p, rest);
        if (!municipalities.isEmpty()) {
            const QString own = townSuffixKana(m_municipalities[municipalities.first()].first,
                                               m_municipalities[municipalities.last()].end);
            if (!own.isEmpty())
                out.m_townSuffix = own;
        }
        for (const int m : municipalities) {
            for (qsizetype t = m_municipalities[m].first; t < m_municipalities[m].end; ++t)
                own.push_back({m_towns[size_t(t)].name, m_towns[size_t(t)].kana});
        }
        std::stable_sort(own.begin(), own.end(), byName);
        own.erase(std::unique(own.begin(), own.end(),
                              [this](const auto &a, const auto &b) { return view(a.name) == view(b.name); }),
                  own.end());
        chosen = mergeOver(own, chosen); // the same name: the municipality's
    }
    out.m_entries = std::move(chosen);
    return out;
}

std::shared_ptr<const PlaceNameTable> PlaceNames::cachedTable(const QString &area) const
{
    {
        std::lock_guard lock(m_cache->mutex);
        if (const auto found = m_cache->tables.value(area))
            return found;
    }
    // Made without the lock: a prefecture's table takes the country's.
    auto made = std::make_shared<const PlaceNameTable>(table(area));
    std::lock_guard lock(m_cache->mutex);
    std::shared_ptr<const PlaceNameTable> &slot = m_cache->tables[area];
    if (!slot)
        slot = std::move(made);
    return slot;
}

std::vector<QList<int>> PlaceNames::townMunicipalities(const std::deque<QByteArray> &keys,
                                                       const QHash<QByteArrayView, int> &keyIndex) const
{
    std::vector<QList<int>> municipalitiesOf(keys.size());
    if (m_index.count > 0) {
        for (size_t k = 0; k < keys.size(); ++k)
            municipalitiesOf[k] = m_index.municipalitiesOf(keys[k]);
        return municipalitiesOf;
    }
    // A town is looked up only when its name begins as a key does (its
    // first three bytes, folded into a set of 65,536): most of the
    // country's towns cost one look at a bit.
    const auto beginning = [](QByteArrayView text) {
        unsigned folded = 0;
        for (qsizetype i = 0; i < 3 && i < text.size(); ++i)
            folded = folded * 131 + static_cast<unsigned char>(text[i]);
        return folded & 0xFFFF;
    };
    std::bitset<0x10000> keyBeginnings;
    for (const QByteArray &key : keys)
        keyBeginnings.set(beginning(key));
    if (!keyIndex.isEmpty()) {
        for (const Town &town : m_towns) {
            const QByteArrayView name = view(town.name);
            if (!keyBeginnings.test(beginning(name)))
                continue;
            const auto it = keyIndex.constFind(name);
            if (it != keyIndex.cend())
                municipalitiesOf[size_t(*it)].append(town.municipality);
        }
    }
    return municipalitiesOf;
}

QString PlaceNames::guessArea(const QStringList &names) const
{
    // Every start of a name that may be a town, each looked up once: one
    // pass over the country's towns gathers the municipalities of each.
    std::deque<QByteArray> keys; // stay where they are: keyIndex views them
    QHash<QByteArrayView, int> keyIndex;
    std::vector<int> starts; // the key of each start of each name, in order
    for (const QString &name : names) {
        for (qsizetype length = kShortest; length <= kLongest && length <= name.size(); ++length) {
            QByteArray key = name.left(length).toUtf8();
            auto it = keyIndex.constFind(QByteArrayView(key));
            if (it == keyIndex.cend()) {
                keys.push_back(std::move(key));
                it = keyIndex.insert(QByteArrayView(keys.back()), int(keys.size()) - 1);
            }
            starts.push_back(*it);
        }
    }
    std::vector<QList<int>> municipalitiesOf = townMunicipalities(keys, keyIndex);
    // Each town a name starts with counts for the places it is found in, the
    // more the fewer those are: 駅前 is everywhere and tells nothing, 勝平
    // tells. (Town names inside a stop name are too often parts of words.)
    std::vector<QList<int>> prefecturesOf(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        QList<int> &municipalities = municipalitiesOf[k];
        std::sort(municipalities.begin(), municipalities.end());
        municipalities.erase(std::unique(municipalities.begin(), municipalities.end()), municipalities.end());
        QList<int> &prefectures = prefecturesOf[k];
        for (const int m : municipalities)
            prefectures.append(m_municipalities[m].prefecture);
        std::sort(prefectures.begin(), prefectures.end());
        prefectures.erase(std::unique(prefectures.begin(), prefectures.end()), prefectures.end());
    }
    QHash<int, double> byMunicipality;
    QHash<int, double> byPrefecture;
    for (const int k : starts) {
        const QList<int> &municipalities = municipalitiesOf[size_t(k)];
        const QList<int> &prefectures = prefecturesOf[size_t(k)];
        for (const int m : municipalities)
            byMunicipality[m] += 1.0 / double(municipalities.size());
        for (const int p : prefectures)
            byPrefecture[p] += 1.0 / double(prefectures.size());
    }
    auto best = [](const QHash<int, double> &scores, double *second) {
        int key = -1;
        double top = 0;
        *second = 0;
        for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
            if (it.value() > top) {
                *second = top;
                top = it.value();
                key = it.key();
            } else if (it.value() > *second) {
                *second = it.value();
            }
        }
        return key;
    };
    double second = 0;
    const int p = best(byPrefecture, &second);
    if (p < 0 || byPrefecture[p] < 1.5 || byPrefecture[p] < 2 * second)
        return QString();
    QHash<int, double> inPrefecture;
    for (auto it = byMunicipality.cbegin(); it != byMunicipality.cend(); ++it) {
        if (m_municipalities[it.key()].prefecture == p)
            inPrefecture.insert(it.key(), it.value());
    }
    const int m = best(inPrefecture, &second);
    if (m >= 0 && inPrefecture[m] >= 1.0 && inPrefecture[m] >= 2 * second)
        return m_prefectures[p].name + m_municipalities[m].name;
    return m_prefectures[p].name;
}

QStringList PlaceNames::prefectures() const
{
    QStringList out;
    for (const Prefecture &p : m_prefectures)
        out.append(p.name);
    return out;
}

} // namespace carnea
