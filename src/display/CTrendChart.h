// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "display/AlarmLevelLine.h"
#include "display/CBufferedStatic.h"
#include "display/TrendChartData.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"

#include <QColor>
#include <QPoint>

#include <cstdint>
#include <vector>

// The scrolling plot of the stored samples against time: forward and reflected power in watts or
// dBm, VSWR, return loss or match efficiency, with fixed or automatic value ranges. The samples,
// ranges and geometry live in a TrendChartData; the chart draws them.
class CTrendChart : public CBufferedStatic {
public:
    static constexpr int kWidth = 426;
    static constexpr int kHeight = 318;

    // PointFor results
    static constexpr int kPlaced = TrendChartData::kPlaced;
    static constexpr int kNotPlotted = TrendChartData::kNotPlotted;
    static constexpr int kEmpty = TrendChartData::kEmpty;
    static constexpr int kNoInterval = TrendChartData::kNoInterval;
    static constexpr int kNoRange = TrendChartData::kNoRange;
    static constexpr int kNoReflectedChannel = TrendChartData::kNoReflectedChannel;

    explicit CTrendChart(QWidget* parent = nullptr);

    bool Reset();
    void AddSample(const MeasurementSample& sample, bool redraw);
    void ClearSamples();
    void SetPlot(int plot);
    void SetScaleSource(int source);
    int PointFor(int series, const MeasurementSample& sample, QPoint* point) {
        return m_data.PointFor(series, sample, point);
    }
    void ChooseAxisUnits() { m_data.ChooseAxisUnits(); }

    // Limits in force; the automatic ones are brought up to date first.
    const MeasurementSample& ScaleMax() { return m_data.ScaleMax(); }
    const MeasurementSample& ScaleMin() { return m_data.ScaleMin(); }
    const MeasurementSample& AutoMax() { return m_data.AutoMax(); }
    const MeasurementSample& AutoMin() { return m_data.AutoMin(); }

    const std::vector<MeasurementSample>& Samples() const { return m_data.m_samples; }
    TrendChartData& Data() { return m_data; }
    const TrendChartData& Data() const { return m_data; }
    int Plot() const { return m_plot; }
    int ScaleSource() const { return m_data.m_scaleSource; }
    // Whether the sensor has a reflected channel to plot beside the forward one.
    bool ShowsReflected() const { return m_data.m_showReflected; }
    void SetShowReflected(bool show) { m_data.m_showReflected = show; }

    // Alarm levels drawn as dashed lines on the plot that shows their quantity; none by default.
    void SetAlarmLevels(const std::vector<AlarmLevelLine>& levels);

    static void RoundRange(float max, float min, bool power, float* upper, float* lower) {
        TrendChartData::RoundRange(max, min, power, upper, lower);
    }
    static std::int64_t ElapsedMs(const MeasurementSample& from, const MeasurementSample& to) {
        return TrendChartData::ElapsedMs(from, to);
    }

private:
    TrendChartData m_data;

    // The data's state under the chart's own names.
    std::vector<MeasurementSample>& m_samples = m_data.m_samples;  // oldest first
    int& m_interval = m_data.m_interval;
    int m_plot = meter::plot::kNone;
    int& m_fwdUnit = m_data.m_fwdUnit;
    int& m_rflUnit = m_data.m_rflUnit;
    bool m_drawGrid = true;
    bool& m_showReflected = m_data.m_showReflected;

    int& m_cellHeight = m_data.m_cellHeight;
    int& m_plotWidth = m_data.m_plotWidth;
    int& m_plotHeight = m_data.m_plotHeight;
    int& m_marginX = m_data.m_marginX;
    int& m_plotLeft = m_data.m_plotLeft;
    int& m_plotBottom = m_data.m_plotBottom;

protected:
    void DrawContent(QPainter& painter, const QRect& client) override;
    void DrawAxes(QPainter& painter, const QRect& client);
    // The large grey name of the plot behind everything.
    void DrawCaption(QPainter& painter, const QRect& client);
    // The white frame, the tick marks of the value axis and the band divider.
    void DrawFrame(QPainter& painter);
    void DrawGrid(QPainter& painter);
    // The value labels at the left edge.
    void DrawLabels(QPainter& painter);
    void DrawSeries(QPainter& painter);
    void DrawSeriesLine(QPainter& painter, int series, const QColor& colour);
    // The alarm levels of the plotted quantity that fall inside its band.
    void DrawAlarmLevels(QPainter& painter);

private:
    std::vector<AlarmLevelLine> m_alarmLevels;

    // Two bands: forward above, reflected in the lower third.
    bool HasTwoBands() const;
};
