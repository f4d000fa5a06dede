// SPDX-License-Identifier: GPL-3.0-or-later
// The names file "<route>-names.csv" beside the fare data file: the stop names
// of a route in other languages, for the liquid-crystal face. UTF-8 (with or
// without a byte order mark), comma-separated (RFC 4180), one name a line:
//
//     row,language,name
//     1,en,Station
//     1,zh-Hans,站前
//     1,ko,역앞
//     1,ja-Hrkt,えきまえ
//
// `row` is the row of the fare data file (1 is the first stop), `language` a
// language tag. The face shows en, zh-Hans and ko in turn with the Japanese
// name, and ja-Hrkt as the reading above it; zh-CN, zh-SG and zh read as
// zh-Hans, other languages are kept but not shown. The header line is
// optional. A line that is not a name (a row outside 1 .. 301, an empty
// language or name, too few fields) is left out and reported; the rest of the
// file still counts, and a later line for the same row and language replaces
// an earlier one.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace carnea {

struct StopName
{
    int row = 0;
    QString language;
    QString name;

    friend bool operator==(const StopName &, const StopName &) = default;
};

struct StopNamesProblem
{
    int line = 0;
    QString text; // English, for tools and logs
};

class StopNames
{
public:
    // The name of row in language, empty when the file has none.
    [[nodiscard]] QString name(int row, const QString &language) const;
    void set(int row, const QString &language, const QString &name);
    [[nodiscard]] bool isEmpty() const { return m_names.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_names.size(); }

private:
    QHash<QString, QString> m_names; // "row language" -> name
};

struct StopNamesFile
{
    StopNames names;
    QList<StopNamesProblem> problems;
};

// The largest names file read.
constexpr qint64 kStopNamesFileCap = 4 * 1024 * 1024;

// The language tags of the face.
inline constexpr char16_t kLanguageEnglish[] = u"en";
inline constexpr char16_t kLanguageChinese[] = u"zh-Hans";
inline constexpr char16_t kLanguageKorean[] = u"ko";
inline constexpr char16_t kLanguageReading[] = u"ja-Hrkt";

// The tag a language is kept under: zh-CN, zh-SG and zh become zh-Hans; case
// is folded to the usual form (EN -> en, ZH-HANS -> zh-Hans); others stay.
[[nodiscard]] QString normalizedLanguage(const QString &tag);

[[nodiscard]] StopNamesFile parseStopNames(const QByteArray &bytes);

// Reads the names file at path (through readRegularFile); a missing file
// gives no names and no problems, any other failure one problem.
[[nodiscard]] StopNamesFile readStopNamesFile(const QString &path);

// The names file of a route in folder: "<route number>-names.csv", the route
// number without leading zeros, beside "<route number>.hy3".
[[nodiscard]] QString stopNamesFilePath(const QString &folder, const QString &routeText);

// The file for names, in the order given: the header line, then one line a
// name, LF line ends, fields quoted where they need it.
[[nodiscard]] QByteArray stopNamesCsv(const QList<StopName> &names);

} // namespace carnea
