// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

// Histograms of every quantity over fixed stretches of samples, kept by the summary so the
// distribution of a long range adds up whole stretches instead of reading each sample. The bin
// edges are fixed and the same for every recording: a value's bin is its float with the mantissa
// cut to kMantissaBits, so a bin is at most 2^-kMantissaBits of its values wide (0.8 %), for
// any sign and scale, and needs no knowledge of the values before they come.
class ValueBins {
public:
    static constexpr std::size_t kSpan = 65536;  // samples per histogram
    static constexpr int kMantissaBits = 7;
    // Bins of all floats: sign, exponent and the kept mantissa bits.
    static constexpr std::uint32_t kBins = 1U << (9 + kMantissaBits);

    struct Entry {
        std::uint32_t bin = 0;
        std::uint32_t count = 0;  // finite values
        qint64 ms = 0;            // the time they stood
    };

    // Bins ascend with the values. A value must be finite; -0 falls into the bin of +0.
    static std::uint32_t BinOf(float value);
    // The bin's values v hold Low(bin) <= v < High(bin).
    static double Low(std::uint32_t bin);
    static double High(std::uint32_t bin);

    explicit ValueBins(std::size_t quantities = 0) : m_quantities(quantities) {}

    // While building, in sample order: one finite value of sample `sample`, with the time it
    // stood.
    void Add(std::size_t sample, std::size_t quantity, float value, qint64 ms);
    // Ends the building; entries are sorted by bin and the lookup tables dropped.
    void Finish();

    std::size_t Spans() const;
    // The entries of one stretch, ascending by bin.
    const std::vector<Entry>& Of(std::size_t span, std::size_t quantity) const;
    std::size_t Bytes() const;

private:
    std::size_t m_quantities;
    std::vector<std::vector<Entry>> m_entries;  // span * quantities + quantity
    // Building only: per quantity, where each bin's entry is in the stretch being filled. A
    // table of every bin rather than a hash: it is asked for every value of a recording.
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFU;
    std::vector<std::vector<std::uint32_t>> m_slots;
    std::vector<std::size_t> m_open;
};
