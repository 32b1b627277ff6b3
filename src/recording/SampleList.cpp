#include "recording/SampleList.h"

void SampleList::push_back(const MeasurementSample& sample) {
    const std::size_t block = m_size / kBlockSize;
    if (block == m_blocks.size()) {
        m_blocks.push_back(std::make_unique<MeasurementSample[]>(kBlockSize));
    }
    m_blocks[block][m_size % kBlockSize] = sample;
    ++m_size;
}

void SampleList::clear() {
    m_blocks.clear();
    m_size = 0;
}
