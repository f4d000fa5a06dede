// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ticket/ticketplugin.h"

#include "core/ticket/ticketdate.h"

#include <array>
#include <optional>

namespace carnea {
namespace {

// Turns what a plug-in declares into text: its capability record into lines for the options page,
// and its templates into the strings drawn on a ticket. A template is a list of pieces that the
// reader has already checked; expand() walks them in order and joins literals, ticket values and
// parts of the date, taking the era and weekday from the ticket date functions. The company
// helpers share one fallback rule, so a printed name and its number agree. The names listed here
// must stay in the record's member order, because one index serves both.
constexpr std::array<const char *, PlgInfo::kFieldCount> kFieldNames = {
    "HeadValue",        "PrevWidth",     "PrevHeight",      "CanPrintDate", "CanPrintTime",
    "CanPrintRoute",    "CanPrintStop",  "CanPrintBarcode", "BarcodeCount", "MaxRoute",
    "BarcodeRouteMode", "StopRangeFrom", "StopRangeTo",     "CorpSwitch"};

} // namespace

// i counts members from HeadValue and is not checked here, unlike in fieldName(); callers keep it
// within 0 .. 13. A new member has to be added to kFieldNames and kFieldCount as well.
qint32 &PlgInfo::field(int i) { return (&HeadValue)[i]; }

qint32 PlgInfo::field(int i) const { return (&HeadValue)[i]; }

const char *PlgInfo::fieldName(int i) { return i >= 0 && i < kFieldCount ? kFieldNames[i] : ""; }

QStringList plgInfoLines(const PlgInfo &info)
{
    const QString possible = QStringLiteral("---> 可能");
    const QString impossible = QStringLiteral("---> 不可");
    // Exactly 1 means possible; 0, 2 or a negative value reads as impossible.
    auto can = [&](qint32 v) { return v == 1 ? possible : impossible; };
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + can(info.CanPrintDate)
          << QStringLiteral("時刻の印字 ") + can(info.CanPrintTime)
          << QStringLiteral("系統番号の印字 ") + can(info.CanPrintRoute)
          << QStringLiteral("停名の印字 ") + can(info.CanPrintStop)
          << QStringLiteral("バーコード印字 ") + can(info.CanPrintBarcode);
    if (info.CanPrintBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount)
              << QStringLiteral("バーコード系統方式 ")
                + (info.BarcodeRouteMode == 1 ? QStringLiteral("---> 連番式")
                                              : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.MaxRoute)
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopRangeFrom) + QStringLiteral(" ～ ")
                + QString::number(info.StopRangeTo);
    }
    // The company switch uses a wider test than can(): 2 or more also counts as possible here.
    lines << QStringLiteral("社名切り替え:") + (info.CorpSwitch >= 1 ? possible : impossible);
    return lines;
}

// The reader asks this before it accepts a width, and expand() pads just these fields, so a new
// number field needs its case here and its padding there.
bool FieldTemplate::isNumber(Field field)
{
    switch (field) {
    case Field::Route:
    case Field::Ticket:
    case Field::Row:
    case Field::Year:
    case Field::Month:
    case Field::Day:
    case Field::EraYear:
    case Field::CompanyNo:
        return true;
    default:
        return false;
    }
}

namespace {

// The width counts digits without the sign, and longer numbers are not cut: 7 at width 3 gives
// 007, -7 gives -007, 1234 stays 1234. The 64-bit parameter lets even the lowest 32-bit value be
// negated.
QString padded(qint64 v, int width)
{
    QString digits = QString::number(v < 0 ? -v : v);
    if (digits.size() < width)
        digits = QString(width - digits.size(), u'0') + digits;
    return (v < 0 ? QStringLiteral("-") : QString()) + digits;
}

} // namespace

QString FieldTemplate::expand(const TicketFields &f) const
{
    QString out;
    // The date is taken apart only when a piece asks for one of its parts.
    std::optional<std::optional<QDate>> day;
    // The outer optional says whether the text was parsed, the inner one whether it held a date,
    // so an unreadable text is parsed just once too.
    auto dayOf = [&]() -> const std::optional<QDate> & {
        if (!day)
            day = parseTicketDate(f.date);
        return *day;
    };
    for (const Piece &p : m_pieces) {
        switch (p.field) {
        case Field::Literal:
            out += p.literal;
            break;
        case Field::Stop:
            out += f.stop;
            break;
        case Field::Date:
            out += f.date;
            break;
        case Field::Time:
            out += f.time;
            break;
        case Field::Company:
            out += f.company;
            break;
        case Field::Route:
            out += padded(f.route, p.width);
            break;
        case Field::Ticket:
            out += padded(f.ticket, p.width);
            break;
        case Field::Row:
            out += padded(f.row, p.width);
            break;
        case Field::CompanyNo:
            out += padded(f.companyPosition, p.width);
            break;
        case Field::Year:
        case Field::Month:
        case Field::Day:
        case Field::Era:
        case Field::EraName:
        case Field::EraYear:
        case Field::Weekday: {
            const std::optional<QDate> &d = dayOf();
            // Leaves the switch, not the loop: the date part stays empty and the pieces after it
            // are still written.
            if (!d)
                break;
            if (p.field == Field::Year)
                out += padded(d->year(), p.width);
            else if (p.field == Field::Month)
                out += padded(d->month(), p.width);
            else if (p.field == Field::Day)
                out += padded(d->day(), p.width);
            else if (p.field == Field::Era)
                out += japaneseEraText(*d);
            else if (p.field == Field::Weekday)
                out += japaneseWeekday(*d);
            else {
                // The first year of an era comes out as 1 here, while japaneseEraText() writes 元.
                // In 2026 {erayear:2} gives 08.
                const JapaneseEra era = japaneseEraOf(*d);
                if (!era.name.isEmpty())
                    out += p.field == Field::EraName ? era.name : padded(era.year, p.width);
            }
            break;
        }
        }
    }
    return out;
}

QString TicketPlugin::companyAt(int index) const
{
    // Must come before the fallback, since first() needs a list that is not empty.
    if (companies.isEmpty())
        return {};
    if (index < 0 || index >= companies.size())
        return companies.first();
    return companies.at(index);
}

// Falls back under the same condition as companyAt(): with two companies, index 5 gives the first
// name there and 0 here.
int TicketPlugin::companyPositionAt(int index) const { return index < 0 || index >= companies.size() ? 0 : index; }

QString TicketPluginError::toString() const
{
    if (line <= 0)
        return message;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

// Judges the text alone, without looking at the disk, and writes why on a refusal only.
bool isInsideRelativePath(const QString &path, QString *why)
{
    auto no = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.isEmpty())
        return no(QStringLiteral("the file name is empty"));
    if (path.startsWith(u'/') || path.startsWith(u'~'))
        return no(
            QStringLiteral("the picture must be named by a path inside the plug-in's folder, not an absolute one"));
    if (path.contains(u'\\'))
        return no(QStringLiteral("write '/' between folders, not '\\'"));
    // Catches drive forms such as "C:logo.png", which hold no slash or backslash.
    if (path.size() >= 2 && path[1] == u':')
        return no(
            QStringLiteral("the picture must be named by a path inside the plug-in's folder, not an absolute one"));
    // split() keeps empty parts, so "a//b" and "a/" are refused below. Parts are compared whole,
    // so a name like "a..b" passes.
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return no(QStringLiteral("the picture's path may not hold '..', '.' or an empty folder name"));
    }
    return true;
}

} // namespace carnea
