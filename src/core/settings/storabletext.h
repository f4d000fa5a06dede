// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the settings are stored in CP932. A text that CP932 cannot hold
// is refused where it is entered (a text box, a picker), with a message
// that names the characters, so that it never turns into "?" in the
// settings file without a word.
#pragma once

#include <QString>

namespace carnea {

// "é (U+00E9)、데 (U+B370)": each character of characters with its code.
QString describeCharacters(const QString &characters);

// The message for a text CP932 cannot hold: the characters and the text.
QString unstorableTextMessage(const QString &text);

// Shows unstorableTextMessage and returns true when CP932 cannot hold
// text; returns false, and shows nothing, when it can.
bool refuseUnstorableText(const QString &text);

} // namespace carnea
