// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "analysis/RecordingSummary.h"
#include "analysiswindow/AnalysisView.h"

#include <QPoint>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

// The plot of the chosen quantities against local clock time, each on its own axis, drawn from
// the summary one pixel column at a time. The mouse pans (drag), zooms (wheel, about the
// pointer), places markers (click) and moves the cursor.
class AnalysisPlot : public QWidget {
    Q_OBJECT

public:
    AnalysisPlot(const RecordingSummary& summary, AnalysisView& view, QWidget* parent = nullptr);

    void SetQuantities(std::vector<Quantity> quantities);
    const std::vector<Quantity>& Quantities() const { return m_quantities; }
    // Times of configuration changes and alarm events, marked along the top.
    void SetMarks(std::vector<qint64> configs, std::vector<qint64> events);
    const std::vector<qint64>& EventMarks() const { return m_events; }
    // The licensed band's edges in W, drawn across the forward power; none draws nothing.
    void SetBandEdges(std::optional<std::pair<double, double>> edges);
    static QColor BandEdgeColor();
    std::optional<qint64> CursorTime() const { return m_cursor; }

    // What a report's drawing adds: a title, a legend naming each quantity (in the order they
    // were set) and titled axes.
    struct Titles {
        QString title;
        QString time;
        std::vector<QString> quantities;
    };

    // Draws the visible range into `rect` of any paint device: the screen, an image or SVG.
    void Render(QPainter& painter, const QRect& rect) const;
    // Draws exactly [from, to] with the titles, readable in black and white: each quantity has
    // its own marker shape, in the legend and along its curve, and the axis ends are labelled
    // with their times.
    void RenderRange(QPainter& painter, const QRect& rect, qint64 from, qint64 to,
                     const Titles& titles) const;
    // The part of `rect` that holds the curves.
    QRect PlotArea(const QRect& rect) const;

    static QColor ColorOf(Quantity q);

signals:
    void viewChanged();
    void cursorMoved(qint64 time);
    void markersChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    qint64 TimeAtX(double x) const;
    QRect Area(const QRect& rect, const Titles* titles, int lineHeight) const;
    void Draw(QPainter& painter, const QRect& rect, qint64 from, qint64 to,
              const Titles* titles) const;

    const RecordingSummary& m_summary;
    AnalysisView& m_view;
    std::vector<Quantity> m_quantities;
    std::vector<qint64> m_configs;
    std::vector<qint64> m_events;
    std::optional<std::pair<double, double>> m_bandEdges;
    std::optional<qint64> m_cursor;
    std::optional<QPoint> m_pressAt;
    qint64 m_pressFrom = 0;
    qint64 m_pressTo = 0;
    bool m_dragging = false;
};
