// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's bytes: the fields of the declared settings list
// (settingsfields.h) one after the other, little-endian, with no header and
// no fill. 16-bit kinds take 2 bytes, 32-bit and colours 4, a text its
// unsigned 16-bit byte count and that many CP932 bytes. With every text
// empty the file is 548 bytes.
//
// Two levels: raw values (numbers as stored, texts as their bytes), which
// the repair tool edits without losing a byte, and the settings record.
#pragma once

#include "core/settings/settingsfields.h"

#include <QByteArray>

#include <vector>

namespace carnea {
struct SettingsRecord;
}

namespace carnea::in4 {

// Bytes of a file whose texts are all empty.
inline constexpr int kEmptyTextsSize = 548;
// The largest file the layout can describe: every text 65535 bytes long.
inline constexpr qint64 kLargestFileSize = kEmptyTextsSize + 17 * 65535LL;

struct RawValue
{
    qint64 number = 0; // every kind but Text: the stored value
    QByteArray text;   // Text: the stored bytes
};

struct RawFile
{
    std::vector<RawValue> values; // one per field, as far as the bytes went
    bool complete = false;        // every field was read
    qint64 used = 0;              // bytes taken by the fields read
    // When incomplete: the field the bytes end in and the offset it starts at.
    int cutField = -1;
    qint64 cutOffset = 0;
};

// Walks the fields over bytes; never reads outside them.
RawFile readRaw(const QByteArray &bytes);
// The bytes of complete raw values (values.size() == kSettingsFieldCount).
QByteArray writeRaw(const std::vector<RawValue> &values);

// The raw values of a record (texts encoded in CP932, a character CP932
// has no form for written as "?").
std::vector<RawValue> rawValuesOf(const SettingsRecord &record);
// Puts complete raw values into record (texts decoded from CP932).
void applyRawValues(const std::vector<RawValue> &values, SettingsRecord &record);

// The bytes of record.
QByteArray write(const SettingsRecord &record);

} // namespace carnea::in4
