// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/BandExcursions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Only these two sides make an excursion; Inside and Unknown never open one.
bool Outside(BandSide side) {
    return side == BandSide::Below || side == BandSide::Above;
}

// Feeds the samples of each range to one BandTracker and adds times and ended excursions to the
// caller's BandFigures; every Run that reaches its last sample ends with a Break, so no excursion
// stays open from one range into the next.
class Scanner {
public:
    Scanner(const RecordingSeries& series, const LicensedBand& band, std::size_t listLimit,
            BandFigures& figures, const std::atomic<bool>& stop)
        : m_series(series),
          m_tracker(band),
          m_listLimit(listLimit),
          m_figures(figures),
          m_stop(stop) {}

    bool Stopped() const { return m_stopped; }

    // Samples [begin, end), one run of time that never decreases. Each sample's time and
    // whether it is a reading are found once and carried to the next line, as
    // RecordingSummary::ScanBeyond does: converting them is most of the cost.
    void Run(std::size_t begin, std::size_t end) {
        if (m_stopped) {
            return;
        }
        qint64 t = m_series.TimeAt(begin);
        bool reading = m_series.IsReading(begin);
        for (std::size_t i = begin; i < end; ++i) {
            // The stop flag is read on the first sample and then every kStopStride samples from
            // begin: a range of 200000 samples looks at it at offsets 0, 65536, 131072 and 196608.
            if ((i - begin) % BandExcursions::kStopStride == 0 &&
                m_stop.load(std::memory_order_relaxed)) {
                m_stopped = true;
                return;
            }
            // A sample that is not a reading becomes NaN, which SideOf calls Unknown, so it ends
            // any open excursion through Sample.
            const double w =
                reading ? static_cast<double>(quantity::ValueOf(m_series.Sample(i), Quantity::FwdW))
                        : std::numeric_limits<double>::quiet_NaN();
            const BandSide side = m_tracker.SideOf(w);
            // Only a range's first sample can open an excursion marked as begun earlier, and only
            // when the sample before it, joined to it, stood on the same side.
            Take(m_tracker.Sample(w, t, i == begin && Outside(side) && StandsBefore(i, side)));
            const bool lineInRange = i + 1 < end;
            // At the range's last sample next equals t, so dt is 0 and the line counts as not
            // joined.
            const qint64 next = lineInRange ? m_series.TimeAt(i + 1) : t;
            const bool nextReading = lineInRange && m_series.IsReading(i + 1);
            const qint64 dt = next - t;
            const bool joined = lineInRange && m_series.Gaps().Joins(reading, nextReading, dt);
            if (joined) {
                // The time up to the next sample goes to this sample's side; a reading without a
                // forward value is joined yet counted as Unknown time.
                m_figures.AddTime(side, dt);
                m_tracker.StandsUntil(next);
            } else {
                // A step back in time adds nothing here: a dt of -500 ms adds 0.
                m_figures.unknownMs += std::max<qint64>(dt, 0);
                // Inside the range this break is a gap; at the range's last sample it is the range
                // end, marked afterRange only when the series goes on past it with a line from
                // this sample that is not broken.
                Take(m_tracker.Break(lineInRange, !lineInRange && i + 1 < m_series.Size() &&
                                                      !m_series.LinkBroken(i)));
            }
            // Carrying the next sample's time and kind forward means each is converted once.
            t = next;
            reading = nextReading;
        }
    }

private:
    bool StandsBefore(std::size_t i, BandSide side) const {
        return i > 0 && !m_series.LinkBroken(i - 1) &&
               m_tracker.SideOf(m_series.Value(i - 1, Quantity::FwdW)) == side;
    }

    void Take(const std::optional<BandExcursion>& ended) {
        if (ended) {
            m_figures.Count(*ended, m_listLimit);
        }
    }

    const RecordingSeries& m_series;
    BandTracker m_tracker;
    std::size_t m_listLimit;
    BandFigures& m_figures;
    const std::atomic<bool>& m_stop;
    // Once set, later Run calls return at once, so the remaining ranges are skipped.
    bool m_stopped = false;
};

}  // namespace

void BandFigures::AddTime(BandSide side, qint64 ms) {
    switch (side) {
        case BandSide::Below:
            belowMs += ms;
            break;
        case BandSide::Inside:
            insideMs += ms;
            break;
        case BandSide::Above:
            aboveMs += ms;
            break;
        // Unknown time from a joined line is added to the same total as gap time.
        case BandSide::Unknown:
            unknownMs += ms;
            break;
    }
}

void BandFigures::Count(const BandExcursion& excursion, std::size_t listLimit) {
    ++excursions;
    // Strictly longer replaces, so of two 5000 ms excursions the first stays.
    if (!longest || excursion.DurationMs() > longest->DurationMs()) {
        longest = excursion;
    }
    // A listLimit of 0 still counts every excursion but lists none.
    if (listed.size() < listLimit) {
        listed.push_back(excursion);
    }
}

BandSide BandTracker::SideOf(double w, const LicensedBand& band) {
    // NaN and infinities are Unknown; the strict comparisons put the edges themselves inside: with
    // edges of 90 W and 105 W, 90 is Inside, 89.9 Below and 105.1 Above.
    if (!std::isfinite(w)) {
        return BandSide::Unknown;
    }
    if (w < band.LowW()) {
        return BandSide::Below;
    }
    return w > band.HighW() ? BandSide::Above : BandSide::Inside;
}

std::optional<BandExcursion> BandTracker::Sample(double w, qint64 t, bool startsBeforeRange) {
    const BandSide side = SideOf(w);
    std::optional<BandExcursion> ended;
    // Any change of side ends the open excursion, whether into the band, to Unknown or across it;
    // a jump from Below to Above ends the old one and opens the new one in the same call.
    if (m_open && side != m_openSide) {
        m_open = false;
        ended = m_excursion;
    }
    if (Outside(side)) {
        if (!m_open) {
            m_open = true;
            m_openSide = side;
            // A new excursion starts and ends at t, so one broken before any joined line lasts 0
            // ms.
            m_excursion = BandExcursion{};
            m_excursion.above = side == BandSide::Above;
            m_excursion.start = t;
            m_excursion.end = t;
            m_excursion.extreme = w;
            m_excursion.startsBeforeRange = startsBeforeRange;
        }
        // The opening value also passes through here, where min or max with itself leaves it
        // unchanged; readings above the band of 110, 120 and 115 give an extreme of 120.
        m_excursion.extreme = side == BandSide::Below ? std::min(m_excursion.extreme, w)
                                                      : std::max(m_excursion.extreme, w);
    }
    return ended;
}

void BandTracker::StandsUntil(qint64 t) {
    if (m_open) {
        // The end only moves over a joined line, so a duration covers only time the power is known
        // to have stood outside.
        m_excursion.end = t;
    }
}

std::optional<BandExcursion> BandTracker::Break(bool atGap, bool afterRange) {
    // With nothing open a break returns nothing; start, end and extreme are left as they were, so
    // a cut excursion ends at its last reading's standing time.
    if (!m_open) {
        return std::nullopt;
    }
    m_open = false;
    m_excursion.endsAtGap = atGap;
    m_excursion.endsAfterRange = afterRange;
    return m_excursion;
}

BandFigures BandExcursions::Scan(const RecordingSeries& series, const LicensedBand& band,
                                 qint64 from, qint64 to, std::size_t listLimit) {
    // This flag is never set, so the stoppable Scan always returns figures and the dereference
    // holds.
    static const std::atomic<bool> kNever{false};
    return *Scan(series, band, from, to, listLimit, kNever);
}

std::optional<BandFigures> BandExcursions::Scan(const RecordingSeries& series,
                                                const LicensedBand& band, qint64 from, qint64 to,
                                                std::size_t listLimit,
                                                const std::atomic<bool>& stop) {
    BandFigures figures;
    Scanner scanner(series, band, listLimit, figures, stop);
    series.ForEachRange(from, to,
                        [&](std::size_t begin, std::size_t end) { scanner.Run(begin, end); });
    // A stopped scan discards the figures gathered so far.
    if (scanner.Stopped()) {
        return std::nullopt;
    }
    return figures;
}

BandFigures BandExcursions::Times(const RecordingSummary& summary, const LicensedBand& band,
                                  qint64 from, qint64 to) {
    // Any finite value lies above minus infinity: the third level times the readings that have a
    // forward value, for the same cost as an edge.
    const std::vector<TimedLevel> levels{
        {Quantity::FwdW, band.LowW(), true},
        {Quantity::FwdW, band.HighW(), false},
        {Quantity::FwdW, -std::numeric_limits<double>::infinity(), false}};
    const std::vector<qint64> beyond = summary.TimeBeyond(from, to, levels);
    const RangeStats stats = summary.Statistics(from, to);
    BandFigures figures;
    // beyond follows the order of levels: index 0 is the time below the low edge, 1 the time above
    // the high edge, 2 all time with a forward value.
    figures.belowMs = beyond[0];
    figures.aboveMs = beyond[1];
    // Inside is what remains of the timed total, and unknown is covered time without a value plus
    // the gaps: covered 10000, gaps 2000 and beyond 1000, 500, 9000 give below 1000, above 500,
    // inside 7500 and unknown 3000.
    figures.insideMs = beyond[2] - beyond[0] - beyond[1];
    figures.unknownMs = stats.coveredMs - beyond[2] + stats.gapMs;
    return figures;
}
