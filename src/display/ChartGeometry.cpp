// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/ChartGeometry.h"

ChartGeometry ChartGeometry::For(const QRect& client) {
    const int left = client.left();
    const int top = client.top();
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();
    ChartGeometry g;
    // Each cell is a whole number of pixels with at least 40 pixels kept for margins; e.g. a 426
    // by 318 client at the origin gives 9 by 9 cells, a 360 by 270 plot, margins 33 and 24 and a
    // plot bottom at 294.
    g.m_cellWidth = (right - left - 40) / 40;
    g.m_cellHeight = (bottom - top - 40) / 30;
    g.m_plotWidth = 40 * g.m_cellWidth;
    g.m_plotHeight = 30 * g.m_cellHeight;
    g.m_marginX = (right - g.m_plotWidth - left) / 2;
    g.m_marginY = (bottom - g.m_plotHeight - top) / 2;
    g.m_plotLeft = g.m_marginX;
    g.m_plotBottom = bottom - g.m_marginY;
    return g;
}
