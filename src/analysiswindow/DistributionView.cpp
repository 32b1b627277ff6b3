// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/DistributionView.h"

#include "analysiswindow/DistributionChart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <utility>

// A widget that keeps the last distribution, levels and title given to Show, and redraws them from
// scratch on every paint. Render does all the drawing, so the same picture can go to another
// device. Each render builds a DistributionChart over the area that ChartArea leaves between the
// title row and the label row. It then paints bars, the stepped line, dashed level lines, a frame
// and the end labels, in that order. Until Show is called, or when there are no readings, only the
// title and a note appear.
DistributionView::DistributionView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(220, 140);
}

void DistributionView::Show(RangeDistribution distribution, std::vector<double> levels,
                            QString title) {
    m_distribution = std::move(distribution);
    m_levels = std::move(levels);
    m_title = std::move(title);
    update();
}

QRect DistributionView::ChartArea(const QRect& target, int textHeight) {
    // One text line plus 4 px is kept above and below, and 6 px at each side. For example, a
    // 300×200 target with 16 px text gives a 288×160 area at (6, 20).
    return target.adjusted(6, textHeight + 4, -6, -(textHeight + 4));
}

void DistributionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, rect());
}

void DistributionView::Render(QPainter& painter, const QRect& target) const {
    // Saving and restoring the painter stops the pens and brushes set here from reaching the
    // caller, and the early return restores too.
    painter.save();
    painter.fillRect(target, Qt::white);
    const QFontMetrics metrics(painter.font());
    const int text = metrics.height();
    const QRect area = ChartArea(target, text);
    painter.setPen(Qt::black);
    painter.drawText(QRect(target.left() + 6, target.top(), target.width() - 12, text),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
    if (!m_distribution || m_distribution->Count() == 0) {
        painter.drawText(area, Qt::AlignCenter, tr("No readings"));
        painter.restore();
        return;
    }
    const DistributionChart chart(*m_distribution, m_levels, QRectF(area));
    painter.setPen(Qt::NoPen);
    for (const QRectF& bar : chart.Bars()) {
        painter.fillRect(bar, BarColor());
    }
    // A single point makes no line, so at least two are needed.
    if (chart.Ccdf().size() > 1) {
        QPainterPath path(chart.Ccdf().front());
        for (std::size_t i = 1; i < chart.Ccdf().size(); ++i) {
            // A step: the fraction holds until the next edge.
            path.lineTo(chart.Ccdf()[i].x(), chart.Ccdf()[i - 1].y());
            path.lineTo(chart.Ccdf()[i]);
        }
        painter.setPen(QPen(CcdfColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.setPen(QPen(LevelColor(), 2, Qt::DashLine));
    for (const double x : chart.LevelXs()) {
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
    painter.setPen(Qt::black);
    painter.drawRect(area);
    const QRect labels(area.left(), area.bottom() + 2, area.width(), text);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(chart.Low(), 'g', 6));
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(chart.High(), 'g', 6));
    painter.drawText(labels, Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("bars: time at the value; line: time at or above"));
    painter.restore();
}
