// SPDX-License-Identifier: GPL-3.0-or-later
// Looking fields of a feed up by their bytes: a hash of a field eight bytes
// at a time, and an index from ids to numbers in one open-addressed array.
// Every row of stop_times.txt and fare_rules.txt is looked up, so these
// take a few instructions where Qt's seeded hash and its buckets took more
// than the rest of the row. Used only by the GTFS reader.
#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace carnea::gtfs {

// A hash of bytes, continuing from h (so that the fields of a record can be
// hashed one after the other, each with its length).
inline quint64 fieldHash(QByteArrayView bytes, quint64 h = 0)
{
    constexpr quint64 kMix = 0xBF58476D1CE4E5B9ULL;
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    h = (h ^ (quint64(n) * 0x9E3779B97F4A7C15ULL)) * kMix;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ (h >> 31) ^ w) * kMix;
    }
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, size_t(n));
        h = (h ^ (h >> 31) ^ w) * kMix;
    }
    h = (h ^ (h >> 29)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 32);
}

// Whether two fields hold the same bytes, without a call: most ids are
// a few to a few dozen bytes, compared eight at a time (the last eight
// overlapping the ones before).
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char *p = a.data();
    const char *q = b.data();
    if (n < 8) {
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] != q[i])
                return false;
        return true;
    }
    const auto word = [](const char *at) {
        quint64 w;
        std::memcpy(&w, at, 8);
        return w;
    };
    for (qsizetype i = 0; i + 8 < n; i += 8)
        if (word(p + i) != word(q + i))
            return false;
    return word(p + n - 8) == word(q + n - 8);
}

// The slots of an open-addressed table for count entries, at most half
// full: a power of two, at least smallest.
inline size_t slotsFor(size_t count, size_t smallest)
{
    size_t size = smallest;
    while (size < 2 * count)
        size *= 2;
    return size;
}

// Ids (views of bytes that outlive the index) to numbers.
class FieldIndex
{
public:
    void reserve(size_t count)
    {
        const size_t size = slotsFor(count, 16);
        if (size > m_slots.size())
            rehash(size);
    }
    // False when id is there already (its number stays).
    bool insert(QByteArrayView id, int value)
    {
        if (2 * (m_keys.size() + 1) > m_slots.size())
            rehash(std::max<size_t>(16, 2 * m_slots.size()));
        const quint64 h = fieldHash(id);
        Slot &s = find(id, h);
        if (s.key >= 0)
            return false;
        s = Slot{h, int(m_keys.size()), value};
        m_keys.push_back(id);
        return true;
    }
    // The number of id, or missing.
    int value(QByteArrayView id, int missing = -1) const
    {
        const Slot *s = lookUp(id);
        return s ? s->value : missing;
    }
    bool contains(QByteArrayView id) const { return lookUp(id) != nullptr; }

private:
    struct Slot
    {
        quint64 hash = 0;
        int key = -1; // into m_keys; -1: empty
        int value = 0;
    };
    const Slot *lookUp(QByteArrayView id) const
    {
        if (m_slots.empty())
            return nullptr;
        const Slot &s = const_cast<FieldIndex *>(this)->find(id, fieldHash(id));
        return s.key >= 0 ? &s : nullptr;
    }
    Slot &find(QByteArrayView id, quint64 h)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            Slot &s = m_slots[i];
            if (s.key < 0 || (s.hash == h && sameBytes(m_keys[size_t(s.key)], id)))
                return s;
        }
    }
    void rehash(size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        const size_t mask = size - 1;
        for (const Slot &s : old) {
            if (s.key < 0)
                continue;
            size_t i = size_t(s.hash) & mask;
            while (m_slots[i].key >= 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }
    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_keys;
};

} // namespace carnea::gtfs
