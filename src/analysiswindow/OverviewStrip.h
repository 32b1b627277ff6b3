// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "analysis/RecordingSummary.h"
#include "analysiswindow/AnalysisView.h"

#include <QWidget>

// The whole recording in a thin strip with the visible range marked: dragging the range pans,
// dragging one of its edges zooms, a press beside it centres the view there.
class OverviewStrip : public QWidget {
    Q_OBJECT

public:
    OverviewStrip(const RecordingSummary& summary, AnalysisView& view, QWidget* parent = nullptr);
    void SetQuantity(Quantity q);

signals:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Grip { None, Left, Right, Body };
    qint64 TimeAt(double x) const;
    double XOf(qint64 t) const;

    const RecordingSummary& m_summary;
    AnalysisView& m_view;
    Quantity m_quantity = Quantity::FwdW;
    Grip m_grip = Grip::None;
    double m_pressX = 0;
    qint64 m_pressFrom = 0;
    qint64 m_pressTo = 0;
};
