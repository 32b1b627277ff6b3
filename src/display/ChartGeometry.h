// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

// Where the plot lies in the chart's client area: 40 by 30 whole cells, centred, with the value
// labels in the margin to the left.
class ChartGeometry {
public:
    ChartGeometry() = default;
    static ChartGeometry For(const QRect& client);

    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    int PlotWidth() const { return m_plotWidth; }
    int PlotHeight() const { return m_plotHeight; }
    int MarginX() const { return m_marginX; }
    int MarginY() const { return m_marginY; }
    int PlotLeft() const { return m_plotLeft; }
    int PlotBottom() const { return m_plotBottom; }
    int PlotTop() const { return m_plotBottom - m_plotHeight; }
    int PlotRight() const { return m_plotLeft + m_plotWidth; }
    // y of the line `cells` whole cells above the bottom of the plot.
    int RowY(int cells) const { return m_plotBottom - cells * m_cellHeight; }

    bool operator==(const ChartGeometry&) const = default;

private:
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_marginX = 0;
    int m_marginY = 0;
    int m_plotLeft = 0;
    int m_plotBottom = 0;
};
