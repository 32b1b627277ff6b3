// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/ReadingRing.h"

#include <algorithm>

// Capacity is at least 1, so the modulo in At, DropOldest and Add never divides by zero.
ReadingRing::ReadingRing(std::size_t capacity) : m_entries(std::max<std::size_t>(capacity, 1)) {}

const StoredReading& ReadingRing::At(std::size_t index) const {
    return m_entries[(m_first + index) % m_entries.size()];
}

void ReadingRing::DropOldest() {
    m_first = (m_first + 1) % m_entries.size();
    --m_count;
}

void ReadingRing::Add(qint64 epochMs, const MeasurementSample& sample) {
    // A full block gives up its oldest entry before the new one is written.
    if (m_count == m_entries.size()) {
        DropOldest();
    }
    m_entries[(m_first + m_count) % m_entries.size()] = StoredReading{epochMs, sample};
    ++m_count;
    ++m_added;
    // A clock set back leaves older-looking entries in place; they age out with the rest.
    while (m_count > 1 && epochMs - At(0).epochMs > kSpanMs) {
        DropOldest();
    }
}

std::vector<StoredReading> ReadingRing::Since(qint64 fromEpochMs) const {
    std::size_t start = m_count;
    // Scans back from the newest, so the cost follows the number of readings returned. An entry
    // stamped exactly fromEpochMs is left out.
    while (start > 0 && At(start - 1).epochMs > fromEpochMs) {
        --start;
    }
    std::vector<StoredReading> out;
    out.reserve(m_count - start);
    for (std::size_t i = start; i < m_count; ++i) {
        out.push_back(At(i));
    }
    return out;
}

std::uint64_t ReadingRing::SequenceSince(qint64 fromEpochMs) const {
    std::size_t start = m_count;
    while (start > 0 && At(start - 1).epochMs > fromEpochMs) {
        --start;
    }
    // m_added - m_count is the oldest held reading's number. For example, with 10 added, 4 held
    // and start 2, the result is 8.
    return m_added - m_count + start;
}

std::vector<StoredReading> ReadingRing::Take(std::uint64_t* next, std::uint64_t end,
                                             std::size_t maxCount) const {
    const std::uint64_t oldest = m_added - m_count;
    // A cursor older than the oldest held reading jumps forward to it, and end is clamped to the
    // readings that exist.
    std::uint64_t from = std::max(*next, oldest);
    end = std::min(end, m_added);
    std::vector<StoredReading> out;
    while (from < end && out.size() < maxCount) {
        out.push_back(At(static_cast<std::size_t>(from - oldest)));
        ++from;
    }
    *next = from;
    return out;
}
