// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/FeederLossTimeline.h"

#include <algorithm>

void FeederLossTimeline::Give(double lossDb) {
    m_given.emplace(lossDb);
    Saw(m_given->LossDb());
}

// Sorting first makes m_feeders[i] match m_changes[i]. Noted losses enter the lowest and highest
// only when none is given. m_at goes back to 0 so the new recording's search starts at its first
// change.
void FeederLossTimeline::Note(std::vector<FeederLossChange> changes) {
    AntennaMatch::SortByTime(changes);
    m_feeders.clear();
    for (const FeederLossChange& change : changes) {
        m_feeders.emplace_back(change.lossDb);
        if (!m_given) {
            Saw(m_feeders.back().LossDb());
        }
    }
    m_changes = std::move(changes);
    m_at = 0;
}

// With changes at 100 and 200: t = 50 gets the first; t = 250 moves m_at to 1; a later t = 150 is
// before 200, so InForce searches again.
const AntennaMatch* FeederLossTimeline::At(qint64 t) {
    if (m_given) {
        return &*m_given;
    }
    if (m_changes.empty()) {
        return nullptr;
    }
    while (m_at + 1 < m_changes.size() && m_changes[m_at + 1].epochMs <= t) {
        ++m_at;
    }
    if (m_at > 0 && t < m_changes[m_at].epochMs) {
        // Time ran back.
        m_at = AntennaMatch::InForce(m_changes, t);
    }
    return &m_feeders[m_at];
}

void FeederLossTimeline::Saw(double lossDb) {
    m_lowestDb = m_lowestDb ? std::min(*m_lowestDb, lossDb) : lossDb;
    m_highestDb = m_highestDb ? std::max(*m_highestDb, lossDb) : lossDb;
}
