// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The view's range stays inside the recording whatever the user does, and markers order
// themselves into the range that export and statistics take.
#include "support/CaseName.h"

#include "analysiswindow/AnalysisView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Range = std::pair<qint64, qint64>;

// One scripted action on a fresh view of a recording from 1000 to 11000 ms, and the range the view
// must then show.
struct ViewCase {
    const char* name;
    std::function<void(AnalysisView&)> act;
    qint64 from;
    qint64 to;
};

// A recording from 1000 to 11000 ms.
const ViewCase kViewCases[] = {
    {"startsFitted", [](AnalysisView&) {}, 1000, 11000},
    {"zoomInHalvesAboutTheCentre", [](AnalysisView& v) { v.ZoomIn(); }, 3500, 8500},
    {"zoomOutNeverPassesTheRecording", [](AnalysisView& v) { v.ZoomOut(); }, 1000, 11000},
    {"wheelKeepsTheAnchorInPlace", [](AnalysisView& v) { v.ZoomAbout(3000, 0.5); }, 2000, 7000},
    {"zoomAtTheEdgeStaysInside", [](AnalysisView& v) { v.ZoomAbout(11000, 0.1); }, 10000, 11000},
    {"panIsStoppedByTheEnd",
     [](AnalysisView& v) {
         // Zooming in gives 3500..8500, and the span of 5000 is kept when the pan reaches the end:
         // 11000 - 5000 = 6000.
         v.ZoomIn();
         v.PanBy(100000);
     },
     6000, 11000},
    {"arrowsStepATenthOfTheSpan",
     [](AnalysisView& v) {
         v.Show(2000, 4000);
         // A span of 2000 steps by 200 each time, so three steps move the view by 600.
         v.PanSteps(3);
     },
     2600, 4600},
    {"homeAndEndKeepTheSpan",
     [](AnalysisView& v) {
         v.Show(4000, 6000);
         v.GoEnd();
     },
     9000, 11000},
    {"homeGoesToTheStart",
     [](AnalysisView& v) {
         v.Show(4000, 6000);
         v.GoHome();
     },
     1000, 3000},
    {"goToTimeCentres",
     [](AnalysisView& v) {
         v.Show(1000, 3000);
         // The span of 2000 is kept around the new centre: 6000 ± 1000.
         v.CentreOn(6000);
     },
     5000, 7000},
    {"goToTimeBeyondTheEndShowsTheEnd",
     [](AnalysisView& v) {
         v.Show(1000, 3000);
         // The centre is pushed back until the range ends at the recording's end, 9000..11000.
         v.CentreOn(99999);
     },
     9000, 11000},
    {"showReversedAndOutsideIsClamped", [](AnalysisView& v) { v.Show(20000, -5); }, 1000, 11000},
    {"showNarrowerThanTheSmallestSpanWidens", [](AnalysisView& v) { v.Show(11000, 11000); }, 10998,
     11000},
    {"fitAllAfterZoom",
     [](AnalysisView& v) {
         // The anchor at 2000 lies 10% into the span, so the zoomed view keeps 2000 at 10% of a
         // 100 ms span.
         v.ZoomAbout(2000, 0.01);
         v.FitAll();
     },
     1000, 11000},
    {"nanZoomIsIgnored", [](AnalysisView& v) { v.ZoomAbout(5000, std::nan("")); }, 1000, 11000},
};

class ViewRange : public ::testing::TestWithParam<ViewCase> {};

// Each case also checks that the range lies within First()..Last(), whatever the expected values
// say.
TEST_P(ViewRange, endsWhereExpected) {
    AnalysisView view(1000, 11000);
    GetParam().act(view);
    EXPECT_EQ(view.From(), GetParam().from);
    EXPECT_EQ(view.To(), GetParam().to);
    EXPECT_GE(view.From(), view.First());
    EXPECT_LE(view.To(), view.Last());
}

INSTANTIATE_TEST_SUITE_P(Actions, ViewRange, ::testing::ValuesIn(kViewCases), CaseName());

// The first click sets A, the second sets B, and the third replaces A. The marked range is always
// given earlier-first.
TEST(ViewMarkers, clicksPlaceAThenBThenAAgainInOrder) {
    AnalysisView view(0, 10000);
    view.Show(2000, 4000);
    // With no markers set, export takes the visible range.
    EXPECT_EQ(view.ExportRange(), Range(2000, 4000));
    view.PlaceMarker(7000);
    // A single marker is not yet a range.
    EXPECT_FALSE(view.MarkedRange());
    view.PlaceMarker(3000);
    ASSERT_TRUE(view.MarkedRange());
    EXPECT_EQ(*view.MarkedRange(), Range(3000, 7000));
    EXPECT_EQ(view.ExportRange(), Range(3000, 7000));
    view.PlaceMarker(-50);  // A again, kept inside the recording
    EXPECT_EQ(view.MarkerA(), 0);
    EXPECT_EQ(view.MarkerB(), 3000);
    view.ClearMarkers();
    EXPECT_FALSE(view.MarkerA());
    // Once the markers are cleared, export goes back to the view.
    EXPECT_EQ(view.ExportRange(), Range(2000, 4000));
}

// Forty halvings of 10000 ms would go far below the smallest span, so the zoom stops there with
// 5000 still inside the range.
TEST(ViewSpan, zoomingInStopsAtTheSmallestSpanAroundTheAnchor) {
    AnalysisView view(1000, 11000);
    for (int i = 0; i < 40; ++i) {
        view.ZoomAbout(5000, 0.5);
    }
    EXPECT_EQ(view.Span(), AnalysisView::kMinSpanMs);
    EXPECT_LE(view.From(), 5000);
    EXPECT_GE(view.To(), 5000);
}

TEST(ViewPixels, timeAndPositionConvertBothWays) {
    AnalysisView view(0, 100000);
    view.Show(10000, 20000);
    // 10000 ms over 500 px is 20 ms a pixel, so x = 250 maps to 10000 + 5000.
    EXPECT_EQ(view.TimeAt(0, 500), 10000);
    EXPECT_EQ(view.TimeAt(250, 500), 15000);
    EXPECT_DOUBLE_EQ(view.XOf(20000, 500), 500);
    EXPECT_EQ(view.TimeAt(view.XOf(12345, 1000), 1000), 12345);
    // With a width of zero, every x maps to From().
    EXPECT_EQ(view.TimeAt(10, 0), 10000);  // no width yet
}

TEST(ViewSpan, aRecordingOfOneInstantStillHasASpan) {
    // Even with First() equal to Last(), the span is widened to the smallest one. Later zooms and
    // pans keep From() at 5000.
    AnalysisView view(5000, 5000);
    EXPECT_EQ(view.Span(), AnalysisView::kMinSpanMs);
    view.ZoomIn();
    view.PanSteps(-1);
    EXPECT_EQ(view.From(), 5000);
}

}  // namespace
