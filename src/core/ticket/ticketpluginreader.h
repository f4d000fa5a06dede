// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a ticket plug-in's text into a TicketPlugin: one statement a line,
// every error with its line and column (the format is in ticketplugin.h and
// docs/file-formats.md).
#pragma once

#include "core/ticket/ticketplugin.h"

#include <optional>

namespace carnea {

// Reads a plug-in from its text. On failure returns nothing and, when error
// is given, says where and why.
std::optional<TicketPlugin> parseTicketPlugin(const QByteArray &text, TicketPluginError *error);

// Reads the plug-in file at path (a regular file of at most kMaxFileBytes).
std::optional<TicketPlugin> readTicketPluginFile(const QString &path, TicketPluginError *error);

} // namespace carnea
