// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/DistributionChart.h"

#include <algorithm>
#include <cmath>

// Computes, once at construction, where a distribution chart falls inside `area`, and keeps the
// result for the getters. The value axis spans the distribution's minimum and maximum, widened to
// take in every finite level. Bars come from a kBars-bin histogram, scaled so the tallest fills
// the area's height. Step points for the time-at-or-above line are added only when the
// distribution has time. An empty distribution, or an area with no size, leaves every vector empty
// and the axis at 0..1.
DistributionChart::DistributionChart(const RangeDistribution& distribution,
                                     std::vector<double> levels, QRectF area)
    : m_area(area) {
    if (distribution.Count() == 0 || area.width() <= 0 || area.height() <= 0) {
        return;
    }
    m_low = distribution.Min();
    m_high = distribution.Max();
    for (const double level : levels) {
        if (std::isfinite(level)) {
            m_low = std::min(m_low, level);
            m_high = std::max(m_high, level);
        }
    }
    // The negated comparison sends equal ends, and ends that do not compare at all, to the
    // widening.
    if (!(m_high > m_low)) {
        // One value alone: a unit-wide axis around it.
        m_low -= 0.5;
        m_high += 0.5;
    }
    const std::vector<RangeDistribution::Bin> bars = distribution.Histogram(kBars);
    // Bars are weighted by time whenever any time was recorded, otherwise by count.
    const bool byTime = distribution.TotalMs() > 0;
    double tallest = 0;
    for (const RangeDistribution::Bin& bar : bars) {
        tallest = std::max(tallest,
                           byTime ? static_cast<double>(bar.ms) : static_cast<double>(bar.count));
    }
    for (const RangeDistribution::Bin& bar : bars) {
        const double weight = byTime ? static_cast<double>(bar.ms) : static_cast<double>(bar.count);
        // For example, with the tallest bin at 200 ms, a 50 ms bin in a 100 px high area is 25 px
        // tall.
        const double height = tallest > 0 ? area.height() * weight / tallest : 0;
        const double left = XOf(bar.low);
        // A bar of no width (all values alike) still gets a pixel.
        const double right = std::max(XOf(bar.high), left + 1);
        m_bars.emplace_back(QPointF(left, area.bottom() - height), QPointF(right, area.bottom()));
    }
    if (byTime) {
        for (const RangeDistribution::Bin& bar : bars) {
            const double fraction = distribution.FractionOfTimeAtOrAbove(bar.low);
            m_ccdf.emplace_back(XOf(bar.low), area.bottom() - area.height() * fraction);
        }
        // The loop only places points at the lower edges of bins, so a closing point at the
        // maximum ends the line there.
        const double last = distribution.FractionOfTimeAtOrAbove(distribution.Max());
        m_ccdf.emplace_back(XOf(distribution.Max()), area.bottom() - area.height() * last);
    }
    for (const double level : levels) {
        if (std::isfinite(level)) {
            m_levelXs.push_back(XOf(level));
        }
    }
}

double DistributionChart::XOf(double value) const {
    return m_area.left() + (value - m_low) / (m_high - m_low) * m_area.width();
}
