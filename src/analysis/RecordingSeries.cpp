// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/RecordingSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Learn must see every sample here, because it records each local hour's offset so that the const
// EpochMs used by TimeAt can convert the same dates later. For samples 0 untimed, 1 at T1, 2
// untimed and 3 at T3, m_borrowedTimes ends as {(0, T1), (2, T1)}, and if T3 < T1, index 3 starts
// a new run.
RecordingSeries::RecordingSeries(const SampleList& samples, RecordingClock clock, qint64 gapMs)
    : m_samples(samples), m_clock(std::move(clock)), m_gaps(gapMs) {
    const std::size_t n = m_samples.size();
    std::optional<qint64> previous;
    m_minTime = std::numeric_limits<qint64>::max();
    m_maxTime = std::numeric_limits<qint64>::min();
    std::vector<std::size_t> untimed;
    for (std::size_t i = 0; i < n; ++i) {
        const MeasurementSample& s = m_samples[i];
        std::optional<qint64> t = m_clock.Learn(s.date, s.timeMs);
        // A sample without a real time takes the previous real time. Before any real time is seen,
        // it waits in `untimed` for the first one.
        if (!t) {
            if (previous) {
                m_borrowedTimes.emplace_back(i, *previous);
            } else {
                untimed.push_back(i);
            }
            continue;
        }
        if (!previous) {
            // Samples before the first real time borrow the first one.
            for (const std::size_t u : untimed) {
                m_borrowedTimes.emplace_back(u, *t);
            }
            m_firstTime = *t;
        } else if (*t < *previous) {
            m_runStarts.push_back(i);
        }
        m_minTime = std::min(m_minTime, *t);
        m_maxTime = std::max(m_maxTime, *t);
        previous = t;
    }
    // With no real time at all, every time and bound is 0, and every sample borrows 0.
    if (!previous) {
        m_firstTime = m_lastTime = m_minTime = m_maxTime = 0;
        for (const std::size_t u : untimed) {
            m_borrowedTimes.emplace_back(u, 0);
        }
    } else {
        m_lastTime = *previous;
    }
    // TimeAt binary-searches this list by index, so it has to be ordered by index.
    std::sort(m_borrowedTimes.begin(), m_borrowedTimes.end());
}

// Only checks that the date and time form a real wall-clock time; no zone offset is involved.
bool RecordingSeries::HasOwnTime(std::size_t i) const {
    const MeasurementSample& s = m_samples[i];
    return RecordingClock::WallMs(s.date, s.timeMs).has_value();
}

// A real time converts directly. Otherwise the pair (i, smallest time) makes lower_bound land on
// i's own entry, and m_firstTime is the fallback when none is found.
qint64 RecordingSeries::TimeAt(std::size_t i) const {
    const MeasurementSample& s = m_samples[i];
    if (const std::optional<qint64> t = m_clock.EpochMs(s.date, s.timeMs)) {
        return *t;
    }
    const auto found = std::lower_bound(m_borrowedTimes.begin(), m_borrowedTimes.end(),
                                        std::make_pair(i, std::numeric_limits<qint64>::min()));
    return found != m_borrowedTimes.end() && found->first == i ? found->second : m_firstTime;
}

bool RecordingSeries::IsReading(std::size_t i) const {
    return m_samples[i].valid != 0 && HasOwnTime(i);
}

// An invalid sample is NaN before anything is computed. A valid one without a real time, or one
// with a non-finite result, is NaN too. Antenna quantities use the feeder in force at the sample's
// time.
double RecordingSeries::Value(std::size_t i, Quantity q) const {
    const MeasurementSample& s = m_samples[i];
    if (s.valid == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double v = static_cast<double>(quantity::ValueOf(s, q, FeederAt(i)));
    return std::isfinite(v) && HasOwnTime(i) ? v : std::numeric_limits<double>::quiet_NaN();
}

// Sorting first keeps m_feeder in the same order as m_feederLosses, so the index that InForce
// returns picks the matching AntennaMatch.
void RecordingSeries::SetFeederLosses(std::vector<FeederLossChange> changes) {
    AntennaMatch::SortByTime(changes);
    m_feeder.clear();
    for (const FeederLossChange& change : changes) {
        m_feeder.emplace_back(change.lossDb);
    }
    m_feederLosses = std::move(changes);
}

bool RecordingSeries::HasFeederLoss() const {
    return std::any_of(m_feeder.begin(), m_feeder.end(),
                       [](const AntennaMatch& feeder) { return feeder.LossDb() > 0.0; });
}

const AntennaMatch& RecordingSeries::FeederAt(std::size_t i) const {
    // With no feeder changes, every sample gets this one default-built AntennaMatch.
    static const AntennaMatch kNone;
    if (m_feeder.empty()) {
        return kNone;
    }
    return m_feeder[AntennaMatch::InForce(m_feederLosses, TimeAt(i))];
}

bool RecordingSeries::LinkBroken(std::size_t i) const {
    // The last sample has no following one, so the line out of it always counts as broken.
    return i + 1 >= m_samples.size() ||
           !m_gaps.Joins(IsReading(i), IsReading(i + 1), TimeAt(i + 1) - TimeAt(i));
}

namespace {

// The first index of [begin, end) where `reached` holds, for a condition that, once it holds,
// holds for the rest: a time at or past a bound within a run where time never decreases.
// Halving by hand: std::ranges over an index view does not build with clang on this library.
template <class Reached>
std::size_t FirstWhere(std::size_t begin, std::size_t end, const Reached& reached) {
    // Halves [begin, end) until it is empty, and returns end when the condition never holds.
    // Example: begin 0, end 8, true from 5 on. Mid 4 is false, giving begin 5; mid 6 is true,
    // giving end 6; mid 5 is true, giving end 5; the result is 5.
    while (begin < end) {
        const std::size_t mid = begin + (end - begin) / 2;
        if (reached(mid)) {
            end = mid;
        } else {
            begin = mid + 1;
        }
    }
    return begin;
}

}  // namespace

std::size_t RecordingSeries::FirstAtOrAfter(std::size_t begin, std::size_t end, qint64 t) const {
    return FirstWhere(begin, end, [&](std::size_t i) { return TimeAt(i) >= t; });
}

std::optional<std::size_t> RecordingSeries::NearestReading(qint64 t, qint64 reach) const {
    std::optional<std::size_t> best;
    qint64 bestDistance = 0;
    const auto consider = [&](std::size_t i) {
        const qint64 d = std::abs(TimeAt(i) - t);
        // At equal distance the lower index wins, whatever order the candidates are considered in.
        if (!best || d < bestDistance || (d == bestDistance && i < *best)) {
            best = i;
            bestDistance = d;
        }
    };
    // In each run of rising time around t: the last reading before it and the first at or after.
    ForEachRange(t - reach, t + reach, [&](std::size_t begin, std::size_t end) {
        // Times rise within a range, so only the nearest reading on each side of t can be nearest.
        // The scans stay inside [begin, end), so every candidate lies within reach.
        const std::size_t at = FirstAtOrAfter(begin, end, t);
        for (std::size_t i = at; i > begin; --i) {
            if (IsReading(i - 1)) {
                consider(i - 1);
                break;
            }
        }
        for (std::size_t i = at; i < end; ++i) {
            if (IsReading(i)) {
                consider(i);
                break;
            }
        }
    });
    return best;
}

void RecordingSeries::ForEachRange(
    qint64 from, qint64 to, const std::function<void(std::size_t, std::size_t)>& visit) const {
    const std::size_t n = m_samples.size();
    // Nothing is visited for an empty series or a reversed window.
    if (n == 0 || from > to) {
        return;
    }
    std::size_t runBegin = 0;
    // Runs are the spans between backward steps. When r equals m_runStarts.size(), the final run
    // ends at n.
    for (std::size_t r = 0; r <= m_runStarts.size(); ++r) {
        const std::size_t runEnd = r < m_runStarts.size() ? m_runStarts[r] : n;
        // Both searches rely on time never decreasing within a run. begin is the first sample at
        // or after from, end is the first one past to, so [begin, end) holds exactly the run's
        // samples inside [from, to].
        const std::size_t begin = FirstAtOrAfter(runBegin, runEnd, from);
        const std::size_t end =
            FirstWhere(begin, runEnd, [&](std::size_t i) { return TimeAt(i) > to; });
        if (begin < end) {
            visit(begin, end);
        }
        runBegin = runEnd;
    }
}
