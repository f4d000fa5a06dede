// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/midifile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace carnea {
namespace {

// Walks the chunks of a Standard MIDI File in memory to decide whether it is well formed and how
// many microseconds it lasts. readMidiFileInfo() checks the header, then gives each track chunk to
// readTrack() with a Reader of its own, which ends where the chunk ends. The tracks share one map
// of tempo changes keyed by tick; the duration is summed after the last track is read, because a
// tempo change in one track holds for the others too. looksLikeMidiFile() stops after the header
// fields.
constexpr qint64 kDefaultTempoUs = 500000; // 120 beats per minute

class Reader
{
public:
    // The reader keeps pointers into data and copies nothing, so the bytes must outlive it.
    Reader(const char *data, qsizetype size)
        : m_p(reinterpret_cast<const uchar *>(data))
        , m_end(m_p + size)
    {
    }

    bool atEnd() const { return m_p >= m_end; }
    qsizetype left() const { return m_end - m_p; }

    bool byte(uint &out)
    {
        if (m_p >= m_end)
            return false;
        out = *m_p++;
        return true;
    }
    bool peek(uint &out) const
    {
        if (m_p >= m_end)
            return false;
        out = *m_p;
        return true;
    }
    // Big-endian: the bytes 0x01 0xE0 give 480. On false nothing is consumed and out keeps its
    // value.
    bool be(int bytes, quint32 &out)
    {
        if (left() < bytes)
            return false;
        out = 0;
        for (int i = 0; i < bytes; ++i)
            out = (out << 8) | *m_p++;
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    bool vlq(quint32 &out)
    {
        // The high bit of a byte says that another follows: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint b;
            if (!byte(b))
                return false;
            out = (out << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool skip(quint32 n)
    {
        if (quint64(left()) < n)
            return false;
        m_p += n;
        return true;
    }
    const uchar *pos() const { return m_p; }

private:
    const uchar *m_p;
    const uchar *m_end;
};

// Reads one track's events; records tempo changes by tick.
bool readTrack(Reader r, quint64 &endTick, std::multimap<quint64, quint32> &tempos)
{
    quint64 tick = 0;
    uint running = 0;
    while (!r.atEnd()) {
        quint32 delta;
        if (!r.vlq(delta))
            return false;
        tick += delta;
        uint status;
        if (!r.peek(status))
            return false;
        // The status is peeked at first because a byte below 0x80 is already data of this event
        // and must stay unread. After 0x90 60 100, an event that starts with 64 runs on status
        // 0x90, and the skip below takes 64 and the byte after it.
        if (status & 0x80) {
            r.byte(status);
        } else {
            if (!running)
                return false; // data byte with no status to run on
            status = running;
        }
        if (status == 0xff) {
            uint type;
            quint32 len;
            if (!r.byte(type) || !r.vlq(len) || quint64(r.left()) < len)
                return false;
            if (type == 0x51 && len >= 3) {
                const uchar *d = r.pos();
                // Microseconds per quarter note in three bytes: 07 A1 20 is 500000. The length
                // check above keeps d[0] to d[2] inside the track.
                tempos.emplace(tick, (quint32(d[0]) << 16) | (quint32(d[1]) << 8) | d[2]);
            }
            r.skip(len);
            if (type == 0x2f) {
                // Bytes after the end-of-track event are ignored; the caller moves on by the
                // chunk's length.
                endTick = tick;
                return true;
            }
        } else if (status == 0xf0 || status == 0xf7) {
            quint32 len;
            if (!r.vlq(len) || !r.skip(len))
                return false;
            // Running status does not carry over a system exclusive event, so the next event needs
            // a status byte of its own.
            running = 0;
        } else if (status >= 0xf0) {
            return false; // system messages have no place in a file
        } else {
            running = status;
            const uint kind = status & 0xf0;
            // Program change (0xc0) and channel pressure (0xd0) have one data byte, the other
            // channel messages two.
            if (!r.skip(kind == 0xc0 || kind == 0xd0 ? 1 : 2))
                return false;
        }
    }
    endTick = tick; // no end-of-track event: the track ends with its data
    return true;
}

} // namespace

bool looksLikeMidiFile(const QByteArray &data)
{
    Reader r(data.constData(), data.size());
    quint32 id, len, format, tracks, division;
    return r.be(4, id) && id == 0x4d546864 /* MThd */ && r.be(4, len) && len >= 6 && r.be(2, format) && r.be(2, tracks)
        && r.be(2, division) && format <= 2 && tracks > 0 && division != 0;
}

std::optional<MidiFileInfo> readMidiFileInfo(const QByteArray &data)
{
    Reader r(data.constData(), data.size());
    quint32 id, len, format, tracks, division;
    if (!r.be(4, id) || id != 0x4d546864 /* MThd */ || !r.be(4, len) || len < 6)
        return std::nullopt;
    // A header longer than six bytes is allowed; its extra bytes are skipped so that the first
    // track is found behind them.
    if (!r.be(2, format) || !r.be(2, tracks) || !r.be(2, division) || !r.skip(len - 6))
        return std::nullopt;
    if (format > 2 || division == 0)
        return std::nullopt;

    std::multimap<quint64, quint32> tempos;
    quint64 lastTick = 0;
    int found = 0;
    // Bytes after the announced number of tracks are not looked at. Fewer tracks than announced
    // are accepted, as long as there is one.
    while (!r.atEnd() && found < int(tracks)) {
        if (!r.be(4, id) || !r.be(4, len) || quint64(r.left()) < len)
            return std::nullopt;
        if (id == 0x4d54726b /* MTrk */) {
            quint64 endTick = 0;
            if (!readTrack(Reader(reinterpret_cast<const char *>(r.pos()), len), endTick, tempos))
                return std::nullopt;
            lastTick = std::max(lastTick, endTick);
            ++found;
        }
        r.skip(len);
    }
    if (found == 0)
        return std::nullopt;

    MidiFileInfo info;
    info.format = int(format);
    info.trackCount = found;
    if (division & 0x8000) {
        // Time code: frames per second times ticks per frame; tempo has no say.
        const int fps = -qint8(division >> 8);
        // With division 0xE728 the high byte is -25, so 25 frames of 40 ticks: 1000 ticks a
        // second.
        const int perFrame = division & 0xff;
        const double fpsExact = fps == 29 ? 29.97 : fps;
        if (fps <= 0 || perFrame == 0)
            return std::nullopt;
        info.durationUs = qint64(double(lastTick) * 1e6 / (fpsExact * perFrame) + 0.5);
        return info;
    }
    // Sum the ticks between tempo changes, each at its own tempo.
    double us = 0;
    quint64 at = 0;
    quint32 tempo = kDefaultTempoUs;
    // With division 480, 960 ticks at 500000 and 960 more at 250000 make 1000000 + 500000 us, 1.5
    // seconds. Changes at the same tick come in the order they were read, so the last one counts
    // and the others span no ticks.
    for (const auto &[tick, next] : tempos) {
        if (tick >= lastTick)
            break;
        us += double(tick - at) * tempo / division;
        at = tick;
        tempo = next;
    }
    us += double(lastTick - at) * tempo / division;
    info.durationUs = qint64(us + 0.5);
    return info;
}

} // namespace carnea
