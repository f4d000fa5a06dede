// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's base name ("carnea" for /usr/bin/carnea): the default
// title of message boxes and the prefix of the sound slots' aliases.
#pragma once

#include <QString>

namespace carnea {

// The application's name, which the program sets to the executable's base
// name at start-up; without an application object, empty.
QString executableBaseName();

} // namespace carnea
