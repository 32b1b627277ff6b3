// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/BandExcursions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum class Side { Unknown, Below, Inside, Above };

Side SideOf(double w, const LicensedBand& band) {
    if (!std::isfinite(w)) {
        return Side::Unknown;
    }
    if (w < band.LowW()) {
        return Side::Below;
    }
    return w > band.HighW() ? Side::Above : Side::Inside;
}

bool Outside(Side side) {
    return side == Side::Below || side == Side::Above;
}

class Scanner {
public:
    Scanner(const RecordingSeries& series, const LicensedBand& band, std::size_t listLimit,
            BandFigures& figures, const std::atomic<bool>& stop)
        : m_series(series),
          m_band(band),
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
            if ((i - begin) % BandExcursions::kStopStride == 0 &&
                m_stop.load(std::memory_order_relaxed)) {
                m_stopped = true;
                return;
            }
            const double w =
                reading ? static_cast<double>(quantity::ValueOf(m_series.Sample(i), Quantity::FwdW))
                        : std::numeric_limits<double>::quiet_NaN();
            const Side side = SideOf(w, m_band);
            if (m_open && (side != m_openSide)) {
                Close();
            }
            if (Outside(side)) {
                if (!m_open) {
                    Open(side, t, w, i == begin && StandsBefore(i, side));
                }
                m_excursion.extreme = side == Side::Below ? std::min(m_excursion.extreme, w)
                                                          : std::max(m_excursion.extreme, w);
            }
            const bool lineInRange = i + 1 < end;
            const qint64 next = lineInRange ? m_series.TimeAt(i + 1) : t;
            const bool nextReading = lineInRange && m_series.IsReading(i + 1);
            const qint64 dt = next - t;
            const bool joined = lineInRange && m_series.Gaps().Joins(reading, nextReading, dt);
            if (joined) {
                Add(side, dt);
                if (m_open) {
                    m_excursion.end = next;
                }
            } else {
                m_figures.unknownMs += std::max<qint64>(dt, 0);
                if (m_open) {
                    m_excursion.endsAtGap = lineInRange;
                    m_excursion.endsAfterRange =
                        !lineInRange && i + 1 < m_series.Size() && !m_series.LinkBroken(i);
                    Close();
                }
            }
            t = next;
            reading = nextReading;
        }
    }

private:
    bool StandsBefore(std::size_t i, Side side) const {
        return i > 0 && !m_series.LinkBroken(i - 1) &&
               SideOf(m_series.Value(i - 1, Quantity::FwdW), m_band) == side;
    }

    void Open(Side side, qint64 t, double w, bool startsBefore) {
        m_open = true;
        m_openSide = side;
        m_excursion = BandExcursion{};
        m_excursion.above = side == Side::Above;
        m_excursion.start = t;
        m_excursion.end = t;
        m_excursion.extreme = w;
        m_excursion.startsBeforeRange = startsBefore;
    }

    void Close() {
        m_open = false;
        ++m_figures.excursions;
        if (!m_figures.longest || m_excursion.DurationMs() > m_figures.longest->DurationMs()) {
            m_figures.longest = m_excursion;
        }
        if (m_figures.listed.size() < m_listLimit) {
            m_figures.listed.push_back(m_excursion);
        }
    }

    void Add(Side side, qint64 dt) {
        switch (side) {
            case Side::Below:
                m_figures.belowMs += dt;
                break;
            case Side::Inside:
                m_figures.insideMs += dt;
                break;
            case Side::Above:
                m_figures.aboveMs += dt;
                break;
            case Side::Unknown:
                m_figures.unknownMs += dt;
                break;
        }
    }

    const RecordingSeries& m_series;
    const LicensedBand& m_band;
    std::size_t m_listLimit;
    BandFigures& m_figures;
    const std::atomic<bool>& m_stop;
    bool m_stopped = false;
    bool m_open = false;
    Side m_openSide = Side::Unknown;
    BandExcursion m_excursion;
};

}  // namespace

BandFigures BandExcursions::Scan(const RecordingSeries& series, const LicensedBand& band,
                                 qint64 from, qint64 to, std::size_t listLimit) {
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
    figures.belowMs = beyond[0];
    figures.aboveMs = beyond[1];
    figures.insideMs = beyond[2] - beyond[0] - beyond[1];
    figures.unknownMs = stats.coveredMs - beyond[2] + stats.gapMs;
    return figures;
}
