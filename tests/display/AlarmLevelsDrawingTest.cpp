// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartSamples.h"
#include "PixelProbe.h"
#include "display/AlarmLevelLine.h"
#include "display/CTrendChart.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using chartsamples::Reading;

namespace {

namespace plot = meter::plot;

// The 426 x 318 chart: plot from (33, 24) to (393, 294), cells of 9 pixels.
constexpr int kLeft = 33;
// The plot is 360 pixels wide (393 - 33) and 270 high (294 - 24), giving 30 cells of 9 pixels. The
// width also caps the count of a dashed row.
constexpr int kRight = 393;
constexpr int kBottom = 294;

// The thresholds are loose enough to accept antialiased blends. Green below 60 separates red from
// amber, whose green lies between 140 and 230.
bool IsAmber(QColor c) {
    return c.red() > 200 && c.green() > 140 && c.green() < 230 && c.blue() < 60;
}
bool IsRed(QColor c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// Rows where a line is expected (nominal y, one pixel either side).
QRect Row(int y) {
    // Each row band is 361 x 3 pixels, so 1083 pixels in all. A dashed one-pixel line fills
    // roughly half of one row.
    return QRect(QPoint(kLeft, y - 1), QPoint(kRight, y + 1));
}

struct LevelsCase {
    std::string name;
    int plot;
    bool showReflected;
    std::vector<AlarmLevelLine> levels;
    std::vector<int> amberRows;  // each must carry a dashed amber line, and nothing else may
    // Red rows are checked only for more than 100 pixels. Whether a red line is dashed is not
    // tested.
    std::vector<int> redRows;
};
void PrintTo(const LevelsCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmLevelsOnChart : public ::testing::TestWithParam<LevelsCase> {
protected:
    // Reset and CreateBackBuffer come before the samples are added. The four readings, at 0 to 3 s
    // with 0.5 W and VSWR 1.1, stay below every level a case uses.
    void SetUp() override {
        chart.Reset();
        chart.CreateBackBuffer();
        // Readings far below every level used here.
        for (int t = 0; t < 4; ++t) {
            chart.AddSample(chartsamples::WithVswr(Reading(t * 1000, 0.5f), 1.1f), true);
        }
    }
    CTrendChart chart;
};

TEST_P(AlarmLevelsOnChart, drawsTheLevelsOfThePlottedQuantity) {
    const LevelsCase& c = GetParam();
    // The reflected channel and the plot are set before the levels, so the chart picks its levels
    // for the final plot.
    chart.SetShowReflected(c.showReflected);
    chart.SetPlot(c.plot);
    chart.SetAlarmLevels(c.levels);
    const QImage image = pixelprobe::Render(chart);

    QRegion amberArea;
    for (const int y : c.amberRows) {
        // Dashed: about half the row, never all of it.
        const int n = pixelprobe::Count(image, Row(y), IsAmber);
        EXPECT_GT(n, 100) << "amber at " << y;
        EXPECT_LT(n, kRight - kLeft) << "amber at " << y;
        // The expected rows are collected into one region. Stray lines anywhere else are caught by
        // the totals below.
        amberArea += Row(y);
    }
    QRegion redArea;
    for (const int y : c.redRows) {
        EXPECT_GT(pixelprobe::Count(image, Row(y), IsRed), 100) << "red at " << y;
        redArea += Row(y);
    }
    // Every amber pixel in the whole image must lie in an expected row. A level drawn on the wrong
    // plot or at the wrong height makes the totals differ. QRegion yields non-overlapping
    // rectangles, so no pixel is counted twice.
    const int amberTotal = pixelprobe::Count(image, image.rect(), IsAmber);
    int amberInRows = 0;
    for (const QRect& r : amberArea) {
        amberInRows += pixelprobe::Count(image, r, IsAmber);
    }
    EXPECT_EQ(amberTotal, amberInRows);
    const int redTotal = pixelprobe::Count(image, image.rect(), IsRed);
    int redInRows = 0;
    for (const QRect& r : redArea) {
        redInRows += pixelprobe::Count(image, r, IsRed);
    }
    EXPECT_EQ(redTotal, redInRows);
}

// These are the levels from default settings. On the VSWR plot they land at y 227 and 159: 294 -
// (1.5 - 1) x 135 = 226.5 and 294 - (2.0 - 1) x 135 = 159.
const std::vector<AlarmLevelLine> kVswrDefaults = AlarmLevelLines(AlarmSettings());

std::vector<AlarmLevelLine> Forward(double warning, double critical) {
    // The third field is the critical flag. False draws amber and true draws red.
    return {{plot::kFwdWatts, warning, false}, {plot::kFwdWatts, critical, true}};
}

INSTANTIATE_TEST_SUITE_P(
    Plots, AlarmLevelsOnChart,
    ::testing::Values(
        // VSWR 1 to 3 over 270 pixels.
        LevelsCase{"vswrDefaultLevels", plot::kVswr, false, kVswrDefaults, {227}, {159}},
        LevelsCase{"vswrLevelAboveThePlot",
                   plot::kVswr,
                   false,
                   {{plot::kVswr, 2.0, false}, {plot::kVswr, 5.0, true}},
                   {159},
                   {}},
        LevelsCase{"otherQuantitiesNotOnTheVswrPlot", plot::kVswr, true, Forward(400, 600), {}, {}},
        LevelsCase{"vswrLevelsNotOnAPowerPlot", plot::kPowerWatts, true, kVswrDefaults, {}, {}},
        // 0 to 1000 W over the whole plot.
        LevelsCase{"forwardWattsOneBand",
                   plot::kPowerWatts,
                   false,
                   Forward(400, 600),
                   {kBottom - 108},
                   {kBottom - 162}},
        // Forward band: the upper 20 cells; reflected band: the lower 10.
        LevelsCase{"forwardAndReflectedInTheirBands",
                   plot::kPowerWatts,
                   true,
                   {{plot::kFwdWatts, 500, false}, {plot::kRflWatts, 500, true}},
                   {kBottom - 90 - 90},
                   {kBottom - 45}},
        LevelsCase{"reflectedLevelsNeedTheReflectedChannel",
                   plot::kPowerWatts,
                   false,
                   std::vector<AlarmLevelLine>{{plot::kRflWatts, 500, true}},
                   {},
                   {}},
        // -60 to 60 dBm: 1 W is 30 dBm; a level of 0 W has no dBm.
        LevelsCase{"wattsLevelsOnTheDbmPlot",
                   plot::kPowerDbm,
                   false,
                   {{plot::kFwdWatts, 1, false}, {plot::kFwdWatts, 0, true}},
                   {kBottom - 203},
                   {}},
        LevelsCase{
            "nothingOnMatchEfficiency", plot::kMatchEfficiency, true, Forward(400, 600), {}, {}}),
    CaseName{});

// Auto Scale fits the readings and the levels together, so the levels are always drawn and the
// readings stay inside the range.
TEST(AlarmLevelsOnChart, autoScaleTakesInTheLevelsOfThePlot) {
    // The quantity member points at the sample field that the plot's scale covers. It is used to
    // compare the readings with ScaleMin and ScaleMax.
    struct Case {
        const char* name;
        int plot;
        float watts;  // of every reading
        float vswr;
        std::vector<AlarmLevelLine> levels;
        float MeasurementSample::*quantity;
    };
    const Case cases[] = {
        {"vswrReadingsBelowTheLevels", plot::kVswr, 0.5f, 1.1f, kVswrDefaults,
         &MeasurementSample::vswr},
        {"vswrReadingsAboveTheLevels", plot::kVswr, 0.5f, 2.8f, kVswrDefaults,
         &MeasurementSample::vswr},
        {"wattsFarBelowTheLevels", plot::kPowerWatts, 0.5f, 1.1f, Forward(400, 600),
         &MeasurementSample::cfwdW},
        // 1 W and 2 W are 30 and 33 dBm; the readings stand at 40 dBm.
        {"dbmAboveTheLevels", plot::kPowerDbm, 10.0f, 1.1f, Forward(1, 2),
         &MeasurementSample::fwdDbm},
    };
    for (const Case& c : cases) {
        CTrendChart chart;
        chart.Reset();
        chart.CreateBackBuffer();
        // Auto scale and the levels are set before the samples, and the plot is set last, so the
        // fit happens with everything in place.
        chart.SetScaleSource(plot::kAutoScale);
        chart.SetShowReflected(c.plot == plot::kVswr);
        chart.SetAlarmLevels(c.levels);
        for (int t = 0; t < 4; ++t) {
            chart.AddSample(chartsamples::WithVswr(Reading(t * 1000, c.watts), c.vswr), true);
        }
        chart.SetPlot(c.plot);
        const QImage image = pixelprobe::Render(chart);
        // Both colours must appear even when the readings are far from the levels. Auto scale has
        // to stretch the range over the levels.
        EXPECT_GT(pixelprobe::Count(image, image.rect(), IsAmber), 100) << c.name;
        EXPECT_GT(pixelprobe::Count(image, image.rect(), IsRed), 100) << c.name;
        const MeasurementSample& reading = chart.Data().Samples().back();
        EXPECT_LE(chart.Data().ScaleMin().*c.quantity, reading.*c.quantity) << c.name;
        EXPECT_GE(chart.Data().ScaleMax().*c.quantity, reading.*c.quantity) << c.name;

        // Without levels the range hugs the readings again, and the fixed range is untouched.
        chart.SetAlarmLevels({});
        // Once the levels are cleared, the span must shrink back toward the readings. The bound is
        // 0.25 x |reading| + 0.5: for VSWR 1.1 that is 0.775, for 0.5 W it is 0.625, and for 40
        // dBm it is 10.5.
        const float span =
            chart.Data().ScaleMax().*c.quantity - chart.Data().ScaleMin().*c.quantity;
        EXPECT_LT(span, 0.25f * std::abs(reading.*c.quantity) + 0.5f) << c.name;
        // The fixed default range keeps its VSWR maximum of 3.0 through all of this.
        EXPECT_EQ(chart.Data().DefaultMax().vswr, 3.0f) << c.name;
    }
}

TEST(AlarmLevelsOnChart, withoutLevelsTheChartIsUnchanged) {
    // Each render builds a fresh chart, so the images are comparable. The VSWR readings 1.5, 1.75,
    // 2.0 and 2.25 reach both default levels.
    const auto render = [](const std::vector<AlarmLevelLine>* levels) {
        CTrendChart chart;
        chart.Reset();
        chart.CreateBackBuffer();
        for (int t = 0; t < 4; ++t) {
            chart.AddSample(chartsamples::WithVswr(Reading(t * 1000, 500),
                                                   1.5f + 0.25f * static_cast<float>(t)),
                            true);
        }
        chart.SetPlot(plot::kVswr);
        if (levels != nullptr) {
            chart.SetAlarmLevels(*levels);
        }
        return pixelprobe::Render(chart);
    };
    const std::vector<AlarmLevelLine> none;
    const QImage plain = render(nullptr);
    // An empty level list must give an image identical to no call at all. The default levels must
    // change it.
    EXPECT_EQ(render(&none), plain);
    EXPECT_NE(render(&kVswrDefaults), plain);
}

TEST(AlarmLevelLines, comeFromTheEnabledLimitsOnReadings) {
    AlarmSettings settings;
    // The disabled ForwardHigh limit adds no lines. The enabled reflected limit adds its first two
    // numbers as the warning and critical lines. The VSWR lines come from the default settings and
    // are listed first.
    settings.SetLimit(AlarmQuantity::ReflectedHigh, {true, 5, 10, 2, 5});
    settings.SetLimit(AlarmQuantity::ForwardHigh, {false, 100, 120, 2, 5});
    const std::vector<AlarmLevelLine> expected = {{plot::kVswr, 1.5, false},
                                                  {plot::kVswr, 2.0, true},
                                                  {plot::kRflWatts, 5, false},
                                                  {plot::kRflWatts, 10, true}};
    EXPECT_EQ(AlarmLevelLines(settings), expected);
}

}  // namespace
