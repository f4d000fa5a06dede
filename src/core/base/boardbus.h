// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running board is found on the session bus, for the board's
// service (app/boardservice.h) and its clients (carnea-ctl).
#pragma once

namespace carnea::boardbus {

inline constexpr char kServiceName[] = "io.github.carnea.Board";
inline constexpr char kObjectPath[] = "/io/github/carnea/Board";
inline constexpr char kInterface[] = "io.github.carnea.Board";
inline constexpr char kRowChanged[] = "RowChanged";
// Held by carnea-ctl play while it drives the board: one player at a time.
inline constexpr char kPlayerName[] = "io.github.carnea.Board.Player";

// Error names of refused and failed calls.
inline constexpr char kErrorBusy[] = "io.github.carnea.Board.Error.Busy";
inline constexpr char kErrorDisabled[] = "io.github.carnea.Board.Error.Disabled";
inline constexpr char kErrorFailed[] = "io.github.carnea.Board.Error.Failed";

} // namespace carnea::boardbus
