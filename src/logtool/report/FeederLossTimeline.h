// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/AntennaMatch.h"

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

// The feeder loss in force for each reading of a report: the one given on the command line,
// else those the recording being read noted in its events file, each from its time on (before
// the first, the first: a recording notes its loss just after it starts). A recording that
// noted none has no known loss, and its readings no values at the antenna.
class FeederLossTimeline {
public:
    // Wins over every noted loss.
    void Give(double lossDb);
    // The losses of the next recording, in any order; they replace the last one's.
    void Note(std::vector<FeederLossChange> changes);

    // The feeder at `t`, none when no loss is known. Readings come in time order, so the search
    // goes on from the last answer rather than starting again.
    const AntennaMatch* At(qint64 t);

    // The smallest and largest loss given or noted (for a recording read), none before any.
    std::optional<double> LowestDb() const { return m_lowestDb; }
    std::optional<double> HighestDb() const { return m_highestDb; }
    bool Given() const { return m_given.has_value(); }
    // A loss is given, or the recording being read noted one: its readings have antenna values.
    bool Any() const { return m_given.has_value() || !m_changes.empty(); }

private:
    void Saw(double lossDb);

    std::optional<AntennaMatch> m_given;
    std::vector<FeederLossChange> m_changes;  // in time order
    std::vector<AntennaMatch> m_feeders;      // of m_changes
    std::size_t m_at = 0;
    std::optional<double> m_lowestDb;
    std::optional<double> m_highestDb;
};
