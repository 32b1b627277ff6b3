// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RangeDistribution.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// Where the distribution view draws: the histogram of the time each value stood as bars, the
// fraction of time at or above a value as a line over the same value axis (0 at the bottom, all
// of the time at the top), and the alarm levels as upright lines. The value axis runs from the
// smallest to the largest of the values and the levels, so a level outside the values still
// shows where it lies.
class DistributionChart {
public:
    static constexpr int kBars = 40;

    DistributionChart(const RangeDistribution& distribution, std::vector<double> levels,
                      QRectF area);

    bool Empty() const { return m_bars.empty(); }
    double Low() const { return m_low; }
    double High() const { return m_high; }
    double XOf(double value) const;
    // Bars by their share of the weighted time (of the count when no reading has time), the
    // tallest reaching the top.
    const std::vector<QRectF>& Bars() const { return m_bars; }
    const std::vector<QPointF>& Ccdf() const { return m_ccdf; }
    const std::vector<double>& LevelXs() const { return m_levelXs; }

private:
    QRectF m_area;
    double m_low = 0;
    double m_high = 1;
    std::vector<QRectF> m_bars;
    std::vector<QPointF> m_ccdf;
    std::vector<double> m_levelXs;
};
