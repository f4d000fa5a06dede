// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/in4format.h"

#include "core/io/cp932.h"
#include "core/settings/settingsrecord.h"

#include <QtEndian>

namespace carnea::in4 {

// Converts settings between file bytes, raw values and a SettingsRecord by walking the field list
// by index, so the order of that list is the layout of the file. Loading goes through readRaw and
// then applyRawValues; write goes the other way through rawValuesOf and writeRaw. Bytes that end
// early still give a result: readRaw keeps the fields before the cut and marks where it fell,
// while applyRawValues and writeRaw expect one value per field.
RawFile readRaw(const QByteArray &bytes)
{
    RawFile file;
    file.values.reserve(kSettingsFieldCount);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 at = 0;
    for (int i = 0; i < kSettingsFieldCount; ++i) {
        const SettingsField &f = settingsField(i);
        const qint64 start = at;
        RawValue v;
        if (f.isText()) {
            if (size - at < 2) {
                file.cutField = i;
                file.cutOffset = start;
                break;
            }
            const qint64 count = qFromLittleEndian<quint16>(data + at);
            at += 2;
            // The count comes from the file, so it is held against the bytes left before the text
            // is taken. With 05 00 41 left, the count is 5 but one byte remains: the field is cut,
            // and cutOffset names the start of its count.
            if (size - at < count) {
                file.cutField = i;
                file.cutOffset = start;
                break;
            }
            v.text = bytes.mid(at, count);
            at += count;
        } else {
            const int n = f.byteSize();
            if (size - at < n) {
                file.cutField = i;
                file.cutOffset = start;
                break;
            }
            // Colours are read unsigned, so a set top bit cannot turn them negative, which
            // SettingsField::accepts refuses.
            if (f.kind == FieldKind::Colour)
                v.number = qFromLittleEndian<quint32>(data + at);
            else if (n == 4)
                v.number = qFromLittleEndian<qint32>(data + at);
            else
                v.number = qFromLittleEndian<qint16>(data + at);
            at += n;
        }
        file.values.push_back(std::move(v));
    }
    file.complete = int(file.values.size()) == kSettingsFieldCount;
    file.used = at;
    // In a cut text, at already stands past the count, so used goes back to the start of that
    // field.
    if (!file.complete)
        file.used = file.cutOffset;
    return file;
}

QByteArray writeRaw(const std::vector<RawValue> &values)
{
    Q_ASSERT(int(values.size()) == kSettingsFieldCount);
    QByteArray out;
    out.reserve(kEmptyTextsSize + 256);
    // The second bound stops a short list from being read past its end where Q_ASSERT is compiled
    // out.
    for (int i = 0; i < kSettingsFieldCount && i < int(values.size()); ++i) {
        const SettingsField &f = settingsField(i);
        const RawValue &v = values[size_t(i)];
        uchar buf[4];
        if (f.isText()) {
            // A text longer than its count can say is cut at 65535 bytes.
            const QByteArray text = v.text.left(0xFFFF);
            qToLittleEndian<quint16>(quint16(text.size()), buf);
            out.append(reinterpret_cast<const char *>(buf), 2);
            out.append(text);
        } else if (f.byteSize() == 4) {
            qToLittleEndian<quint32>(quint32(v.number), buf);
            out.append(reinterpret_cast<const char *>(buf), 4);
        } else {
            // The cast keeps the low 16 bits: -1 is stored as FF FF, which readRaw turns back into
            // -1.
            qToLittleEndian<quint16>(quint16(v.number), buf);
            out.append(reinterpret_cast<const char *>(buf), 2);
        }
    }
    return out;
}

std::vector<RawValue> rawValuesOf(const SettingsRecord &record)
{
    std::vector<RawValue> values(kSettingsFieldCount);
    for (int i = 0; i < kSettingsFieldCount; ++i) {
        if (settingsField(i).isText())
            values[size_t(i)].text = cp932::encode(textOf(record, i));
        else
            values[size_t(i)].number = numberOf(record, i);
    }
    return values;
}

void applyRawValues(const std::vector<RawValue> &values, SettingsRecord &record)
{
    Q_ASSERT(int(values.size()) == kSettingsFieldCount);
    for (int i = 0; i < kSettingsFieldCount && i < int(values.size()); ++i) {
        if (settingsField(i).isText())
            setText(record, i, cp932::decode(values[size_t(i)].text));
        else
            setNumber(record, i, values[size_t(i)].number);
    }
}

QByteArray write(const SettingsRecord &record) { return writeRaw(rawValuesOf(record)); }

} // namespace carnea::in4
