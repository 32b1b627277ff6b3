// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/GapRule.h"
#include "analysis/Quantity.h"
#include "analysis/RecordingClock.h"
#include "link/AntennaMatch.h"
#include "recording/SampleList.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A loaded recording seen as series of quantities against clock time (ms since the epoch). It
// reads the samples where they are, never copying them. Between two neighbouring samples the
// line is broken (a gap) as GapRule decides; a sample that is no reading (the meter lost, no
// sensor, a time that is no real one) breaks the lines on both sides of it.
class RecordingSeries {
public:
    static constexpr qint64 kDefaultGapMs = 10000;

    // The samples must outlive the series and not change while it is used.
    RecordingSeries(const SampleList& samples, RecordingClock clock, qint64 gapMs = kDefaultGapMs);

    std::size_t Size() const { return m_samples.size(); }
    const MeasurementSample& Sample(std::size_t i) const { return m_samples[i]; }
    const RecordingClock& Clock() const { return m_clock; }
    const GapRule& Gaps() const { return m_gaps; }

    // A sample without a real time takes the time of the last one before it that has one.
    qint64 TimeAt(std::size_t i) const;
    bool HasOwnTime(std::size_t i) const;
    // A reading with a real time; its values count.
    bool IsReading(std::size_t i) const;
    // NaN for anything that is not a finite value of a reading.
    double Value(std::size_t i, Quantity q) const;

    // The feeder losses in force from their times on (AntennaMatch::InForce). The antenna
    // quantities follow them. Set before a summary is built from the series.
    void SetFeederLosses(std::vector<FeederLossChange> changes);
    // Whether a feeder loss above 0 is in force anywhere, so the antenna quantities differ from
    // the meter's and are worth showing.
    bool HasFeederLoss() const;
    const std::vector<FeederLossChange>& FeederLosses() const { return m_feederLosses; }
    // The feeder in force at sample i's time.
    const AntennaMatch& FeederAt(std::size_t i) const;
    // Whether the line from sample i to sample i + 1 is broken.
    bool LinkBroken(std::size_t i) const;

    bool Empty() const { return m_samples.empty(); }
    qint64 FirstTime() const { return m_firstTime; }
    qint64 LastTime() const { return m_lastTime; }
    // Earliest and latest time of any sample (they differ from first and last when time ran
    // backwards).
    qint64 MinTime() const { return m_minTime; }
    qint64 MaxTime() const { return m_maxTime; }
    // Places where time runs backwards: the index of the sample that is earlier than the one
    // before it.
    const std::vector<std::size_t>& BackwardSteps() const { return m_runStarts; }

    // The first index of [begin, end) whose time is not before t; the samples between must be
    // in one run of time that never decreases (as ForEachRange hands them out).
    std::size_t FirstAtOrAfter(std::size_t begin, std::size_t end, qint64 t) const;

    // Calls `visit(begin, end)` for the index ranges, in file order, whose samples lie in
    // [from, to]; more than one only when time ran backwards.
    void ForEachRange(qint64 from, qint64 to,
                      const std::function<void(std::size_t, std::size_t)>& visit) const;

    // The reading (IsReading) nearest to `t` no further than `reach` from it; of two as near, the
    // one earlier in the file. Samples that are no reading are passed over, whichever side.
    std::optional<std::size_t> NearestReading(qint64 t, qint64 reach) const;

private:
    const SampleList& m_samples;
    RecordingClock m_clock;
    GapRule m_gaps;
    // Samples without a time of their own and the time they borrow, by index.
    std::vector<std::pair<std::size_t, qint64>> m_borrowedTimes;
    std::vector<std::size_t> m_runStarts;
    qint64 m_firstTime = 0;
    qint64 m_lastTime = 0;
    qint64 m_minTime = 0;
    qint64 m_maxTime = 0;
    std::vector<FeederLossChange> m_feederLosses;
    std::vector<AntennaMatch> m_feeder;  // of m_feederLosses, in time order
};
