// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <limits>
#include <vector>

// The time that values stood in one fixed bin (ValueBins), with the lowest and highest of them.
struct BinSlot {
    qint64 ms = 0;
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();
};

// Tables of a slot for every bin, handed from day to day: a day left gives its tables back
// emptied, and the next day takes them, so a year's report allocates a few tables once instead
// of a megabyte per quantity every day (which the allocator did not give back to the system).
class SlotTables {
public:
    // A table of ValueBins::kBins empty slots.
    std::vector<BinSlot> Take();
    // `table` must hold only empty slots again.
    void Give(std::vector<BinSlot> table);

private:
    std::vector<std::vector<BinSlot>> m_spare;
};
