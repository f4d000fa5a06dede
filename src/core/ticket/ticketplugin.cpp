#include "core/ticket/ticketplugin.h"

#include <array>

namespace carnea {
namespace {

constexpr std::array<const char *, PlgInfo::kFieldCount> kFieldNames = {
    "HeadValue",     "PrevWidth",       "PrevHeight",    "CanPrintDate",  "CanPrintTime",
    "CanPrintRoute", "CanPrintStop",    "CanPrintBarcode", "BarcodeCount", "MaxRoute",
    "BarcodeRouteMode", "StopRangeFrom", "StopRangeTo",  "CorpSwitch"};

} // namespace

qint32 &PlgInfo::field(int i)
{
    return (&HeadValue)[i];
}

qint32 PlgInfo::field(int i) const
{
    return (&HeadValue)[i];
}

const char *PlgInfo::fieldName(int i)
{
    return i >= 0 && i < kFieldCount ? kFieldNames[i] : "";
}

QStringList plgInfoLines(const PlgInfo &info)
{
    const QString possible = QStringLiteral("---> 可能");
    const QString impossible = QStringLiteral("---> 不可");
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
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopRangeFrom)
                     + QStringLiteral(" ～ ") + QString::number(info.StopRangeTo);
    }
    lines << QStringLiteral("社名切り替え:") + (info.CorpSwitch >= 1 ? possible : impossible);
    return lines;
}

QString FieldTemplate::expand(const TicketFields &f) const
{
    QString out;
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
        case Field::Ticket:
        case Field::Row: {
            const qint64 v = p.field == Field::Route ? f.route : p.field == Field::Ticket ? f.ticket : f.row;
            QString digits = QString::number(v < 0 ? -v : v);
            if (digits.size() < p.width)
                digits = QString(p.width - digits.size(), u'0') + digits;
            out += (v < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        }
    }
    return out;
}

QString TicketPlugin::companyAt(int index) const
{
    if (companies.isEmpty())
        return {};
    if (index < 0 || index >= companies.size())
        return companies.first();
    return companies.at(index);
}

QString TicketPluginError::toString() const
{
    if (line <= 0)
        return message;
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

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
        return no(QStringLiteral("the picture must be named by a path inside the plug-in's folder, not an absolute one"));
    if (path.contains(u'\\'))
        return no(QStringLiteral("write '/' between folders, not '\\'"));
    if (path.size() >= 2 && path[1] == u':')
        return no(QStringLiteral("the picture must be named by a path inside the plug-in's folder, not an absolute one"));
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return no(QStringLiteral("the picture's path may not hold '..', '.' or an empty folder name"));
    }
    return true;
}

} // namespace carnea
