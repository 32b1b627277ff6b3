// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/AnalysisPlot.h"

#include "analysis/NiceTicks.h"
#include "analysis/TimeAxis.h"
#include "analysis/TimeText.h"
#include "analysiswindow/PlotBand.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Pixel margins of the on-screen layout: every value axis takes a kAxisWidth strip left of the
// curves, kTop holds the unit labels and the two rows of configuration and event marks (rows at 2
// and 10 px), and kBottom holds two lines of tick labels, the time and the date under it.
constexpr int kAxisWidth = 62;
constexpr int kTop = 18;
constexpr int kBottom = 36;
constexpr int kRight = 12;
constexpr int kDragSlop = 3;  // pixels a click may move and stay a click
// Each wheel notch multiplies the visible span by this, so one notch with positive angleDelta
// zooms in by 20% and one notch the other way multiplies the span by 1/0.8 = 1.25.
constexpr double kWheelStep = 0.8;

}  // namespace

// Summary and view are held by reference, so both must outlive the widget; mouse tracking makes
// mouseMoveEvent fire with no button held, which keeps the cursor line following the pointer.
AnalysisPlot::AnalysisPlot(const RecordingSummary& summary, AnalysisView& view, QWidget* parent)
    : QWidget(parent), m_summary(summary), m_view(view) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 200);
}

// Forward and reflected power share one colour between their W and dBm forms; the final black is
// only reached for a value outside the listed cases.
QColor AnalysisPlot::ColorOf(Quantity q) {
    switch (q) {
        case Quantity::FwdW:
        case Quantity::FwdDbm:
            return QColor(0, 90, 200);
        case Quantity::RflW:
        case Quantity::RflDbm:
            return QColor(200, 60, 0);
        case Quantity::Vswr:
            return QColor(140, 0, 160);
        case Quantity::ReturnLoss:
            return QColor(0, 130, 90);
        case Quantity::MatchPct:
            return QColor(150, 120, 0);
        // The antenna's match a darker shade of the meter's.
        case Quantity::AntennaVswr:
            return QColor(80, 0, 90);
        case Quantity::AntennaReturnLoss:
            return QColor(0, 70, 50);
        case Quantity::AntennaMatchPct:
            return QColor(90, 70, 0);
    }
    return Qt::black;
}

// The order is kept: index 0 gets the axis on the plot's frame and the first marker shape, and the
// window's overview and legend follow the same order.
void AnalysisPlot::SetQuantities(std::vector<Quantity> quantities) {
    m_quantities = std::move(quantities);
    update();
}

// Times are ms since the epoch; Draw skips any outside the range it draws, so the lists need not
// be sorted or trimmed.
void AnalysisPlot::SetMarks(std::vector<qint64> configs, std::vector<qint64> events) {
    m_configs = std::move(configs);
    m_events = std::move(events);
    update();
}

void AnalysisPlot::SetBandEdges(std::optional<std::pair<double, double>> edges) {
    m_bandEdges = edges;
    update();
}

QColor AnalysisPlot::BandEdgeColor() {
    return QColor(230, 130, 0);
}

// Example without titles and three quantities: the left margin is 3 * 62 = 186 px; an empty list
// still reserves one axis. With titles and a 16 px line: left 3 * 78 = 234, top 52, right 20,
// bottom 70.
QRect AnalysisPlot::Area(const QRect& rect, const Titles* titles, int lineHeight) const {
    const int axes = std::max<int>(1, static_cast<int>(m_quantities.size()));
    if (titles == nullptr) {
        return rect.adjusted(axes * kAxisWidth, kTop, -kRight, -kBottom);
    }
    // Title, legend and units above; tick labels, dates, the range's ends and the axis title
    // below; each value axis one line wider for its title.
    return rect.adjusted(axes * (kAxisWidth + lineHeight), 3 * lineHeight + 4, -kRight - 8,
                         -(4 * lineHeight + 6));
}

// The on-screen layout, with no titles, which is what every mouse handler maps positions against.
QRect AnalysisPlot::PlotArea(const QRect& rect) const {
    return Area(rect, nullptr, 0);
}

// `x` is in widget coordinates; the plot area's left edge maps to the view's From and its right
// edge to To.
qint64 AnalysisPlot::TimeAtX(double x) const {
    const QRect area = PlotArea(rect());
    return m_view.TimeAt(x - area.left(), area.width());
}

// The view's current range without titles; paintEvent and the PNG and SVG exports all draw through
// here.
void AnalysisPlot::Render(QPainter& painter, const QRect& rect) const {
    Draw(painter, rect, m_view.From(), m_view.To(), nullptr);
}

void AnalysisPlot::RenderRange(QPainter& painter, const QRect& rect, qint64 from, qint64 to,
                               const Titles& titles) const {
    Draw(painter, rect, from, to, &titles);
}

namespace {

// Shapes that tell the quantities apart without colour.
void DrawMarker(QPainter& painter, QPointF at, std::size_t shape, double size) {
    // The shape index wraps modulo 7: circle, square, upward triangle, diamond, downward triangle,
    // X and plus, each fitting a square of side `size` centred on `at`, so an eighth quantity
    // repeats the first's shape.
    const double r = size / 2;
    switch (shape % 7) {
        case 0:
            painter.drawEllipse(at, r, r);
            break;
        case 1:
            painter.drawRect(QRectF(at.x() - r, at.y() - r, size, size));
            break;
        case 2:
            painter.drawPolygon(
                QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y() + r),
                           QPointF(at.x() - r, at.y() + r)}));
            break;
        case 3:
            painter.drawPolygon(
                QPolygonF({QPointF(at.x(), at.y() - r), QPointF(at.x() + r, at.y()),
                           QPointF(at.x(), at.y() + r), QPointF(at.x() - r, at.y())}));
            break;
        case 4:
            painter.drawPolygon(
                QPolygonF({QPointF(at.x(), at.y() + r), QPointF(at.x() + r, at.y() - r),
                           QPointF(at.x() - r, at.y() - r)}));
            break;
        case 5:
            painter.drawLine(QPointF(at.x() - r, at.y() - r), QPointF(at.x() + r, at.y() + r));
            painter.drawLine(QPointF(at.x() - r, at.y() + r), QPointF(at.x() + r, at.y() - r));
            break;
        default:
            painter.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r, at.y()));
            painter.drawLine(QPointF(at.x(), at.y() - r), QPointF(at.x(), at.y() + r));
            break;
    }
}

}  // namespace

// Drawing order decides what lies on top: grid, frame, then per quantity its axis, band, band
// edges and markers, then title and legend, the configuration and event marks, and finally A, B
// and the cursor; save and restore leave the caller's painter as it was.
void AnalysisPlot::Draw(QPainter& painter, const QRect& rect, qint64 from, qint64 to,
                        const Titles* titles) const {
    painter.save();
    painter.fillRect(rect, Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const QRect area = Area(rect, titles, line);
    const int width = std::max(1, area.width());
    // At least 1 ms, so xOf never divides by zero when from equals to.
    const double span = static_cast<double>(std::max<qint64>(1, to - from));
    // Example: from 0, to 1000, area left 62 and width 500: t = 250 lands at 62 + 0.25 * 500 =
    // 187.
    const auto xOf = [&](qint64 t) {
        return area.left() + static_cast<double>(t - from) / span * width;
    };
    const RecordingClock& clock = m_summary.Series().Clock();

    // Time axis: grid lines and labels, the date under the first label and where it changes.
    const auto ticks = TimeAxis::Ticks(from, to, std::max(2, width / 110), clock);
    for (const TimeTick& tick : ticks) {
        const double x = xOf(tick.time);
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(Qt::black);
        // A 120 px box centred on the grid line, just under the frame; a date, when the tick has
        // one, goes one line lower.
        const QRectF label(x - 60, area.bottom() + 2, 120, line);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, tick.label);
        if (!tick.date.isEmpty()) {
            painter.drawText(label.translated(0, line), Qt::AlignHCenter | Qt::AlignTop, tick.date);
        }
    }
    painter.setPen(Qt::gray);
    painter.drawRect(area);
    if (titles != nullptr) {
        // The exact ends, so the range the plot shows can be read off it.
        painter.setPen(Qt::black);
        // Two lines below the frame, under the tick labels and dates, with the time axis title on
        // the line after, which fills the four-line bottom margin Area reserves.
        const QRectF ends(area.left(), area.bottom() + 2 + 2 * line, area.width(), line);
        painter.drawText(ends, Qt::AlignLeft | Qt::AlignTop, TimeText::Iso(from, clock));
        painter.drawText(ends, Qt::AlignRight | Qt::AlignTop, TimeText::Iso(to, clock));
        painter.drawText(ends.translated(0, line), Qt::AlignHCenter | Qt::AlignTop, titles->time);
    }

    // Must match Area: with titles each strip is one line wider for its rotated title.
    const int axisWidth = kAxisWidth + (titles != nullptr ? line : 0);
    // At least 7 px, otherwise 70% of the line height.
    const double markerSize = std::max(7.0, line * 0.7);
    for (std::size_t k = 0; k < m_quantities.size(); ++k) {
        const Quantity q = m_quantities[k];
        const QColor color = ColorOf(q);
        // One column per pixel of width; lo and hi start at +inf and -inf, so if no column has a
        // value lo stays above hi.
        const auto columns = m_summary.Columns(q, from, to, width);
        float lo = std::numeric_limits<float>::infinity();
        float hi = -lo;
        for (const SummaryColumn& c : columns) {
            if (c.HasValue()) {
                lo = std::min(lo, c.min);
                hi = std::max(hi, c.max);
            }
        }
        double low = static_cast<double>(lo);
        double high = static_cast<double>(hi);
        // Band edges apply only to forward power in W, the one quantity in the band's unit.
        const bool edges = q == Quantity::FwdW && m_bandEdges.has_value();
        if (edges) {
            // Both edges in sight, so a power inside the band is seen to be inside.
            low = low <= high ? std::min(low, m_bandEdges->first) : m_bandEdges->first;
            high = std::max(high, m_bandEdges->second);
        }
        // A margin around the curve; an empty or flat one gets its axis from the tick rule.
        const double pad = high > low ? (high - low) * 0.05 : 0.0;
        const NiceAxis axis =
            NiceTicks::Axis(low - pad, high + pad, std::max(2, area.height() / (3 * line)));
        // The rounded ends from NiceTicks replace the data range, so ticks, band and band edges
        // all share one scale.
        low = axis.low;
        high = axis.high;
        // Maps low to the area's bottom and high to its top.
        const auto yOf = [&](double v) {
            return area.bottom() - (v - low) / (high - low) * area.height();
        };

        // The axis of this quantity, left of the plot.
        const int axisX = area.left() - static_cast<int>(k) * axisWidth;
        painter.setPen(color);
        painter.drawLine(axisX, area.top(), axisX, area.bottom());
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            const double y = yOf(axis.ticks[i]);
            painter.drawLine(QPointF(axisX - 4, y), QPointF(axisX, y));
            // Labels are right-aligned in a box ending 6 px left of the axis line, clear of the 4
            // px tick stroke.
            painter.drawText(QRectF(axisX - kAxisWidth + 2, y - line / 2.0, kAxisWidth - 8, line),
                             Qt::AlignRight | Qt::AlignVCenter, axis.labels[i]);
        }
        // Unit and key are converted from Latin-1 with their explicit length rather than read up
        // to a terminator.
        const QString unit = QString::fromLatin1(quantity::Unit(q).data(),
                                                 static_cast<qsizetype>(quantity::Unit(q).size()));
        const QString key = QString::fromLatin1(quantity::Key(q).data(),
                                                static_cast<qsizetype>(quantity::Key(q).size()));
        const QString name =
            titles != nullptr && k < titles->quantities.size() ? titles->quantities[k] : QString();
        // On screen there is no title, so the unit, or the key for a unitless quantity, sits in
        // the top margin above its axis.
        if (name.isEmpty()) {
            painter.drawText(QRectF(axisX - kAxisWidth + 2, rect.top(), kAxisWidth - 4, kTop),
                             Qt::AlignRight | Qt::AlignVCenter, unit.isEmpty() ? key : unit);
        } else {
            // The axis title runs upwards along the outer edge of its strip.
            painter.save();
            // Moves the origin to the strip's outer edge at the area's vertical middle and turns
            // it so text runs bottom to top; the rectangle then spans the area's height centred on
            // that middle.
            painter.translate(axisX - axisWidth + 1, area.center().y());
            painter.rotate(-90);
            painter.drawText(QRectF(-area.height() / 2.0, 0, area.height(), line), Qt::AlignCenter,
                             unit.isEmpty() ? name : name + " (" + unit + ")");
            painter.restore();
        }

        painter.save();
        // Clipped so band, edge lines and markers never spill over the axes when a value lies
        // beyond the axis ends.
        painter.setClipRect(area);
        PlotBand::Draw(painter, PlotBand::Runs(columns, area, low, high), color);
        if (edges) {
            painter.setPen(QPen(BandEdgeColor(), 1, Qt::DashLine));
            // Dashed horizontal lines at both edges, on forward power's scale.
            for (const double w : {m_bandEdges->first, m_bandEdges->second}) {
                painter.drawLine(QPointF(area.left(), yOf(w)), QPointF(area.right(), yOf(w)));
            }
        }
        if (titles != nullptr) {
            // Markers along the curve, staggered so that those of different quantities do not
            // sit on each other.
            const int spacing = std::max(40, width / 14);
            const int offset =
                static_cast<int>(static_cast<double>(spacing) * static_cast<double>(k + 1) /
                                 static_cast<double>(m_quantities.size() + 1));
            // Black on white, to stand out on a band of any colour or grey.
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            // x is both the pixel column and the index into columns, so the loop stops at
            // whichever ends first.
            for (int x = offset; x < width && x < static_cast<int>(columns.size()); x += spacing) {
                const SummaryColumn& c = columns[static_cast<std::size_t>(x)];
                if (c.HasValue()) {
                    // The marker sits at the middle of the column's min and max.
                    const double v = (static_cast<double>(c.min) + static_cast<double>(c.max)) / 2;
                    DrawMarker(painter, QPointF(area.left() + x + 0.5, yOf(v)), k, markerSize);
                }
            }
        }
        painter.restore();
    }

    if (titles != nullptr) {
        painter.save();
        // The report title in bold at 1.25 times the font size, across the top line.
        QFont bold = painter.font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), line * 1.25),
                         Qt::AlignHCenter | Qt::AlignTop, titles->title);
        painter.restore();
        // The legend: each quantity's marker on a stroke of its colour, and its name.
        double x = area.left();
        // The vertical centre of the line under the title, which takes 1.25 lines plus a small
        // gap.
        const double y = rect.top() + 1.5 * line + 2 + line / 2.0;
        // Stops at the shorter of the quantities and the names given, so a missing name leaves
        // that quantity out of the legend.
        for (std::size_t k = 0; k < m_quantities.size() && k < titles->quantities.size(); ++k) {
            const QColor color = ColorOf(m_quantities[k]);
            painter.setPen(QPen(color, 3));
            painter.drawLine(QPointF(x, y), QPointF(x + 28, y));
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::white);
            DrawMarker(painter, QPointF(x + 14, y), k, markerSize);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(x + 34, y + metrics.ascent() / 2.0 - 1),
                             titles->quantities[k]);
            // Next entry: 34 px for stroke and gap, the name's width, then 24 px of space.
            x += 34 + metrics.horizontalAdvance(titles->quantities[k]) + 24;
        }
    }

    // Configuration changes (blue) and alarm events (red) along the top.
    const auto mark = [&](const std::vector<qint64>& times, const QColor& color, int row) {
        painter.setPen(color);
        painter.setBrush(color);
        for (const qint64 t : times) {
            if (t < from || t > to) {
                continue;
            }
            const double x = xOf(t);
            const double y = (titles != nullptr ? area.top() - 16 : rect.top() + 2) + row * 8;
            painter.drawPolygon(
                QPolygonF({QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x, y + 6)}));
        }
    };
    mark(m_configs, QColor(0, 60, 160), 0);
    mark(m_events, QColor(210, 0, 0), 1);
    // Clears the fill the marks set, so later drawing is not filled.
    painter.setBrush(Qt::NoBrush);

    // Times outside the range draw nothing; a label goes just right of the line at the top of the
    // area.
    const auto vertical = [&](qint64 t, const QColor& color, Qt::PenStyle style,
                              const QString& label) {
        if (t < from || t > to) {
            return;
        }
        const double x = xOf(t);
        painter.setPen(QPen(color, 1, style));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        if (!label.isEmpty()) {
            painter.drawText(QPointF(x + 3, area.top() + metrics.ascent() + 2), label);
        }
    };
    // A and B are drawn in both the screen view and the report.
    if (m_view.MarkerA()) {
        vertical(*m_view.MarkerA(), QColor(0, 120, 0), Qt::DashLine, QStringLiteral("A"));
    }
    if (m_view.MarkerB()) {
        vertical(*m_view.MarkerB(), QColor(0, 120, 0), Qt::DashLine, QStringLiteral("B"));
    }
    // The cursor line only on screen, never in a titled report.
    if (m_cursor && titles == nullptr) {
        vertical(*m_cursor, Qt::darkGray, Qt::DotLine, {});
    }
    painter.restore();
}

void AnalysisPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
}

// Records the press point and the range at the press; each move recomputes the pan from these
// rather than from the current view, so rounding does not build up over a drag.
void AnalysisPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressAt = event->position().toPoint();
    m_pressFrom = m_view.From();
    m_pressTo = m_view.To();
    m_dragging = false;
}

void AnalysisPlot::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (m_pressAt && (event->buttons() & Qt::LeftButton)) {
        // Measured from the press point; once beyond the slop the press stays a drag until
        // release.
        const int dx = static_cast<int>(at.x()) - m_pressAt->x();
        m_dragging = m_dragging || std::abs(dx) > kDragSlop;
        if (m_dragging) {
            const int width = std::max(1, PlotArea(rect()).width());
            // Example: dx 100 px on a 500 px area over a 10 000 ms span shifts by 2000 ms; the
            // press range is restored and then panned by -shift, so dragging right shows earlier
            // times.
            const auto shift = static_cast<qint64>(std::llround(
                static_cast<double>(dx) / width * static_cast<double>(m_pressTo - m_pressFrom)));
            m_view.Show(m_pressFrom, m_pressTo);
            m_view.PanBy(-shift);
            emit viewChanged();
        }
    }
    // The cursor follows every move, dragging or not, and its time goes out with cursorMoved.
    m_cursor = TimeAtX(at.x());
    update();
    emit cursorMoved(*m_cursor);
}

void AnalysisPlot::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no recorded left press, such as after another button, changes nothing.
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        return;
    }
    // Only a click that never became a drag and ends inside the curves places a marker; a release
    // over an axis or margin does not.
    if (!m_dragging && PlotArea(rect()).contains(event->position().toPoint())) {
        m_view.PlaceMarker(TimeAtX(event->position().x()));
        update();
        emit markersChanged();
    }
    // Clears the press so later moves without a press never pan.
    m_pressAt.reset();
    m_dragging = false;
}

void AnalysisPlot::wheelEvent(QWheelEvent* event) {
    // angleDelta counts eighths of a degree and a standard notch is 120; finer wheels give
    // fractional notches and so fractional powers, and purely horizontal scrolling gives zero and
    // is ignored.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    // Zooms by 0.8 to the power of the notches, keeping the time under the pointer where it is.
    m_view.ZoomAbout(TimeAtX(event->position().x()), std::pow(kWheelStep, notches));
    update();
    emit viewChanged();
}

void AnalysisPlot::leaveEvent(QEvent*) {
    // Hides the cursor line when the pointer leaves; no signal is emitted.
    m_cursor.reset();
    update();
}
