// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/ValueBins.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

// Mantissa bits cut off: 23 - 7 = 16, leaving 16 bits of sign, exponent and mantissa, one for each
// of kBins.
constexpr int kDropped = 23 - ValueBins::kMantissaBits;
constexpr std::uint32_t kSign = 0x80000000U;

// The float's bits turned so that unsigned order is the order of the values.
std::uint32_t OrderedBits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Negative floats have every bit flipped, so larger magnitudes sort lower. Positive floats get
    // the sign bit set, so they sort above every negative.
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

// Undoes OrderedBits. A key past 32 bits comes only from High of the last bin, (bin + 1) <<
// kDropped, and stands for +infinity.
double ValueOfOrdered(std::uint64_t ordered) {
    if (ordered > std::numeric_limits<std::uint32_t>::max()) {
        return std::numeric_limits<double>::infinity();
    }
    const auto key = static_cast<std::uint32_t>(ordered);
    const std::uint32_t bits = (key & kSign) != 0 ? key & ~kSign : ~key;
    return static_cast<double>(std::bit_cast<float>(bits));
}

}  // namespace

std::uint32_t ValueBins::BinOf(float value) {
    // -0.0f compares equal to 0.0f, so it is stored as +0 and shares +0's bin.
    return OrderedBits(value == 0.0f ? 0.0f : value) >> kDropped;
}

double ValueBins::Low(std::uint32_t bin) {
    return ValueOfOrdered(static_cast<std::uint64_t>(bin) << kDropped);
}

double ValueBins::High(std::uint32_t bin) {
    // The start of the next bin, so a bin's values lie in [Low, High).
    return ValueOfOrdered((static_cast<std::uint64_t>(bin) + 1) << kDropped);
}

void ValueBins::Add(std::size_t sample, std::size_t quantity, float value, qint64 ms) {
    // The stretch is sample / kSpan. With 3 quantities, sample 70,000 of quantity 1 is in stretch
    // 1, list 4.
    const std::size_t list = (sample / kSpan) * m_quantities + quantity;
    if (list >= m_entries.size()) {
        m_entries.resize(list + 1);
    }
    // The lookup tables are made on the first Add, and every quantity starts as open on that first
    // list.
    if (m_slots.size() < m_quantities) {
        m_slots.assign(m_quantities, std::vector<std::uint32_t>(kBins, kNoSlot));
        m_open.assign(m_quantities, list);
    }
    std::vector<std::uint32_t>& slots = m_slots[quantity];
    // Only the slots used by the finished stretch are reset, not all kBins of them.
    if (m_open[quantity] != list) {
        // Samples come in order: the stretch before is done, forget where its bins were.
        for (const Entry& e : m_entries[m_open[quantity]]) {
            slots[e.bin] = kNoSlot;
        }
        m_open[quantity] = list;
    }
    std::vector<Entry>& entries = m_entries[list];
    const std::uint32_t bin = BinOf(value);
    // The first value of a bin in the stretch appends an entry and records its index in the slot.
    if (slots[bin] == kNoSlot) {
        slots[bin] = static_cast<std::uint32_t>(entries.size());
        entries.push_back({bin, 0, 0});
    }
    Entry& entry = entries[slots[bin]];
    ++entry.count;
    entry.ms += ms;
}

void ValueBins::Finish() {
    for (std::vector<Entry>& entries : m_entries) {
        // Entries were appended in the order bins were first met; Of promises ascending bins.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.bin < b.bin; });
        entries.shrink_to_fit();
    }
    m_slots = {};
    m_open = {};
}

std::size_t ValueBins::Spans() const {
    // Ceiling division, because the last stretch's lists stop at the highest quantity that got a
    // value.
    return m_quantities == 0 ? 0 : (m_entries.size() + m_quantities - 1) / m_quantities;
}

const std::vector<ValueBins::Entry>& ValueBins::Of(std::size_t span, std::size_t quantity) const {
    static const std::vector<Entry> kNone;
    const std::size_t list = span * m_quantities + quantity;
    // A list never filled reads as the shared empty vector.
    return list < m_entries.size() ? m_entries[list] : kNone;
}

std::size_t ValueBins::Bytes() const {
    // Counts capacity rather than size, for the outer vector and each inner one.
    std::size_t bytes = m_entries.capacity() * sizeof(std::vector<Entry>);
    for (const std::vector<Entry>& entries : m_entries) {
        bytes += entries.capacity() * sizeof(Entry);
    }
    return bytes;
}
