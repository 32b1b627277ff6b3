// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Samples in fixed blocks, so a long recording neither needs one huge contiguous allocation nor
// copies itself while it grows; references stay valid until clear.
class SampleList {
public:
    static constexpr std::size_t kBlockSize = 4096;

    SampleList() = default;
    // A moved-from list is empty, not a size without blocks.
    SampleList(SampleList&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0)) {}
    SampleList& operator=(SampleList&& other) noexcept {
        m_blocks = std::move(other.m_blocks);
        m_size = std::exchange(other.m_size, 0);
        other.m_blocks.clear();
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const MeasurementSample& operator[](std::size_t index) const {
        return m_blocks[index / kBlockSize][index % kBlockSize];
    }
    void push_back(const MeasurementSample& sample);
    void Append(const MeasurementSample* first, std::size_t count);
    void clear();

private:
    std::vector<std::unique_ptr<MeasurementSample[]>> m_blocks;
    std::size_t m_size = 0;
};
