// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CTrendChart.h"

#include "display/SegmentClip.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace {

namespace display = meter::display;
namespace plot = meter::plot;

const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kGreen(0, 255, 0);
const QColor kCyan(0, 255, 255);

// printf's "%<width>.<decimals>f", independent of the locale.
QString Fixed(double value, int decimals, int width = 0) {
    // rightJustified pads on the left and does not cut a longer string. For example, (3.14159, 2,
    // 6) gives "  3.14".
    return QString::number(value, 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

// The factor from watts to the display unit. Any code other than milliwatts or microwatts keeps
// watts.
double WattScale(int unit) {
    switch (unit) {
        case display::kMilliWatt:
            return 1000.0;
        case display::kMicroWatt:
            return 1000000.0;
        default:
            return 1.0;
    }
}

QString WattSuffix(int unit) {
    switch (unit) {
        case display::kMilliWatt:
            return QStringLiteral("(mw)");
        case display::kMicroWatt:
            return QStringLiteral("(uw)");
        default:
            return QStringLiteral("(w)");
    }
}

// Worked example: 0.0025 W in milliwatts at width 6 gives "  2.50(mw)".
QString WattLabel(float watts, int unit, int width) {
    return Fixed(static_cast<double>(watts) * WattScale(unit), 2, width) + WattSuffix(unit);
}

}  // namespace

CTrendChart::CTrendChart(QWidget* parent) : CBufferedStatic(parent) {
    setFixedSize(kWidth, kHeight);
}

bool CTrendChart::Reset() {
    // The geometry is rebuilt from the current client rectangle. With kNone, no caption, labels or
    // series are drawn until SetPlot.
    m_data.Reset(rect());
    m_plot = plot::kNone;
    update();
    return true;
}

void CTrendChart::AddSample(const MeasurementSample& sample, bool redraw) {
    m_data.AddSample(sample);
    if (redraw) {
        // Passing false lets a caller add many samples and repaint once at the end.
        update();
    }
}

void CTrendChart::ClearSamples() {
    // No update is scheduled here; the caller decides when to repaint.
    m_data.ClearSamples();
}

void CTrendChart::SetPlot(int plot) {
    m_plot = plot;
    update();
}

void CTrendChart::SetScaleSource(int source) {
    m_data.SetScaleSource(source);
    update();
}

void CTrendChart::SetShowReflected(bool show) {
    m_data.SetShowReflected(show);
    update();
}

bool CTrendChart::HasTwoBands() const {
    // In two-band mode, forward power takes the upper band and reflected power the lower, split at
    // row 10.
    return (m_plot == plot::kPowerWatts || m_plot == plot::kPowerDbm) && m_data.ShowsReflected();
}

// ---------------------------------------------------------------- drawing

void CTrendChart::DrawContent(QPainter& painter, const QRect& client) {
    // The order sets the layering: background, then the caption, frame, grid and labels, then the
    // alarm lines, with the series drawn last on top.
    painter.fillRect(client, QColor(0, 0, 0));
    DrawAxes(painter, client);
    DrawAlarmLevels(painter);
    DrawSeries(painter);
}

void CTrendChart::DrawAxes(QPainter& painter, const QRect& client) {
    DrawCaption(painter, client);
    DrawFrame(painter);
    DrawGrid(painter);
    DrawLabels(painter);
}

void CTrendChart::DrawCaption(QPainter& painter, const QRect& client) {
    QString caption;
    switch (m_plot) {
        case plot::kPowerWatts:
        case plot::kPowerDbm:
            caption = m_data.ShowsReflected() ? QStringLiteral("Fwd&Rfl Power")
                                              : QStringLiteral("Fwd Power");
            break;
        case plot::kVswr:
            caption = QStringLiteral("VSWR");
            break;
        case plot::kReturnLoss:
            caption = QStringLiteral("Return Loss");
            break;
        case plot::kMatchEfficiency:
            caption = QStringLiteral("Match Eff %");
            break;
        default:
            return;
    }
    // The caption is large grey lettering centred in the widget, drawn before everything else so
    // the lines cross over it.
    painter.setFont(DisplayFont(QStringLiteral("Arial Black"), 40));
    painter.setPen(kGrey);
    const QFontMetrics metrics(painter.font());
    const int x = client.left() + (client.width() - metrics.horizontalAdvance(caption)) / 2;
    const int y = client.top() + (client.height() - metrics.height()) / 2;
    TextOut(painter, x, y, caption);
}

void CTrendChart::DrawFrame(QPainter& painter) {
    const ChartGeometry& g = m_data.Geometry();
    const int left = g.PlotLeft();
    const int top = g.PlotTop();
    const int bottom = g.PlotBottom();
    const int right = g.PlotRight();
    painter.setPen(QPen(kWhite, 2));
    const QPoint frame[] = {
        {left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    painter.drawPolyline(frame, 5);
    // Rows 0 to 30 get ticks of three lengths: 8 px at every tenth row, 4 px at every fifth and 2
    // px otherwise.
    for (int i = 0; i <= 30; ++i) {
        const int length = i % 10 == 0 ? 8 : i % 5 == 0 ? 4 : 2;
        const int y = g.RowY(i);
        painter.drawLine(left - 1, y, left + length, y);
    }
    if (HasTwoBands()) {
        const int dividerY = g.RowY(10);
        // The divider reaches 20 px into the label margin, setting the two bands apart.
        painter.drawLine(left - 20, dividerY, right, dividerY);
    }
}

void CTrendChart::DrawGrid(QPainter& painter) {
    if (!m_drawGrid) {
        return;
    }
    const ChartGeometry& g = m_data.Geometry();
    painter.setPen(QPen(kGrey, 1));
    for (int i = 1; i <= 30; ++i) {
        const int y = g.RowY(i);
        painter.drawLine(g.PlotLeft(), y, g.PlotRight(), y);
    }
}

void CTrendChart::DrawLabels(QPainter& painter) {
    const ChartGeometry& g = m_data.Geometry();
    const int top = g.PlotTop();
    const int bottom = g.PlotBottom();
    const int dividerY = g.RowY(10);
    painter.setPen(kWhite);
    painter.setFont(DisplayFont(QStringLiteral("Arial"), 10));
    // ChooseAxisUnits must run before FwdUnit and RflUnit are read, since those read the units it
    // chooses.
    m_data.ChooseAxisUnits();
    const MeasurementSample& max = m_data.ScaleMax();
    const MeasurementSample& min = m_data.ScaleMin();
    const int fwdUnit = m_data.FwdUnit();
    const int rflUnit = m_data.RflUnit();
    const bool showReflected = m_data.ShowsReflected();
    const int x = g.PlotLeft() - g.MarginX();
    const auto d = [](float v) { return static_cast<double>(v); };

    QString topLabel;
    QString bottomLabel;
    // Points at the one quantity that gets labels at rows 10 and 20. It stays null for two-band
    // plots, which label their divider instead.
    float MeasurementSample::*quantity = nullptr;
    double unitScale = 1.0;
    switch (m_plot) {
        case plot::kPowerWatts:
            topLabel = WattLabel(max.cfwdW, fwdUnit, 6);
            if (showReflected) {
                // With reflected power shown, the top label is the forward maximum and the bottom
                // one is the reflected minimum.
                bottomLabel = WattLabel(min.crflW, rflUnit, 6);
            } else {
                bottomLabel = Fixed(d(min.cfwdW) * WattScale(fwdUnit), 2, 6);
                quantity = &MeasurementSample::cfwdW;
                unitScale = WattScale(fwdUnit);
            }
            break;
        case plot::kPowerDbm:
            topLabel = Fixed(d(max.fwdDbm), 2, 6) + QStringLiteral("(dBm)");
            bottomLabel = Fixed(d(showReflected ? min.rflDbm : min.fwdDbm), 2, 6);
            if (!showReflected) {
                // dBm values are not scaled, so unitScale stays 1.
                quantity = &MeasurementSample::fwdDbm;
            }
            break;
        case plot::kVswr:
            topLabel = Fixed(d(max.vswr), 2, 6);
            bottomLabel = Fixed(d(min.vswr), 2, 6);
            quantity = &MeasurementSample::vswr;
            break;
        case plot::kReturnLoss:
            topLabel = Fixed(d(max.returnLoss), 2, 6) + QStringLiteral("(dB)");
            bottomLabel = Fixed(d(min.returnLoss), 2, 6);
            quantity = &MeasurementSample::returnLoss;
            break;
        case plot::kMatchEfficiency:
            topLabel = Fixed(d(max.matchPct), 2, 6) + QStringLiteral("(%)");
            bottomLabel = Fixed(d(min.matchPct), 2, 6);
            quantity = &MeasurementSample::matchPct;
            break;
        default:
            return;
    }
    TextOut(painter, x, bottom, bottomLabel);
    TextOut(painter, x, top - 15, topLabel);

    const int middleY = g.RowY(20) - 8;
    if (m_plot == plot::kPowerWatts && showReflected) {
        // At the divider, the reflected band's maximum sits just below the line and the forward
        // band's minimum 14 px above it.
        TextOut(painter, x, dividerY, WattLabel(max.crflW, rflUnit, 0));
        TextOut(painter, x, dividerY - 14, WattLabel(min.cfwdW, fwdUnit, 0));
        // The label at row 20 is the midpoint of the forward range, in the forward unit.
        const double middle = (d(min.cfwdW) + d(max.cfwdW)) / 2 * WattScale(fwdUnit);
        TextOut(painter, x, middleY, Fixed(middle, 3));
    } else if (m_plot == plot::kPowerDbm && showReflected) {
        TextOut(painter, x, dividerY, Fixed(d(max.rflDbm), 2));
        TextOut(painter, x, dividerY - 14, Fixed(d(min.fwdDbm), 2));
        TextOut(painter, x, middleY, Fixed((d(min.fwdDbm) + d(max.fwdDbm)) / 2, 3));
    } else if (quantity != nullptr) {
        const double lo = d(min.*quantity) * unitScale;
        const double hi = d(max.*quantity) * unitScale;
        for (int k = 1; k <= 2; ++k) {
            // Labels go at rows 10 and 20. Each value is lo plus the span times that row's count
            // of kThirtieth steps.
            const double value =
                lo + (hi - lo) * (10 * k) * static_cast<double>(TrendChartData::kThirtieth);
            TextOut(painter, x, g.RowY(10 * k) - 8, Fixed(value, 3, 6));
        }
    }
}

void CTrendChart::DrawSeries(QPainter& painter) {
    // A line needs at least two samples and a positive interval.
    if (m_data.Samples().size() < 2 || m_data.Interval() <= 0) {
        return;
    }
    const bool showReflected = m_data.ShowsReflected();
    switch (m_plot) {
        case plot::kNone:
            return;
        case plot::kPowerWatts:
            DrawSeriesLine(painter, plot::kFwdWatts, kGreen);
            if (showReflected) {
                DrawSeriesLine(painter, plot::kRflWatts, kCyan);
            }
            return;
        case plot::kPowerDbm:
            DrawSeriesLine(painter, plot::kFwdDbm, kGreen);
            if (showReflected) {
                DrawSeriesLine(painter, plot::kRflDbm, kCyan);
            }
            return;
        default:
            // Single-quantity plots use the plot code itself as the series code.
            DrawSeriesLine(painter, m_plot, kGreen);
            return;
    }
}

void CTrendChart::DrawSeriesLine(QPainter& painter, int series, const QColor& colour) {
    const ChartGeometry& g = m_data.Geometry();
    const std::vector<MeasurementSample>& samples = m_data.Samples();
    const SegmentClip::Plot area{g.PlotLeft(), g.PlotTop(), g.PlotBottom()};
    // Only the vertical limits are tested here. The left edge is handled by ending the walk.
    const auto isOutside = [&](QPoint p) { return p.y() < area.top || p.y() > area.bottom; };
    painter.setPen(QPen(colour, 1));

    // The newest sample that has a place starts the line.
    std::size_t i = samples.size();
    QPoint previous;
    // The walk goes back from the newest sample. Unplaced samples are skipped until one has a
    // place; if a sample already ends left of the plot first, nothing is drawn.
    for (;;) {
        if (i == 0) {
            return;
        }
        --i;
        if (m_data.PointFor(series, samples[i], &previous) == TrendChartData::kPlaced) {
            break;
        }
        if (m_data.EndsWalkLeftOfPlot(samples[i])) {
            return;
        }
    }
    bool outside = isOutside(previous);
    bool penUp = false;

    // Each step takes the next older sample, so the line is built from right to left.
    while (i-- > 0) {
        // The walk stops once the last placed point has passed the plot's left edge.
        if (previous.x() < g.PlotLeft()) {
            return;
        }
        const MeasurementSample& sample = samples[i];
        QPoint next;
        if (sample.valid == 0 ||
            m_data.PointFor(series, sample, &next) != TrendChartData::kPlaced) {
            // A gap in the line: it goes on from the next sample that has a place.
            penUp = true;
            if (m_data.EndsWalkLeftOfPlot(sample)) {
                return;
            }
            continue;
        }
        // After a gap, the first placed sample only becomes the new starting point; no segment
        // joins it to the point before the gap.
        if (penUp) {
            penUp = false;
            outside = isOutside(next);
            previous = next;
            continue;
        }
        // The clip decides whether to draw the segment, skip it or stop. It also carries forward
        // whether the newer end lies outside the plot.
        const SegmentClip clip = SegmentClip::Clip(previous, next, outside, area);
        if (clip.outcome == SegmentClip::Outcome::kStop) {
            return;
        }
        if (clip.outcome == SegmentClip::Outcome::kDrawn) {
            painter.drawLine(clip.from, clip.to);
        }
        outside = clip.outside;
        previous = next;
    }
}

// ---------------------------------------------------------------- alarm levels

void CTrendChart::SetAlarmLevels(const std::vector<AlarmLevelLine>& levels) {
    m_alarmLevels = levels;
    // The data is told the levels too, so they are taken into account in its scaling.
    m_data.SetLevelsToFit(levels);
    update();
}

void CTrendChart::DrawAlarmLevels(QPainter& painter) {
    // With no samples there is no sample to copy for the probe below, so no level is drawn.
    if (m_alarmLevels.empty() || m_data.Samples().empty()) {
        return;
    }
    const ChartGeometry& g = m_data.Geometry();
    const bool dbm = m_plot == plot::kPowerDbm;
    const int top = g.PlotTop();
    const int divider = g.RowY(10);
    for (const AlarmLevelLine& level : m_alarmLevels) {
        int series = level.series;
        double value = level.value;
        const bool power = series == plot::kFwdWatts || series == plot::kRflWatts;
        const bool reflected = series == plot::kRflWatts;
        if (power) {
            // Watt levels are drawn only on the watt and dBm power plots. Other levels only on the
            // plot with their own series code.
            if (m_plot != plot::kPowerWatts && !dbm) {
                continue;
            }
            if (reflected && !m_data.ShowsReflected()) {
                continue;
            }
            if (dbm) {
                // On the dBm plot, a watt level is converted first. A level at or below 0 W gives
                // a non-number and is skipped.
                value = level.Dbm();
                if (!std::isfinite(value)) {
                    continue;
                }
                series = reflected ? plot::kRflDbm : plot::kFwdDbm;
            }
        } else if (series != m_plot) {
            continue;
        }
        // Placed exactly as a reading of that value would be.
        MeasurementSample probe = m_data.Samples().back();
        probe.valid = 1;
        probe.status = meter::kNoMeter;  // every channel
        probe.cfwdW = probe.crflW = probe.fwdDbm = probe.rflDbm = probe.vswr =
            static_cast<float>(value);
        QPoint point;
        if (m_data.PointFor(series, probe, &point) != TrendChartData::kPlaced) {
            continue;
        }
        int upper = top;
        int lower = g.PlotBottom();
        // In two-band mode, a forward level must fall in the upper band and a reflected one in the
        // lower band, or it is skipped.
        if (HasTwoBands()) {
            upper = reflected ? divider : top;
            lower = reflected ? g.PlotBottom() : divider;
        }
        if (point.y() < upper || point.y() > lower) {
            continue;
        }
        // Critical levels are drawn in red, warning levels in amber.
        QPen pen(level.critical ? QColor(255, 0, 0) : QColor(255, 191, 0));
        pen.setWidth(1);
        pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(g.PlotLeft(), point.y(), g.PlotRight(), point.y());
    }
}
