// SPDX-License-Identifier: GPL-3.0-or-later
#include "support_sounds.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace carnea::test {
namespace {

// Writes the same tone to all channels. A frequency of zero or less gives a constant signal at the
// given level instead of a sine.
bool writeSamples(const QString &path, int format, int ms, int rate, int channels, double hz, double level)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // Widened before multiplying, so long sounds do not overflow an int. 800 ms at 22050 Hz gives
    // 17640 frames.
    const sf_count_t frames = sf_count_t(rate) * ms / 1000;
    std::vector<float> data(size_t(frames) * size_t(channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        const double v = hz > 0 ? level * std::sin(2 * M_PI * hz * double(i) / rate) : level;
        for (int c = 0; c < channels; ++c)
            data[size_t(i) * size_t(channels) + size_t(c)] = float(v);
    }
    // The count is in frames, each holding one sample per channel.
    const bool ok = sf_writef_float(f, data.data(), frames) == frames;
    // Closing comes first in the expression so that the file is closed even after a failed write.
    return sf_close(f) == 0 && ok;
}

// Appends a MIDI variable-length number: seven bits per byte, highest group first, with the top
// bit set on all but the last byte. 240 becomes 0x81 0x70, and 0 still gives one byte. Five bytes
// are enough for 32 bits.
void vlq(QByteArray &out, quint32 v)
{
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7f);
    while (v >>= 7)
        bytes[n++] = char((v & 0x7f) | 0x80);
    while (n)
        out.append(bytes[--n]);
}

} // namespace

bool writeWav(const QString &path, int ms, int rate, int channels, double hz, double level)
{
    return writeSamples(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ms, rate, channels, hz, level);
}

bool writeMp3(const QString &path, int ms, int rate, double hz, double level)
{
    return writeSamples(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ms, rate, 1, hz, level);
}

QByteArray midiFile(const QList<MidiNote> &notes, int usPerQuarter, int tempoChangeTick, int secondUsPerQuarter)
{
    // Events by tick: note-offs sort before note-ons at the same tick.
    std::multimap<std::pair<int, int>, QByteArray> events;
    // The tempo is stored in three bytes, high byte first: 500000 microseconds become 07 A1 20.
    auto tempo = [](int us) {
        QByteArray e("\xff\x51\x03", 3);
        e.append(char(us >> 16)).append(char(us >> 8)).append(char(us));
        return e;
    };
    events.emplace(std::make_pair(0, 0), tempo(usPerQuarter));
    if (tempoChangeTick >= 0)
        events.emplace(std::make_pair(tempoChangeTick, 0), tempo(secondUsPerQuarter));
    events.emplace(std::make_pair(0, 1), QByteArray("\xc0\x00", 2)); // piano
    int end = 0;
    for (const MidiNote &n : notes) {
        // The second part of the key orders events at one tick: tempo 0, instrument 1, note-off 2,
        // note-on 3. A key struck again as it ends is therefore released first.
        events.emplace(std::make_pair(n.startTick, 3),
                       QByteArray().append(char(0x90)).append(char(n.key)).append(char(100)));
        events.emplace(std::make_pair(n.startTick + n.lengthTicks, 2),
                       QByteArray().append(char(0x80)).append(char(n.key)).append(char(0)));
        end = std::max(end, n.startTick + n.lengthTicks);
    }
    QByteArray track;
    int at = 0;
    for (const auto &[key, bytes] : events) {
        // The track stores the distance from the previous event, so events at the same tick after
        // the first get 0.
        vlq(track, quint32(key.first - at));
        track.append(bytes);
        at = key.first;
    }
    vlq(track, quint32(end - at));
    track.append("\xff\x2f\x00", 3);

    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\x01\xe0", 14); // format 0, 1 track, 480
    file.append("MTrk");
    // Taken once the end marker is in, as the length must cover it.
    const quint32 len = quint32(track.size());
    file.append(char(len >> 24)).append(char(len >> 16)).append(char(len >> 8)).append(char(len));
    file.append(track);
    return file;
}

bool writeMidi(const QString &path, const QList<MidiNote> &notes, int usPerQuarter)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = midiFile(notes, usPerQuarter);
    return f.write(data) == data.size();
}

} // namespace carnea::test
