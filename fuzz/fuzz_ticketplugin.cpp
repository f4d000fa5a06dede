// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket plug-in reader on arbitrary bytes: it must never read outside
// the data, and a plug-in it accepts must keep every value inside the
// format's limits and expand every text without fault.
//
// fuzz-libs: carnea_core
// fuzz-corpus: 4sp
// fuzz-max-len: 8192
#include "core/ticket/ticketpluginreader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TicketPluginError error;
    const std::optional<TicketPlugin> plugin = parseTicketPlugin(bytes, &error);
    if (!plugin) {
        if (error.message.isEmpty())
            std::abort();
        return 0;
    }
    const PlgInfo &info = plugin->info;
    if (info.PrevWidth < 1 || info.PrevWidth > ticketlimits::kMaxTicketSide || info.PrevHeight < 1
        || info.PrevHeight > ticketlimits::kMaxTicketSide || plugin->items.size() > ticketlimits::kMaxItems
        || plugin->companies.size() > ticketlimits::kMaxCompanies)
        std::abort();
    const TicketFields fields{QStringLiteral("停留所"),
                              QStringLiteral("01-01-2024"),
                              QStringLiteral("00:00:00"),
                              -2147483647 - 1,
                              -32768,
                              32767,
                              plugin->companyAt(-1)};
    for (const TicketItem &item : plugin->items) {
        (void)item.text.expand(fields);
        if (item.kind == TicketItem::Kind::Picture && !isInsideRelativePath(item.picture))
            std::abort();
    }
    (void)plgInfoLines(info);
    return 0;
}
