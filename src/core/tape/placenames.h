// SPDX-License-Identifier: GPL-3.0-or-later
// Town readings of Japan Post's postal-code data (data/placenames.qz, built
// into the program): every town of every municipality with its kana. The
// voice reads the town part of a stop name from them before the dictionary,
// restricted to an area as Japan Post writes it, a prefecture ("北海道") or a
// prefecture and a municipality ("北海道室蘭市"):
//
// - with a municipality, its own towns first, then those of its prefecture;
// - with a prefecture, each town name the way most of the prefecture's
//   towns of that name read it;
// - with a prefecture, the names it has not as the whole country reads them;
// - with no area, each name as three in five of the country's towns of
//   that name read it at least (names read too many ways are left to the
//   dictionary).
//
// Municipalities count as towns too, with and without 市, 町, 村 (室蘭市,
// 室蘭). Names of one character are never looked up: alone they are words.
#pragma once

#include "core/tape/kanarules.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace carnea {

// Where a name or a kana lies in the data's UTF-8 text.
struct TextSpan
{
    quint32 at = 0;
    quint32 size = 0;
};

// The readings of one area, ready for looking up names: its towns in order
// of their names' bytes, looked up by halving, beside the text they are in.
class PlaceNameTable
{
public:
    // The longest town name that starts at i of text, with its kana;
    // length 0 when none does. With wordEnds (one flag for each position of
    // text and its end), only names that end where a word ends count.
    [[nodiscard]] FixedReading match(const QString &text, qsizetype i, const QList<bool> *wordEnds = nullptr) const;
    [[nodiscard]] qsizetype size() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] QString kanaOf(const QString &town) const;
    // How the area's towns read 町 after their name, when most of them read
    // it one way (チョウ in Hokkaido, マチ in Kumamoto); empty when they differ.
    [[nodiscard]] const QString &townSuffixKana() const { return m_townSuffix; }

private:
    friend class PlaceNames;
    struct Entry
    {
        TextSpan name, kana;
    };
    const Entry *find(QByteArrayView name) const;

    QByteArray m_text; // shared with the data
    std::vector<Entry> m_entries;
    QString m_townSuffix;
};

class PlaceNames
{
public:
    // The data in the text form of data/placenames.qz (uncompressed).
    static PlaceNames parse(const QByteArray &text);
    // The data built into the program, read at the first call.
    static const PlaceNames &builtIn();

    // The prefectures, the municipalities and the names of the towns
    // (without their kana) in a form that is read in place: what
    // normalArea() and guessArea() need, for a tool that reads no names
    // aloud and should not unpack them all.
    [[nodiscard]] QByteArray areasData() const;
    // The names of data made by areasData(), read where they are (data
    // must outlive what is returned): normalArea(), guessArea() and
    // prefectures() answer as those of the full data did; there are no
    // towns' readings (table() finds none). Empty when data is not of that
    // form.
    static PlaceNames fromAreasData(QByteArrayView data);

    // The table of area; an area that names no prefecture (or no
    // municipality of it) gives what the prefecture part gives, the empty
    // area the names most of the country reads one way (three in five).
    [[nodiscard]] PlaceNameTable table(const QString &area) const;
    // The same, made once per area for the life of the data (any thread).
    [[nodiscard]] std::shared_ptr<const PlaceNameTable> cachedTable(const QString &area) const;
    // The area as Japan Post writes it: "北海道", "北海道室蘭市"; empty when
    // text starts with no prefecture. A municipality that is not one of the
    // prefecture's is left out.
    [[nodiscard]] QString normalArea(const QString &text) const;
    // The area whose towns names start with: each town counts for the places
    // that have it, the more the fewer they are (駅前 tells nothing, 勝平
    // tells); the municipality when one stands out, else the prefecture;
    // empty when no prefecture stands out.
    [[nodiscard]] QString guessArea(const QStringList &names) const;

    [[nodiscard]] QStringList prefectures() const;
    [[nodiscard]] qsizetype townCount() const { return qsizetype(m_towns.size()); }

private:
    struct Town
    {
        TextSpan name, kana;
        int municipality;
    };
    struct Municipality
    {
        QString name;
        int prefecture;
        qsizetype first, end; // its towns in m_towns
    };
    struct Prefecture
    {
        QString name;
        qsizetype first, end; // its municipalities in m_municipalities
    };
    int prefectureOf(const QString &area, QString *rest) const;
    QList<int> municipalitiesOf(int prefecture, const QString &name) const;
    QByteArrayView view(TextSpan span) const { return QByteArrayView(m_text).sliced(span.at, span.size); }
    // The towns in [first, end) in order of name, then kana.
    std::vector<quint32> sortedTowns(qsizetype first, qsizetype end) const;
    // How most towns in [first, end) whose name ends in 町 read it.
    QString townSuffixKana(qsizetype first, qsizetype end) const;

    struct Cache
    {
        std::mutex mutex;
        QHash<QString, std::shared_ptr<const PlaceNameTable>> tables;
    };
    // The towns' names of areasData(), read in place: for each name, its
    // bytes in text and the municipalities that have a town of that name.
    struct TownIndex
    {
        QByteArrayView text;
        const uchar *names = nullptr; // count + 1 pairs of 32-bit: name at, municipalities at
        const uchar *municipalities = nullptr; // 16-bit municipality numbers
        qsizetype count = 0;
        quint32 refs = 0;          // the municipality numbers there are
        int municipalityCount = 0; // of the data
        // (A name or a municipality number out of these bounds is none.)
        // The municipalities with a town called name, in order; empty when
        // none has one.
        QList<int> municipalitiesOf(QByteArrayView name) const;
    };
    // The municipalities of the towns called by each key.
    std::vector<QList<int>> townMunicipalities(const std::deque<QByteArray> &keys,
                                               const QHash<QByteArrayView, int> &keyIndex) const;

    std::shared_ptr<Cache> m_cache = std::make_shared<Cache>();
    TownIndex m_index;
    QByteArray m_text; // UTF-8
    QList<Prefecture> m_prefectures;
    QList<Municipality> m_municipalities;
    std::vector<Town> m_towns;
};

} // namespace carnea
