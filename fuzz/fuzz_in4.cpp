// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader on arbitrary bytes: it must never read outside
// the data; every file that holds all its fields comes back to the same
// bytes through the record (when its texts are CP932 that decodes and
// encodes unchanged) and always through the text dump of carnea-in4.
//
// fuzz-libs: carnea_in4text carnea_core
#include "core/io/cp932.h"
#include "core/settings/in4format.h"
#include "core/settings/settingsrecord.h"
#include "in4text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const carnea::in4::RawFile raw = carnea::in4::readRaw(bytes);
    (void)carnea::in4text::check(bytes);
    if (!raw.complete)
        return 0;
    const QByteArray used = bytes.left(raw.used);
    if (carnea::in4::writeRaw(raw.values) != used)
        std::abort();
    carnea::SettingsRecord record;
    carnea::in4::applyRawValues(raw.values, record);
    bool canonical = true;
    for (int i = 0; i < carnea::kSettingsFieldCount; ++i) {
        if (!carnea::settingsField(i).isText())
            continue;
        const QByteArray &text = raw.values[size_t(i)].text;
        bool ok = false;
        canonical = canonical && carnea::cp932::encode(carnea::cp932::decode(text, &ok)) == text && ok;
    }
    if (canonical && carnea::in4::write(record) != used)
        std::abort();
    const carnea::in4text::BuildResult built = carnea::in4text::build(carnea::in4text::dump(raw));
    if (!built.errors.isEmpty() || built.bytes != used)
        std::abort();
    return 0;
}
