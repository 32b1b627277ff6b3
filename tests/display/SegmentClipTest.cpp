// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/CaseName.h"

#include "display/SegmentClip.h"

#include <gtest/gtest.h>

namespace {

using Outcome = SegmentClip::Outcome;

// The plot: left edge at x 20, range from y 10 (top) to y 100 (bottom).
constexpr SegmentClip::Plot kPlot{20, 10, 100};

// One clip case. previous is the newer, right-hand end and next the older end further left. from
// and to are compared only for kDrawn.
struct ClipCase {
    const char* name;
    QPoint previous;
    QPoint next;
    // The incoming pen state. Every case passes true exactly when previous lies above or below the
    // range.
    bool outside;
    Outcome outcome;
    QPoint from;
    QPoint to;
    // The state after clipping. It follows the older end after any cut at the left edge: in
    // cutAtTheLeftEdgeAboveTheRangeDrawsNothing, next (15, 50) is inside, but at x 20 the segment
    // is at y -25, so the flag stays true.
    bool outsideAfter;
};

class SegmentClipping : public ::testing::TestWithParam<ClipCase> {};

// The expected outcome is asserted first, so a wrong outcome does not go on to produce misleading
// endpoint failures. The outside flag is compared for every outcome except kStop.
TEST_P(SegmentClipping, drawsOnlyWhatLiesInThePlot) {
    const ClipCase& c = GetParam();
    // Clip is a static function of the two points, the incoming flag and the plot, so each case is
    // independent.
    const SegmentClip clip = SegmentClip::Clip(c.previous, c.next, c.outside, kPlot);
    ASSERT_EQ(clip.outcome, c.outcome);
    if (c.outcome == Outcome::kDrawn) {
        EXPECT_EQ(clip.from, c.from);
        EXPECT_EQ(clip.to, c.to);
    }
    if (c.outcome != Outcome::kStop) {
        EXPECT_EQ(clip.outside, c.outsideAfter);
    }
}

// Crossings are interpolated from the next end. In leavingUpwardsEndsAtTheTop, 180 + 20 * (10 -
// -30) / 80 = 190. In crossingTheWholeRangeIsCutAtBothEdges, 180 + 20 * 140 / 200 = 194 and 180 +
// 20 * 50 / 200 = 185. That is why the two truncation cases give 193 and 194 (187 + 6.5, 200 -
// 6.5). In farOffPointsStayExact, 190 + 10 * 10000100 / 20000000 gives 195 at both edges. Each
// case instance is named by the CaseName generator.
INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentClipping,
    ::testing::Values(
        ClipCase{"insideStaysWhole",
                 {200, 50},
                 {190, 60},
                 false,
                 Outcome::kDrawn,
                 {200, 50},
                 {190, 60},
                 false},
        ClipCase{"pointsOnTheEdgesAreInside",
                 {200, 100},
                 {190, 10},
                 false,
                 Outcome::kDrawn,
                 {200, 100},
                 {190, 10},
                 false},
        ClipCase{"leavingUpwardsEndsAtTheTop",
                 {200, 50},
                 {180, -30},
                 false,
                 Outcome::kDrawn,
                 {200, 50},
                 {190, 10},
                 true},
        ClipCase{"leavingDownwardsEndsAtTheBottom",
                 {200, 50},
                 {180, 150},
                 false,
                 Outcome::kDrawn,
                 {200, 50},
                 {190, 100},
                 true},
        ClipCase{"enteringFromAboveStartsAtTheTop",
                 {200, -30},
                 {180, 50},
                 true,
                 Outcome::kDrawn,
                 {190, 10},
                 {180, 50},
                 false},
        ClipCase{"enteringFromBelowStartsAtTheBottom",
                 {200, 150},
                 {190, 50},
                 true,
                 Outcome::kDrawn,
                 {195, 100},
                 {190, 50},
                 false},
        ClipCase{
            "staysAboveDrawsNothing", {200, -30}, {180, -40}, true, Outcome::kHidden, {}, {}, true},
        ClipCase{
            "staysBelowDrawsNothing", {200, 150}, {180, 101}, true, Outcome::kHidden, {}, {}, true},
        ClipCase{"crossingTheWholeRangeIsCutAtBothEdges",
                 {200, -50},
                 {180, 150},
                 true,
                 Outcome::kDrawn,
                 {194, 10},
                 {185, 100},
                 true},
        ClipCase{"crossingUpwardsIsCutAtBothEdges",
                 {200, 150},
                 {180, -50},
                 true,
                 Outcome::kDrawn,
                 {195, 100},
                 {186, 10},
                 true},
        ClipCase{"olderEndLeftOfThePlotIsCutAtTheLeftEdge",
                 {30, 50},
                 {10, 70},
                 false,
                 Outcome::kDrawn,
                 {30, 50},
                 {20, 60},
                 false},
        ClipCase{"cutAtTheLeftEdgeAboveTheRangeDrawsNothing",
                 {25, -100},
                 {15, 50},
                 true,
                 Outcome::kHidden,
                 {},
                 {},
                 true},
        // Cut at the left edge first, the older end lands inside the range.
        ClipCase{"steepSegmentCutAtTheLeftEdgeEndsInside",
                 {25, 50},
                 {0, -100},
                 false,
                 Outcome::kDrawn,
                 {25, 50},
                 {20, 20},
                 false},
        // 13 * 40 / 80 is 6.5: the crossing is truncated toward zero either way.
        ClipCase{"crossingTruncatesTowardZero",
                 {200, 50},
                 {187, -30},
                 false,
                 Outcome::kDrawn,
                 {200, 50},
                 {193, 10},
                 true},
        ClipCase{"crossingOfABackwardStepTruncatesTowardZero",
                 {187, 50},
                 {200, -30},
                 false,
                 Outcome::kDrawn,
                 {187, 50},
                 {194, 10},
                 true},
        // Far-off coordinates, as PointFor clamps them, must not overflow the int arithmetic.
        ClipCase{"farOffPointsStayExact",
                 {200, 10000000},
                 {190, -10000000},
                 true,
                 Outcome::kDrawn,
                 {195, 100},
                 {195, 10},
                 true}),
    CaseName());

}  // namespace
