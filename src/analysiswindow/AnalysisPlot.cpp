// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/AnalysisPlot.h"

#include "analysis/TimeAxis.h"
#include "analysiswindow/PlotBand.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAxisWidth = 62;
constexpr int kTop = 18;
constexpr int kBottom = 36;
constexpr int kRight = 12;
constexpr int kDragSlop = 3;  // pixels a click may move and stay a click
constexpr double kWheelStep = 0.8;

QString Number(double value) {
    return QString::number(value, 'g', 5);
}

}  // namespace

AnalysisPlot::AnalysisPlot(const RecordingSummary& summary, AnalysisView& view, QWidget* parent)
    : QWidget(parent), m_summary(summary), m_view(view) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 200);
}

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

void AnalysisPlot::SetQuantities(std::vector<Quantity> quantities) {
    m_quantities = std::move(quantities);
    update();
}

void AnalysisPlot::SetMarks(std::vector<qint64> configs, std::vector<qint64> events) {
    m_configs = std::move(configs);
    m_events = std::move(events);
    update();
}

QRect AnalysisPlot::PlotArea(const QRect& rect) const {
    const int axes = std::max<int>(1, static_cast<int>(m_quantities.size()));
    return rect.adjusted(axes * kAxisWidth, kTop, -kRight, -kBottom);
}

qint64 AnalysisPlot::TimeAtX(double x) const {
    const QRect area = PlotArea(rect());
    return m_view.TimeAt(x - area.left(), area.width());
}

void AnalysisPlot::Render(QPainter& painter, const QRect& rect) const {
    painter.save();
    painter.fillRect(rect, Qt::white);
    const QRect area = PlotArea(rect);
    const int width = std::max(1, area.width());
    const auto xOf = [&](qint64 t) { return area.left() + m_view.XOf(t, width); };
    const QFontMetrics metrics = painter.fontMetrics();

    // Time axis: grid lines and labels, the date under the first label and where it changes.
    const auto ticks = TimeAxis::Ticks(m_view.From(), m_view.To(), std::max(2, width / 110),
                                       m_summary.Series().Clock());
    for (const TimeTick& tick : ticks) {
        const double x = xOf(tick.time);
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        painter.setPen(Qt::black);
        const QRectF label(x - 60, area.bottom() + 2, 120, metrics.height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, tick.label);
        if (!tick.date.isEmpty()) {
            painter.drawText(label.translated(0, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             tick.date);
        }
    }
    painter.setPen(Qt::gray);
    painter.drawRect(area);

    for (std::size_t k = 0; k < m_quantities.size(); ++k) {
        const Quantity q = m_quantities[k];
        const QColor color = ColorOf(q);
        const auto columns = m_summary.Columns(q, m_view.From(), m_view.To(), width);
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
        if (!(low <= high)) {
            low = 0;
            high = 1;
        }
        const double pad = high > low ? (high - low) * 0.05 : std::max(std::abs(high) * 0.05, 0.5);
        low -= pad;
        high += pad;
        const auto yOf = [&](double v) {
            return area.bottom() - (v - low) / (high - low) * area.height();
        };

        // The axis of this quantity, left of the plot.
        const int axisX = area.left() - static_cast<int>(k) * kAxisWidth;
        painter.setPen(color);
        painter.drawLine(axisX, area.top(), axisX, area.bottom());
        for (int i = 0; i <= 4; ++i) {
            const double v = low + (high - low) * i / 4;
            const double y = yOf(v);
            painter.drawLine(QPointF(axisX - 4, y), QPointF(axisX, y));
            painter.drawText(QRectF(axisX - kAxisWidth + 2, y - metrics.height() / 2.0,
                                    kAxisWidth - 8, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, Number(v));
        }
        const QString unit = QString::fromLatin1(quantity::Unit(q).data(),
                                                 static_cast<qsizetype>(quantity::Unit(q).size()));
        const QString key = QString::fromLatin1(quantity::Key(q).data(),
                                                static_cast<qsizetype>(quantity::Key(q).size()));
        painter.drawText(QRectF(axisX - kAxisWidth + 2, rect.top(), kAxisWidth - 4, kTop),
                         Qt::AlignRight | Qt::AlignVCenter, unit.isEmpty() ? key : unit);

        painter.save();
        painter.setClipRect(area);
        PlotBand::Draw(painter, PlotBand::Runs(columns, area, low, high), color);
        painter.restore();
    }

    // Configuration changes (blue) and alarm events (red) along the top.
    const auto mark = [&](const std::vector<qint64>& times, const QColor& color, int row) {
        painter.setPen(color);
        painter.setBrush(color);
        for (const qint64 t : times) {
            if (t < m_view.From() || t > m_view.To()) {
                continue;
            }
            const double x = xOf(t);
            const double y = rect.top() + 2 + row * 8;
            painter.drawPolygon(
                QPolygonF({QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x, y + 6)}));
        }
    };
    mark(m_configs, QColor(0, 60, 160), 0);
    mark(m_events, QColor(210, 0, 0), 1);
    painter.setBrush(Qt::NoBrush);

    const auto vertical = [&](qint64 t, const QColor& color, Qt::PenStyle style,
                              const QString& label) {
        if (t < m_view.From() || t > m_view.To()) {
            return;
        }
        const double x = xOf(t);
        painter.setPen(QPen(color, 1, style));
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        if (!label.isEmpty()) {
            painter.drawText(QPointF(x + 3, area.top() + metrics.ascent() + 2), label);
        }
    };
    if (m_view.MarkerA()) {
        vertical(*m_view.MarkerA(), QColor(0, 120, 0), Qt::DashLine, QStringLiteral("A"));
    }
    if (m_view.MarkerB()) {
        vertical(*m_view.MarkerB(), QColor(0, 120, 0), Qt::DashLine, QStringLiteral("B"));
    }
    if (m_cursor) {
        vertical(*m_cursor, Qt::darkGray, Qt::DotLine, {});
    }
    painter.restore();
}

void AnalysisPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
}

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
        const int dx = static_cast<int>(at.x()) - m_pressAt->x();
        m_dragging = m_dragging || std::abs(dx) > kDragSlop;
        if (m_dragging) {
            const int width = std::max(1, PlotArea(rect()).width());
            const auto shift = static_cast<qint64>(std::llround(
                static_cast<double>(dx) / width * static_cast<double>(m_pressTo - m_pressFrom)));
            m_view.Show(m_pressFrom, m_pressTo);
            m_view.PanBy(-shift);
            emit viewChanged();
        }
    }
    m_cursor = TimeAtX(at.x());
    update();
    emit cursorMoved(*m_cursor);
}

void AnalysisPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressAt) {
        return;
    }
    if (!m_dragging && PlotArea(rect()).contains(event->position().toPoint())) {
        m_view.PlaceMarker(TimeAtX(event->position().x()));
        update();
        emit markersChanged();
    }
    m_pressAt.reset();
    m_dragging = false;
}

void AnalysisPlot::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) {
        return;
    }
    m_view.ZoomAbout(TimeAtX(event->position().x()), std::pow(kWheelStep, notches));
    update();
    emit viewChanged();
}

void AnalysisPlot::leaveEvent(QEvent*) {
    m_cursor.reset();
    update();
}
