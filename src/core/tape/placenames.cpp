#include "core/tape/placenames.h"

#include <QResource>

#include <algorithm>
#include <vector>

namespace carnea {
namespace {

// Names of one character are words, never looked up; names are at most this
// long (longer ones are left out).
constexpr qsizetype kShortest = 2;
constexpr qsizetype kLongest = 16;

// A municipality's name without its kind (市, 町, 村, 区) and without the
// district (郡) before it, with the kana cut the same way; nothing when the
// kana does not end as the kind is read.
QPair<QString, QString> bareMunicipality(QString name, QString kana)
{
    const qsizetype gun = name.indexOf(u'郡');
    if (gun >= 0) {
        const qsizetype gunKana = kana.indexOf(QStringLiteral("グン"));
        if (gunKana < 0 || kana.indexOf(QStringLiteral("グン"), gunKana + 2) >= 0)
            return {};
        name = name.mid(gun + 1);
        kana = kana.mid(gunKana + 2);
    }
    if (name.contains(u'市') && name.endsWith(u'区'))
        return {}; // a ward of a city: its kana cannot be cut at the city
    static const QList<QPair<QChar, QStringList>> kinds = {
        {u'市', {QStringLiteral("シ")}},
        {u'町', {QStringLiteral("マチ"), QStringLiteral("チョウ")}},
        {u'村', {QStringLiteral("ムラ"), QStringLiteral("ソン")}},
        {u'区', {QStringLiteral("ク")}},
    };
    for (const auto &[kind, readings] : kinds) {
        if (!name.endsWith(kind))
            continue;
        for (const QString &r : readings) {
            if (kana.endsWith(r) && kana.size() > r.size())
                return {name.chopped(1), kana.chopped(r.size())};
        }
    }
    return {};
}

} // namespace

FixedReading PlaceNameTable::match(const QString &text, qsizetype i, const QList<bool> *wordEnds) const
{
    const qsizetype longest = qMin(m_longest, text.size() - i);
    for (qsizetype length = longest; length >= kShortest; --length) {
        if (wordEnds && wordEnds->size() > i + length && !wordEnds->at(i + length))
            continue;
        const auto it = m_kana.constFind(text.mid(i, length));
        if (it != m_kana.constEnd())
            return {length, it.value()};
    }
    return {};
}

PlaceNames PlaceNames::parse(const QByteArray &text)
{
    PlaceNames out;
    out.m_towns.reserve(text.size() / 26);
    auto addTown = [&out](QString name, QString kana) {
        if (name.size() >= kShortest && name.size() <= kLongest && !kana.isEmpty())
            out.m_towns.append({std::move(name), std::move(kana), int(out.m_municipalities.size()) - 1});
    };
    const QString all = QString::fromUtf8(text);
    const QStringView view(all);
    for (qsizetype at = 0; at < view.size();) {
        qsizetype eol = view.indexOf(u'\n', at);
        if (eol < 0)
            eol = view.size();
        const QStringView line = view.mid(at, eol - at);
        at = eol + 1;
        if (line.isEmpty() || line.front() == u'#')
            continue;
        const qsizetype tab1 = line.indexOf(u'\t');
        if (tab1 < 0)
            continue;
        const qsizetype tab2 = line.indexOf(u'\t', tab1 + 1);
        if (tab2 >= 0 && tab1 == 1 && line.front() == u'P') {
            if (!out.m_prefectures.isEmpty())
                out.m_prefectures.back().end = out.m_municipalities.size();
            out.m_prefectures.append({line.mid(2, tab2 - 2).toString(), out.m_municipalities.size(), 0});
        } else if (tab2 >= 0 && tab1 == 1 && line.front() == u'M' && !out.m_prefectures.isEmpty()) {
            if (!out.m_municipalities.isEmpty())
                out.m_municipalities.back().end = out.m_towns.size();
            const QString name = line.mid(2, tab2 - 2).toString();
            const QString kana = line.mid(tab2 + 1).toString();
            out.m_municipalities.append({name, int(out.m_prefectures.size()) - 1, out.m_towns.size(), 0});
            addTown(name, kana);
            auto [bare, bareKana] = bareMunicipality(name, kana);
            addTown(std::move(bare), std::move(bareKana));
        } else if (tab2 < 0 && !out.m_municipalities.isEmpty()) {
            addTown(line.left(tab1).toString(), line.mid(tab1 + 1).toString());
        }
    }
    if (!out.m_municipalities.isEmpty())
        out.m_municipalities.back().end = out.m_towns.size();
    if (!out.m_prefectures.isEmpty())
        out.m_prefectures.back().end = out.m_municipalities.size();
    return out;
}

const PlaceNames &PlaceNames::builtIn()
{
    static const PlaceNames names = [] {
        const QResource data(QStringLiteral(":/carnea/placenames.qz"));
        if (!data.isValid())
            return PlaceNames();
        return parse(qUncompress(data.uncompressedData()));
    }();
    return names;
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

std::shared_ptr<const PlaceNameTable> PlaceNames::cachedTable(const QString &area) const
{
    std::lock_guard lock(m_cache->mutex);
    std::shared_ptr<const PlaceNameTable> &slot = m_cache->tables[area];
    if (!slot)
        slot = std::make_shared<const PlaceNameTable>(table(area));
    return slot;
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

PlaceNameTable PlaceNames::table(const QString &area) const
{
    PlaceNameTable out;
    QString rest;
    const int p = prefectureOf(area.trimmed(), &rest);

    if (p < 0) {
        // The whole country: the names read one way only.
        static const QString ambiguous = QStringLiteral("*");
        out.m_kana.reserve(m_towns.size());
        for (const Town &t : m_towns) {
            auto it = out.m_kana.find(t.name);
            if (it == out.m_kana.end())
                out.m_kana.insert(t.name, t.kana);
            else if (it.value() != t.kana)
                it.value() = ambiguous;
        }
        out.m_kana.removeIf([](const QHash<QString, QString>::iterator it) { return it.value() == ambiguous; });
    } else {
        // A prefecture: each name as most of its towns of that name read it,
        // the towns in order of name and kana, each run of one name weighed
        // at once.
        const Prefecture &pref = m_prefectures[p];
        const qsizetype first = pref.first < pref.end ? m_municipalities[pref.first].first : 0;
        const qsizetype end = pref.first < pref.end ? m_municipalities[pref.end - 1].end : 0;
        std::vector<const Town *> towns;
        towns.reserve(size_t(end - first));
        for (qsizetype t = first; t < end; ++t)
            towns.push_back(&m_towns[t]);
        std::sort(towns.begin(), towns.end(), [](const Town *a, const Town *b) {
            const int byName = a->name.compare(b->name);
            return byName != 0 ? byName < 0 : a->kana < b->kana;
        });
        for (size_t i = 0; i < towns.size();) {
            size_t j = i;
            int most = 0;
            const QString *kana = nullptr;
            while (j < towns.size() && towns[j]->name == towns[i]->name) {
                size_t k = j;
                while (k < towns.size() && towns[k]->name == towns[i]->name && towns[k]->kana == towns[j]->kana)
                    ++k;
                if (int(k - j) > most) {
                    most = int(k - j);
                    kana = &towns[j]->kana;
                }
                j = k;
            }
            if (2 * most > int(j - i))
                out.m_kana.insert(towns[i]->name, *kana);
            i = j;
        }
    }
    if (p >= 0) {
        for (const int m : municipalitiesOf(p, rest)) {
            for (qsizetype t = m_municipalities[m].first; t < m_municipalities[m].end; ++t)
                out.m_kana.insert(m_towns[t].name, m_towns[t].kana);
        }
    }
    for (auto it = out.m_kana.cbegin(); it != out.m_kana.cend(); ++it)
        out.m_longest = qMax(out.m_longest, it.key().size());
    return out;
}

QString PlaceNames::guessArea(const QStringList &names) const
{
    // The municipalities each town name is found in.
    QHash<QString, QList<int>> where;
    for (const Town &t : m_towns)
        where[t.name].append(t.municipality);
    // Each town a name starts with counts for the places it is found in, the
    // more the fewer those are: 駅前 is everywhere and tells nothing, 勝平
    // tells. (Town names inside a stop name are too often parts of words.)
    QHash<int, double> byMunicipality;
    QHash<int, double> byPrefecture;
    for (const QString &name : names) {
        for (qsizetype length = kShortest; length <= kLongest && length <= name.size(); ++length) {
            const auto it = where.constFind(name.left(length));
            if (it == where.constEnd())
                continue;
            QList<int> municipalities = it.value();
            std::sort(municipalities.begin(), municipalities.end());
            municipalities.erase(std::unique(municipalities.begin(), municipalities.end()), municipalities.end());
            QList<int> prefectures;
            for (const int m : municipalities)
                prefectures.append(m_municipalities[m].prefecture);
            std::sort(prefectures.begin(), prefectures.end());
            prefectures.erase(std::unique(prefectures.begin(), prefectures.end()), prefectures.end());
            for (const int m : municipalities)
                byMunicipality[m] += 1.0 / double(municipalities.size());
            for (const int p : prefectures)
                byPrefecture[p] += 1.0 / double(prefectures.size());
        }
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
