#pragma once

#include "display/CBufferedStatic.h"
#include "link/MeasurementSample.h"

#include <QColor>
#include <QPoint>

#include <cstdint>
#include <vector>

// The scrolling plot of the stored samples against time: forward and reflected power in watts or
// dBm, VSWR, return loss or match efficiency, with fixed or automatic value ranges.
class CTrendChart : public CBufferedStatic {
public:
    static constexpr int kWidth = 426;
    static constexpr int kHeight = 318;

    // PointFor results
    static constexpr int kPlaced = 0;
    static constexpr int kNotPlotted = 201;
    static constexpr int kEmpty = 400;
    static constexpr int kNoInterval = 402;
    static constexpr int kNoRange = 403;
    static constexpr int kNoReflectedChannel = 404;

    explicit CTrendChart(QWidget* parent = nullptr);

    bool Reset();
    void AddSample(const MeasurementSample& sample, bool redraw);
    void ClearSamples();
    void SetPlot(int plot);
    void SetScaleSource(int source);
    int PointFor(int series, const MeasurementSample& sample, QPoint* point);
    void ChooseAxisUnits();

    // Limits in force; the automatic ones are brought up to date first.
    const MeasurementSample& ScaleMax();
    const MeasurementSample& ScaleMin();
    const MeasurementSample& AutoMax();
    const MeasurementSample& AutoMin();
    const MeasurementSample& DefaultMax() const { return m_defaultMax; }
    const MeasurementSample& DefaultMin() const { return m_defaultMin; }

    const std::vector<MeasurementSample>& Samples() const { return m_samples; }

    // Upper and lower limit of one quantity from its running maximum and minimum; limits stay
    // as they were for a range that is negative, infinite or not a number.
    static void RoundRange(float max, float min, bool power, float* upper, float* lower);
    // Milliseconds from `from` to `to`, calendar days included.
    static std::int64_t ElapsedMs(const MeasurementSample& from, const MeasurementSample& to);

    std::vector<MeasurementSample> m_samples;  // oldest first
    int m_interval = -1;
    int m_plot = 0;
    int m_fwdUnit = 9;
    int m_rflUnit = 9;
    int m_scaleSource = 1;
    bool m_drawGrid = true;
    bool m_showReflected = false;

    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    int m_plotLeft = 0;
    int m_plotBottom = 0;

protected:
    void DrawContent(QPainter& painter, const QRect& client) override;
    void DrawAxes(QPainter& painter, const QRect& client);
    void DrawSeries(QPainter& painter);
    void DrawSeriesLine(QPainter& painter, int series, const QColor& colour);

private:
    void RecomputeAutoScale(bool showReflected);
    void UpdateAutoScale();
    // x of a sample by its age alone, as PointFor places it.
    int ColumnFor(const MeasurementSample& sample) const;

    MeasurementSample m_defaultMax;
    MeasurementSample m_defaultMin;
    MeasurementSample m_autoMax;
    MeasurementSample m_autoMin;
    const MeasurementSample* m_scaleMax = &m_defaultMax;
    const MeasurementSample* m_scaleMin = &m_defaultMin;

    // The automatic ranges are brought up to date before anything reads them, with the
    // reflected-channel flag the last sample was added under.
    bool m_autoPending = false;
    bool m_pendingShowReflected = false;
    // Timestamps never decrease along the list; walks may then stop at the first sample that is
    // too old.
    bool m_ordered = true;
    std::int64_t m_tailStamp = 0;
    std::ptrdiff_t m_newestValid = -1;
};
