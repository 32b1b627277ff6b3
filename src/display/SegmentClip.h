// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>

// One segment of a series line clipped to the plot: to the vertical range from top to bottom and
// to the left edge, all on ints with truncating division. The line is drawn from the newest
// sample backwards, so `previous` is the newer end and `next` the older one.
struct SegmentClip {
    enum class Outcome {
        kHidden,  // nothing of the segment is drawn
        kDrawn,   // draw from `from` to `to`
        kStop,    // a crossing lies left of the plot: nothing more of the line is drawn (a guard;
                  // the cut at the left edge comes first)
    };

    struct Plot {
        int left;
        int top;
        int bottom;
    };

    // `outside`: `previous` lies above or below the range. `previous` is not left of the plot.
    static SegmentClip Clip(QPoint previous, QPoint next, bool outside, const Plot& plot);

    Outcome outcome = Outcome::kHidden;
    QPoint from;
    QPoint to;
    bool outside = false;  // where the line stands after the segment
};
