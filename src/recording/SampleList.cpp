// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recording/SampleList.h"

#include <algorithm>

void SampleList::push_back(const MeasurementSample& sample) {
    Append(&sample, 1);
}

// Fills the free slots of the last block, then new blocks: size 4090 plus 10 samples puts 6 into
// block 0 and 4 into a new block 1.
void SampleList::Append(const MeasurementSample* first, std::size_t count) {
    while (count > 0) {
        const std::size_t block = m_size / kBlockSize;
        if (block == m_blocks.size()) {
            m_blocks.push_back(std::make_unique<MeasurementSample[]>(kBlockSize));
        }
        const std::size_t at = m_size % kBlockSize;
        const std::size_t n = std::min(count, kBlockSize - at);
        std::copy_n(first, n, m_blocks[block].get() + at);
        first += n;
        count -= n;
        m_size += n;
    }
}

// Frees every block, so references taken before end here.
void SampleList::clear() {
    m_blocks.clear();
    m_size = 0;
}
