// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RecordingSummary.h"

#include <QPolygon>
#include <QPolygonF>
#include <QRect>

#include <vector>

class QColor;
class QPainter;

// The shape of one quantity's curve, one run per stretch the line does not break. A run whose
// columns each fit in one row is a polyline through them. Any other run is the pixel cells it
// covers, each column from its minimum to its maximum and joined to its neighbours, as one
// axis-aligned polygon: filling it makes a span per row however dense the readings are, where a
// stroke per column would touch each of its pixels through the line rasterizer.
class PlotBand {
public:
    struct Run {
        QPolygonF line;  // points at column centres, to stroke one pixel wide
        QPolygon cells;  // to fill
    };

    // Column x of `columns` is pixel column area.left() + x; `low` sits on area.bottom() and
    // `high` one area height above it, as on the quantity's axis.
    static std::vector<Run> Runs(const std::vector<SummaryColumn>& columns, const QRect& area,
                                 double low, double high);
    static void Draw(QPainter& painter, const std::vector<Run>& runs, const QColor& color);
};
