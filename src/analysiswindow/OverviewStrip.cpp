// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/OverviewStrip.h"

#include "analysiswindow/PlotBand.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kEdgeGrip = 5;  // pixels either side of an edge that grab it
}

OverviewStrip::OverviewStrip(const RecordingSummary& summary, AnalysisView& view, QWidget* parent)
    : QWidget(parent), m_summary(summary), m_view(view) {
    setFixedHeight(48);
    setMouseTracking(true);
}

void OverviewStrip::SetQuantity(Quantity q) {
    m_quantity = q;
    update();
}

// Maps a pixel column to a time across the whole recording, from First to Last. x is clamped to
// the widget, so a drag past either end stops at the recording's start or end. max(1, width())
// avoids dividing by zero before the widget has any width. For example, with width 500, x 125 and
// a span of 0..10000 ms, the result is 2500.
qint64 OverviewStrip::TimeAt(double x) const {
    const double share = std::clamp(x / std::max(1, width()), 0.0, 1.0);
    return m_view.First() + static_cast<qint64>(std::llround(
                                share * static_cast<double>(m_view.Last() - m_view.First())));
}

// The inverse of TimeAt, without clamping, so a time outside First..Last gives an x beyond the
// widget.
double OverviewStrip::XOf(qint64 t) const {
    return static_cast<double>(t - m_view.First()) /
           static_cast<double>(m_view.Last() - m_view.First()) * width();
}

void OverviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(246, 246, 246));
    // There is one summary column per pixel, and the vertical scale comes from the extremes of the
    // columns that hold a value.
    const auto columns = m_summary.Columns(m_quantity, m_view.First(), m_view.Last(), width());
    float lo = std::numeric_limits<float>::infinity();
    float hi = -lo;
    for (const SummaryColumn& c : columns) {
        if (c.HasValue()) {
            lo = std::min(lo, c.min);
            hi = std::max(hi, c.max);
        }
    }
    // lo <= hi only when some column had a value. A flat curve gets a range one unit high, because
    // PlotBand::Runs draws nothing unless high > low.
    if (lo <= hi) {
        const double low = static_cast<double>(lo);
        const double high = hi > lo ? static_cast<double>(hi) : low + 1.0;
        const QRect area(0, 3, width(), std::max(1, height() - 6));
        PlotBand::Draw(painter, PlotBand::Runs(columns, area, low, high), QColor(110, 110, 110));
    }
    const QRectF shown(QPointF(XOf(m_view.From()), 0), QPointF(XOf(m_view.To()), height() - 1));
    painter.fillRect(shown, QColor(0, 100, 220, 50));
    painter.setPen(QPen(QColor(0, 80, 200), 2));
    painter.drawLine(shown.topLeft(), shown.bottomLeft());
    painter.drawLine(shown.topRight(), shown.bottomRight());
}

void OverviewStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const double x = event->position().x();
    const double left = XOf(m_view.From());
    const double right = XOf(m_view.To());
    // When x is within grip of both edges, the left edge wins only if it is at least as close, so
    // a narrow range still grabs the nearer edge.
    if (std::abs(x - left) <= kEdgeGrip && std::abs(x - left) <= std::abs(x - right)) {
        m_grip = Grip::Left;
    } else if (std::abs(x - right) <= kEdgeGrip) {
        m_grip = Grip::Right;
    } else {
        // A press outside the range first centres the view there, and then carries on as a body
        // drag from the new position.
        if (x < left || x > right) {
            m_view.CentreOn(TimeAt(x));
            emit viewChanged();
            update();
        }
        m_grip = Grip::Body;
    }
    // A drag is measured from the state at the press, so each move recomputes from these values
    // instead of adding up per event.
    m_pressX = x;
    m_pressFrom = m_view.From();
    m_pressTo = m_view.To();
}

void OverviewStrip::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    // Mouse tracking delivers moves with no button held; then only the cursor shape changes.
    if (m_grip == Grip::None) {
        const bool onEdge = std::abs(x - XOf(m_view.From())) <= kEdgeGrip ||
                            std::abs(x - XOf(m_view.To())) <= kEdgeGrip;
        setCursor(onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    switch (m_grip) {
        case Grip::Left:
            // The left edge cannot come within kMinSpanMs of the fixed right edge, and the right
            // edge below holds the same rule against the left.
            m_view.Show(std::min(TimeAt(x), m_pressTo - AnalysisView::kMinSpanMs), m_pressTo);
            break;
        case Grip::Right:
            m_view.Show(m_pressFrom, std::max(TimeAt(x), m_pressFrom + AnalysisView::kMinSpanMs));
            break;
        case Grip::Body:
            // The range is restored from the press, then panned by the time between the press x
            // and the current x, so repeated moves do not compound.
            m_view.Show(m_pressFrom, m_pressTo);
            m_view.PanBy(TimeAt(x) - TimeAt(m_pressX));
            break;
        case Grip::None:
            break;
    }
    update();
    emit viewChanged();
}

void OverviewStrip::mouseReleaseEvent(QMouseEvent*) {
    // Ends any drag, so later moves only update the cursor.
    m_grip = Grip::None;
}
