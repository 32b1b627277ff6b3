// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/SlotTables.h"

#include "analysis/ValueBins.h"

#include <utility>

// Reuses the most recently given table when one is spare; otherwise allocates ValueBins::kBins
// default, empty slots.
std::vector<BinSlot> SlotTables::Take() {
    if (m_spare.empty()) {
        return std::vector<BinSlot>(ValueBins::kBins);
    }
    std::vector<BinSlot> table = std::move(m_spare.back());
    m_spare.pop_back();
    return table;
}

// A table of any other size is dropped, so Take only ever returns kBins slots; emptying the slots
// is the caller's duty.
void SlotTables::Give(std::vector<BinSlot> table) {
    if (table.size() == ValueBins::kBins) {
        m_spare.push_back(std::move(table));
    }
}
