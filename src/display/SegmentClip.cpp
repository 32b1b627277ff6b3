// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/SegmentClip.h"

#include <cstdint>

namespace {

// x on the line through p and n where it reaches height y.
int CrossingX(QPoint p, QPoint n, int y) {
    const std::int64_t dy = static_cast<std::int64_t>(p.y()) - n.y();
    if (dy == 0) {
        return n.x();
    }
    const std::int64_t dx = static_cast<std::int64_t>(p.x()) - n.x();
    return static_cast<int>(n.x() + dx * (static_cast<std::int64_t>(y) - n.y()) / dy);
}

}  // namespace

SegmentClip SegmentClip::Clip(QPoint previous, QPoint next, bool outside, const Plot& plot) {
    const auto isOutside = [&](QPoint q) { return q.y() < plot.top || q.y() > plot.bottom; };
    const auto edgeOf = [&](QPoint q) { return q.y() < plot.top ? plot.top : plot.bottom; };
    const auto stop = [] { return SegmentClip{Outcome::kStop, {}, {}, false}; };

    const QPoint p = previous;
    QPoint n = next;
    if (n.x() < plot.left) {
        // p is not left of the plot, so the segment is not vertical here.
        const std::int64_t dy = static_cast<std::int64_t>(p.y()) - n.y();
        const std::int64_t dx = static_cast<std::int64_t>(p.x()) - n.x();
        n.setY(static_cast<int>(n.y() + (static_cast<std::int64_t>(plot.left) - n.x()) * dy / dx));
        n.setX(plot.left);
    }
    const bool nOutside = isOutside(n);
    if (outside && !nOutside) {
        const int edgeY = edgeOf(p);
        const QPoint entry(CrossingX(p, n, edgeY), edgeY);
        if (entry.x() < plot.left || n.x() < plot.left) {
            return stop();
        }
        return {Outcome::kDrawn, entry, n, false};
    }
    if (outside && nOutside) {
        if (edgeOf(p) == edgeOf(n)) {
            return {Outcome::kHidden, {}, {}, true};
        }
        const QPoint from(CrossingX(p, n, edgeOf(p)), edgeOf(p));
        const QPoint to(CrossingX(p, n, edgeOf(n)), edgeOf(n));
        if (from.x() < plot.left || to.x() < plot.left) {
            return stop();
        }
        return {Outcome::kDrawn, from, to, true};
    }
    if (!nOutside) {
        return {Outcome::kDrawn, p, n, false};
    }
    // Leaving the range: the exit is found on the segment as the samples gave it.
    const int edgeY = edgeOf(n);
    const QPoint exit(CrossingX(p, next, edgeY), edgeY);
    if (exit.x() < plot.left) {
        return stop();
    }
    return {Outcome::kDrawn, p, exit, true};
}
