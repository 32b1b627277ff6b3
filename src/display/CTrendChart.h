// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "display/AlarmLevelLine.h"
#include "display/CBufferedStatic.h"
#include "display/TrendChartData.h"
#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"

#include <QColor>

#include <vector>

// The scrolling plot of the stored samples against time: forward and reflected power in watts or
// dBm, VSWR, return loss or match efficiency, with fixed or automatic value ranges. The samples,
// ranges and geometry live in a TrendChartData; the chart draws them.
class CTrendChart : public CBufferedStatic {
public:
    static constexpr int kWidth = 426;
    static constexpr int kHeight = 318;

    explicit CTrendChart(QWidget* parent = nullptr);

    bool Reset();
    void AddSample(const MeasurementSample& sample, bool redraw);
    void ClearSamples();
    void SetPlot(int plot);
    void SetScaleSource(int source);
    // Whether the sensor has a reflected channel to plot beside the forward one.
    void SetShowReflected(bool show);
    // Alarm levels drawn as dashed lines on the plot that shows their quantity; none by default.
    void SetAlarmLevels(const std::vector<AlarmLevelLine>& levels);

    int Plot() const { return m_plot; }
    // The samples, ranges and geometry drawn.
    const TrendChartData& Data() const { return m_data; }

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
    TrendChartData m_data;
    int m_plot = meter::plot::kNone;
    bool m_drawGrid = true;
    std::vector<AlarmLevelLine> m_alarmLevels;

    // Two bands: forward above, reflected in the lower third.
    bool HasTwoBands() const;
};
