// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "display/AlarmLevelLine.h"
#include "display/ChartGeometry.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <vector>

// What the trend chart shows, without the widget: the samples in arrival order, the interval
// between them, the fixed and the automatic value ranges, the plot geometry and the mapping of a
// sample to a point of the plot.
class TrendChartData {
public:
    // PointFor results
    static constexpr int kPlaced = 0;
    static constexpr int kNotPlotted = 201;
    static constexpr int kEmpty = 400;
    static constexpr int kNoInterval = 402;
    static constexpr int kNoRange = 403;
    static constexpr int kNoReflectedChannel = 404;

    // The value axis is 30 cells high: one cell's share of the range, as a float.
    static constexpr float kThirtieth = 0.033333335f;

    TrendChartData() = default;
    // The limits in force point into the object itself.
    TrendChartData(const TrendChartData&) = delete;
    TrendChartData& operator=(const TrendChartData&) = delete;

    // Geometry for a client rectangle, default ranges, no samples, no reflected channel.
    void Reset(const QRect& client);
    void AddSample(const MeasurementSample& sample);
    void ClearSamples();
    void SetScaleSource(int source);
    // Whether the sensor has a reflected channel to plot beside the forward one.
    void SetShowReflected(bool show) { m_showReflected = show; }
    // Alarm levels the automatic ranges take in beside the readings, so that Auto Scale shows
    // where the readings stand against them.
    void SetLevelsToFit(const std::vector<AlarmLevelLine>& levels);
    // Watts, milliwatts or microwatts for the value axis, from the upper limits in force; the
    // reflected unit only while that channel is shown.
    void ChooseAxisUnits();

    const std::vector<MeasurementSample>& Samples() const { return m_samples; }  // oldest first
    // The spacing of the time axis: milliseconds between the first two samples.
    int Interval() const { return m_interval; }
    const ChartGeometry& Geometry() const { return m_geometry; }
    int ScaleSource() const { return m_scaleSource; }
    bool ShowsReflected() const { return m_showReflected; }
    int FwdUnit() const { return m_fwdUnit; }
    int RflUnit() const { return m_rflUnit; }

    int PointFor(int series, const MeasurementSample& sample, QPoint* point) const;

    // Limits in force; the automatic ones are brought up to date first.
    const MeasurementSample& ScaleMax() const;
    const MeasurementSample& ScaleMin() const;
    const MeasurementSample& AutoMax() const;
    const MeasurementSample& AutoMin() const;
    const MeasurementSample& DefaultMax() const { return m_defaultMax; }
    const MeasurementSample& DefaultMin() const { return m_defaultMin; }

    // x of a sample by its age alone, as PointFor places it.
    int ColumnFor(const MeasurementSample& sample) const;
    // True only when every older sample lies left of the plot as well, so a walk from the newest
    // sample backwards may stop here.
    bool EndsWalkLeftOfPlot(const MeasurementSample& sample) const {
        return m_ordered && ColumnFor(sample) < m_geometry.PlotLeft();
    }

    // Upper and lower limit of one quantity from its running maximum and minimum; limits stay
    // as they were for a range that is negative, infinite or not a number.
    static void RoundRange(float max, float min, bool power, float* upper, float* lower);
    // Milliseconds from `from` to `to`, calendar days included.
    static std::int64_t ElapsedMs(const MeasurementSample& from, const MeasurementSample& to);

private:
    void RecomputeAutoScale(bool showReflected) const;
    void UpdateAutoScale() const;

    std::vector<MeasurementSample> m_samples;
    int m_interval = -1;
    int m_fwdUnit = meter::display::kWatt;
    int m_rflUnit = meter::display::kWatt;
    int m_scaleSource = meter::plot::kFixedScale;
    bool m_showReflected = false;
    ChartGeometry m_geometry;

    std::vector<AlarmLevelLine> m_levelsToFit;
    MeasurementSample m_defaultMax;
    MeasurementSample m_defaultMin;
    // A cache of what the samples and the levels give, settled when first read.
    mutable MeasurementSample m_autoMax;
    mutable MeasurementSample m_autoMin;
    const MeasurementSample* m_scaleMax = &m_defaultMax;
    const MeasurementSample* m_scaleMin = &m_defaultMin;

    // The automatic ranges are brought up to date before anything reads them, with the
    // reflected-channel flag the last sample was added under.
    mutable bool m_autoPending = false;
    bool m_pendingShowReflected = false;
    // Timestamps never decrease along the list; walks may then stop at the first sample that is
    // too old.
    bool m_ordered = true;
    std::int64_t m_tailStamp = 0;
    std::ptrdiff_t m_newestValid = -1;
};
