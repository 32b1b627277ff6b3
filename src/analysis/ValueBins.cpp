#include "analysis/ValueBins.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr int kDropped = 23 - ValueBins::kMantissaBits;
constexpr std::uint32_t kSign = 0x80000000U;

// The float's bits turned so that unsigned order is the order of the values.
std::uint32_t OrderedBits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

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
    return OrderedBits(value == 0.0f ? 0.0f : value) >> kDropped;
}

double ValueBins::Low(std::uint32_t bin) {
    return ValueOfOrdered(static_cast<std::uint64_t>(bin) << kDropped);
}

double ValueBins::High(std::uint32_t bin) {
    return ValueOfOrdered((static_cast<std::uint64_t>(bin) + 1) << kDropped);
}

void ValueBins::Add(std::size_t sample, std::size_t quantity, float value, qint64 ms) {
    const std::size_t list = (sample / kSpan) * m_quantities + quantity;
    if (list >= m_entries.size()) {
        m_entries.resize(list + 1);
        m_slots.resize(list + 1);
    }
    if (m_lastList.size() < m_quantities) {
        m_lastList.assign(m_quantities, std::numeric_limits<std::size_t>::max());
        m_lastBin.assign(m_quantities, 0);
        m_lastSlot.assign(m_quantities, 0);
    }
    const std::uint32_t bin = BinOf(value);
    std::uint32_t slot = 0;
    if (m_lastList[quantity] == list && m_lastBin[quantity] == bin) {
        slot = m_lastSlot[quantity];
    } else {
        std::vector<Entry>& entries = m_entries[list];
        const auto [at, added] =
            m_slots[list].try_emplace(bin, static_cast<std::uint32_t>(entries.size()));
        if (added) {
            entries.push_back({bin, 0, 0});
        }
        slot = at->second;
        m_lastList[quantity] = list;
        m_lastBin[quantity] = bin;
        m_lastSlot[quantity] = slot;
    }
    Entry& entry = m_entries[list][slot];
    ++entry.count;
    entry.ms += ms;
}

void ValueBins::Finish() {
    for (std::vector<Entry>& entries : m_entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.bin < b.bin; });
        entries.shrink_to_fit();
    }
    m_slots = {};
    m_lastBin = {};
    m_lastSlot = {};
    m_lastList = {};
}

std::size_t ValueBins::Spans() const {
    return m_quantities == 0 ? 0 : (m_entries.size() + m_quantities - 1) / m_quantities;
}

const std::vector<ValueBins::Entry>& ValueBins::Of(std::size_t span, std::size_t quantity) const {
    static const std::vector<Entry> kNone;
    const std::size_t list = span * m_quantities + quantity;
    return list < m_entries.size() ? m_entries[list] : kNone;
}

std::size_t ValueBins::Bytes() const {
    std::size_t bytes = m_entries.capacity() * sizeof(std::vector<Entry>);
    for (const std::vector<Entry>& entries : m_entries) {
        bytes += entries.capacity() * sizeof(Entry);
    }
    return bytes;
}
