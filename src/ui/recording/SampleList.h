#pragma once

#include "link/MeasurementSample.h"

#include <cstddef>
#include <memory>
#include <vector>

// Samples in fixed blocks, so a long recording neither needs one huge contiguous allocation nor
// copies itself while it grows; references stay valid until clear.
class SampleList {
public:
    static constexpr std::size_t kBlockSize = 4096;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const MeasurementSample& operator[](std::size_t index) const {
        return m_blocks[index / kBlockSize][index % kBlockSize];
    }
    void push_back(const MeasurementSample& sample);
    void clear();

private:
    std::vector<std::unique_ptr<MeasurementSample[]>> m_blocks;
    std::size_t m_size = 0;
};
