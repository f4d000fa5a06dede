// SPDX-License-Identifier: GPL-3.0-or-later
// A stream of mono 16-bit samples that one thread writes while another reads
// it: the speech synthesiser writes an announcement as it makes it, the audio
// back end plays it from the first samples on. Either side may give up: the
// writer finishes, anyone may cancel, and a reader waiting for samples wakes
// at once when that happens.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace carnea {

class PcmStream
{
public:
    explicit PcmStream(int sampleRate);

    [[nodiscard]] int sampleRate() const { return m_rate; }

    // Writer: appends samples (nothing once cancelled); finish() marks the end.
    void append(const qint16 *samples, int count);
    void finish();

    // Anyone: stops the stream for writer and readers; samples not read yet
    // are never read.
    void cancel();
    [[nodiscard]] bool cancelled() const { return m_cancelled.load(); }

    // Reader: waits until there are samples to read, the stream has finished
    // or it was cancelled, then copies up to max samples (as floats in -1 .. 1)
    // to out. 0 means the end (finished and all read, or cancelled).
    int read(float *out, int max);
    // Like read() but returns 0 at once when nothing is there yet; moreAhead
    // tells whether more may come.
    int tryRead(float *out, int max, bool *moreAhead);
    // Back to the first sample for another reading of what was written.
    void rewind();

    // Samples written so far, and whether the writer has finished.
    [[nodiscard]] qint64 written() const;
    [[nodiscard]] bool finished() const;

    // Steady-clock time in nanoseconds at which a reader first took samples;
    // 0 until then.
    [[nodiscard]] qint64 firstReadNs() const { return m_firstReadNs.load(); }

private:
    int copyOut(float *out, int max);

    const int m_rate;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<qint16> m_samples;
    size_t m_readPos = 0;
    bool m_finished = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_firstReadNs{0};
};

} // namespace carnea
