// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/pcmstream.h"

#include <algorithm>
#include <chrono>

namespace carnea {
namespace {

// An hour of speech at the highest rate the synthesiser uses: a writer that
// never ends cannot fill memory.
constexpr size_t kMaxSamples = size_t(48000) * 3600;

// Passes samples from a writer to a reader through one growing vector guarded by a mutex, with a
// condition variable to wake a blocked reader. Samples stay in the vector after they are read and
// only the read position moves, which is what lets rewind() start again. Finishing leaves unread
// samples readable, while cancelling makes both kinds of read return 0.
qint64 steadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PcmStream::PcmStream(int sampleRate)
    : m_rate(sampleRate)
{
}

void PcmStream::append(const qint16 *samples, int count)
{
    if (count <= 0 || m_cancelled.load())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return;
        // Samples beyond the cap are dropped silently; the inner min keeps the unsigned
        // subtraction from wrapping.
        const size_t room = kMaxSamples - std::min(kMaxSamples, m_samples.size());
        m_samples.insert(m_samples.end(), samples, samples + std::min(size_t(count), room));
    }
    m_changed.notify_all();
}

void PcmStream::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void PcmStream::cancel()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex although it is atomic: otherwise a reader that has just tested its
        // wait condition could miss the notification and sleep on.
        m_cancelled.store(true);
    }
    m_changed.notify_all();
}

int PcmStream::copyOut(float *out, int max)
{
    // Needs m_mutex held by the caller; a negative max copies nothing.
    const size_t n = std::min(size_t(std::max(max, 0)), m_samples.size() - m_readPos);
    for (size_t i = 0; i < n; ++i)
        out[i] = float(m_samples[m_readPos + i]) / 32768.0f;
    m_readPos += n;
    // Zero stands for not yet read, so a later read, even after rewind(), keeps the first time.
    if (n > 0 && m_firstReadNs.load() == 0)
        m_firstReadNs.store(steadyNs());
    return int(n);
}

int PcmStream::read(float *out, int max)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_cancelled.load() || m_finished || m_readPos < m_samples.size(); });
    if (m_cancelled.load())
        return 0;
    return copyOut(out, max);
}

int PcmStream::tryRead(float *out, int max, bool *moreAhead)
{
    std::lock_guard lock(m_mutex);
    if (m_cancelled.load()) {
        if (moreAhead)
            *moreAhead = false;
        return 0;
    }
    const int n = copyOut(out, max);
    if (moreAhead)
        *moreAhead = !m_finished || m_readPos < m_samples.size();
    return n;
}

void PcmStream::rewind()
{
    std::lock_guard lock(m_mutex);
    m_readPos = 0;
}

qint64 PcmStream::written() const
{
    std::lock_guard lock(m_mutex);
    return qint64(m_samples.size());
}

bool PcmStream::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

} // namespace carnea
