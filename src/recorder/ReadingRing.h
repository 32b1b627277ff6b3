// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

// A reading with the moment it arrived (ms since the epoch).
struct StoredReading {
    qint64 epochMs = 0;
    MeasurementSample sample;
};

// The readings of the last hour, oldest first, in a fixed block of memory: an entry leaves when it
// is older than kSpanMs behind the newest, or when the block is full.
class ReadingRing {
public:
    static constexpr qint64 kSpanMs = 3600 * 1000;
    // 500 ms polling fills 7200 entries an hour; the rest is room for a faster meter.
    static constexpr std::size_t kDefaultCapacity = 8192;

    explicit ReadingRing(std::size_t capacity = kDefaultCapacity);

    void Add(qint64 epochMs, const MeasurementSample& sample);
    // The readings that arrived after `fromEpochMs`, oldest first.
    std::vector<StoredReading> Since(qint64 fromEpochMs) const;

    // Every reading ever added has a sequence number; those held run from EndSequence() - Size().
    std::uint64_t EndSequence() const { return m_added; }
    // The sequence number of the first reading Since(fromEpochMs) would give.
    std::uint64_t SequenceSince(qint64 fromEpochMs) const;
    // Up to `maxCount` readings from *next (or from the oldest held, when that one is gone) up to
    // before `end`, oldest first; *next moves past them. An answer made in pieces reads on from
    // where it stopped.
    std::vector<StoredReading> Take(std::uint64_t* next, std::uint64_t end,
                                    std::size_t maxCount) const;

    std::size_t Size() const { return m_count; }
    std::size_t Capacity() const { return m_entries.size(); }

private:
    const StoredReading& At(std::size_t index) const;  // 0 = oldest
    void DropOldest();

    std::vector<StoredReading> m_entries;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::uint64_t m_added = 0;
};
