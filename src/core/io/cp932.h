// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between our Unicode texts and code page 932 (Windows-31J), the
// code page of every text that leaves the program: fare data files, settings
// file, sound paths and the stop-name display's byte-wise layout.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace carnea::cp932 {

// Encodes text as CP932. A character CP932 cannot hold becomes "?", as the
// Windows ANSI conversion does. When ok is given it reports whether every
// character was representable.
QByteArray encode(const QString &text, bool *ok = nullptr);

// Decodes CP932 bytes. A byte sequence that is not valid CP932 (a lead byte
// cut off at the end, an unassigned code) decodes to U+30FB "・" for each
// bad byte so that nothing is lost silently and nothing crashes. When ok is
// given it reports whether the bytes were valid CP932.
QString decode(QByteArrayView bytes, bool *ok = nullptr);
// The same into text, whose storage is used again when it is large enough
// and not shared (a loader that replaces the names of a table).
void decodeInto(QByteArrayView bytes, QString &text, bool *ok = nullptr);

// True when every character of text has a CP932 form.
bool canEncode(const QString &text);

// The characters of text that CP932 cannot hold, each once, in the order
// they first appear (a character outside the Basic Multilingual Plane as
// one character).
QString unencodableCharacters(const QString &text);

} // namespace carnea::cp932
