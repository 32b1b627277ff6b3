// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartSamples.h"
#include "display/CTrendChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

using chartsamples::Invalid;
using chartsamples::Reading;
using chartsamples::WithStatus;
using chartsamples::WithVswr;

namespace {

using ChartData = ::TrendChartData;

// Used to feed non-finite limits and samples.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class TrendChartData : public ::testing::Test {
protected:
    // Every test starts from an empty chart with the default ranges, whatever state a chart has
    // after construction.
    void SetUp() override { chart.Reset(); }

    // Adds one sample per second, stamped firstSecond * 1000 ms onward, so the chart measures an
    // interval of 1000 ms.
    void AddSeconds(std::initializer_list<float> watts, int firstSecond = 0) {
        int t = firstSecond;
        for (float w : watts) {
            chart.AddSample(Reading(t * 1000, w), false);
            ++t;
        }
    }

    CTrendChart chart;
};

// ---------------------------------------------------------------- grid

struct GridCase {
    int width, height;
    int cellWidth, cellHeight, plotWidth, plotHeight, marginX, marginY, plotLeft, plotBottom;
};

// The plot is 40 cells wide and 30 high, centred, with margins of half the leftover. At 426 by
// 318, 9-pixel cells give 360 by 270; the margins are (426 - 360) / 2 = 33 and (318 - 270) / 2 =
// 24, and the bottom is 318 - 24 = 294. At 45 by 60 the cells are 0 and the plot collapses to the
// centre.
TEST(TrendChartGrid, plotGridIsCentredInWholeCells) {
    const GridCase cases[] = {
        {426, 318, 9, 9, 360, 270, 33, 24, 33, 294},
        {100, 100, 1, 2, 40, 60, 30, 20, 30, 80},
        {139, 101, 2, 2, 80, 60, 29, 20, 29, 81},
        {45, 60, 0, 0, 0, 0, 22, 30, 22, 30},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CTrendChart chart;
        chart.setFixedSize(c.width, c.height);
        // Reset reports success even when no whole cell fits.
        EXPECT_TRUE(chart.Reset());
        EXPECT_EQ(chart.Data().Geometry().CellWidth(), c.cellWidth);
        EXPECT_EQ(chart.Data().Geometry().CellHeight(), c.cellHeight);
        EXPECT_EQ(chart.Data().Geometry().PlotWidth(), c.plotWidth);
        EXPECT_EQ(chart.Data().Geometry().PlotHeight(), c.plotHeight);
        EXPECT_EQ(chart.Data().Geometry().MarginX(), c.marginX);
        EXPECT_EQ(chart.Data().Geometry().MarginY(), c.marginY);
        EXPECT_EQ(chart.Data().Geometry().PlotLeft(), c.plotLeft);
        EXPECT_EQ(chart.Data().Geometry().PlotBottom(), c.plotBottom);
    }
}

TEST_F(TrendChartData, resetEmptiesTheChartAndRestoresDefaults) {
    chart.SetShowReflected(true);
    chart.SetPlot(7);
    AddSeconds({5, 6, 7});
    chart.SetScaleSource(3);
    // After reflected display, plot, samples and scale source have all been changed, Reset must
    // restore every default checked below.
    chart.Reset();
    EXPECT_TRUE(chart.Data().Samples().empty());
    EXPECT_FALSE(chart.Data().ShowsReflected());
    EXPECT_EQ(chart.Plot(), 0);
    const MeasurementSample& max = chart.Data().AutoMax();
    const MeasurementSample& min = chart.Data().AutoMin();
    EXPECT_FLOAT_EQ(max.cfwdW, 1000);
    EXPECT_FLOAT_EQ(min.cfwdW, 0);
    EXPECT_FLOAT_EQ(max.fwdDbm, 60);
    EXPECT_FLOAT_EQ(min.rflDbm, -60);
    EXPECT_FLOAT_EQ(max.vswr, 3);
    EXPECT_FLOAT_EQ(min.vswr, 1);
    EXPECT_FLOAT_EQ(min.returnLoss, -45);
    EXPECT_FLOAT_EQ(max.matchPct, 100);
    EXPECT_FLOAT_EQ(max.rho, 0);
}

// ---------------------------------------------------------------- samples and the interval

TEST_F(TrendChartData, intervalIsMeasuredOnceFromTheFirstTwoSamples) {
    chart.AddSample(Reading(1000, 1), false);
    // -1 means no interval has been measured yet; it needs two samples.
    EXPECT_EQ(chart.Data().Interval(), -1);
    chart.AddSample(Reading(1500, 1), false);
    EXPECT_EQ(chart.Data().Interval(), 500);
    chart.AddSample(Reading(5000, 1), false);
    // The 3500 ms gap to the third sample leaves the interval at the first measurement.
    EXPECT_EQ(chart.Data().Interval(), 500);
    EXPECT_EQ(chart.Data().Samples().size(), 3u);
    EXPECT_EQ(chart.Data().Samples().back().timeMs, 5000);

    chart.ClearSamples();
    EXPECT_TRUE(chart.Data().Samples().empty());
    chart.AddSample(Reading(9000, 1), false);
    // Clearing the samples also forgets the interval.
    EXPECT_EQ(chart.Data().Interval(), -1);
    chart.AddSample(Reading(9000, 1), false);
    chart.AddSample(Reading(9900, 1), false);
    EXPECT_EQ(chart.Data().Interval(), 0) << "equal first timestamps keep an interval of 0";
}

TEST_F(TrendChartData, intervalSpanningDaysDoesNotOverflow) {
    // The third Reading argument is a yyyymmdd date. Year 1000 to year 9999 spans more
    // milliseconds than an int holds, so the interval saturates at INT_MAX.
    chart.AddSample(Reading(0, 1, 10000101), false);
    chart.AddSample(Reading(0, 1, 99991231), false);
    EXPECT_EQ(chart.Data().Interval(), std::numeric_limits<int>::max());
}

struct SpanCase {
    std::int32_t fromDate, fromMs, toDate, toMs;
    std::int64_t elapsed;
};

// ElapsedMs returns a signed 64-bit span that walks real calendar days. 2000-01-01 to 2100-01-01
// holds 25 leap days (2000 through 2096), hence 36525 days.
TEST(TrendChartTime, elapsedTimeCountsCalendarDays) {
    const SpanCase cases[] = {
        {20240315, 1000, 20240315, 1500, 500},
        {20240315, 86399500, 20240316, 0, 500},          // midnight
        {20240131, 86399000, 20240201, 1000, 2000},      // end of January
        {20240228, 0, 20240301, 0, 2LL * 86400000},      // leap year
        {20230228, 0, 20230301, 0, 86400000},            // common year
        {20231231, 86399999, 20240101, 0, 1},            // end of year
        {20240301, 0, 20240229, 0, -86400000},           // backwards
        {20000101, 0, 21000101, 0, 36525LL * 86400000},  // a century
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromDate << " -> " << c.toDate);
        EXPECT_EQ(
            ChartData::ElapsedMs(Reading(c.fromMs, 1, c.fromDate), Reading(c.toMs, 1, c.toDate)),
            c.elapsed);
    }
    // Damaged dates still give a defined answer.
    const std::int32_t damaged[] = {0,
                                    -1,
                                    99999999,
                                    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max(),
                                    20241399};
    // Each damaged date is paired with the most negative time of day. Any int64 result meets the
    // expectation, so each call only has to return.
    for (std::int32_t date : damaged) {
        MeasurementSample a = Reading(0, 1, date);
        a.timeMs = std::numeric_limits<std::int32_t>::min();
        EXPECT_GE(ChartData::ElapsedMs(a, Reading(0, 1, 20240101)),
                  std::numeric_limits<std::int64_t>::min());
    }
}

TEST_F(TrendChartData, samplesAcrossMidnightAndMonthEndArePlacedByTrueElapsedTime) {
    chart.SetPlot(2);
    // Across midnight of 31 January, the first sample is 86400000 - 86398000 + 1000 = 3000 ms
    // older than the newest, and the second 2000 ms, giving 3 and 2 intervals of 1000.
    chart.AddSample(Reading(86398000, 500, 20240131), false);
    chart.AddSample(Reading(86399000, 500, 20240131), false);
    chart.AddSample(Reading(1000, 500, 20240201), false);
    ASSERT_EQ(chart.Data().Interval(), 1000);
    // The newest sample sits on this right edge, and each interval of age moves a sample one cell
    // to the left.
    const int right = chart.Data().Geometry().PlotLeft() + chart.Data().Geometry().PlotWidth();
    QPoint p;
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples()[0], &p), 0);
    EXPECT_EQ(p.x(), right - 3 * chart.Data().Geometry().CellWidth());
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples()[1], &p), 0);
    EXPECT_EQ(p.x(), right - 2 * chart.Data().Geometry().CellWidth());
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples()[2], &p), 0);
    EXPECT_EQ(p.x(), right);
}

// ---------------------------------------------------------------- automatic ranges

struct RoundCase {
    const char* what;
    float max, min;
    bool power;
    float upper, lower;
};

// A range of zero width still gets limits on both sides, and every limit is rounded outward past
// the input: 110 becomes 110.5 and 90 becomes 89.5.
TEST(TrendChartRoundRange, padsAndRoundsOutwardToTheLastKeptDecimal) {
    const RoundCase cases[] = {
        {"100 W alone", 100, 100, true, 100.06f, 99.94f},
        {"90 to 110 W", 110, 90, true, 110.5f, 89.5f},
        {"0 to 3000 W", 3000, 0, true, 3500, -500},
        {"VSWR 1.05 to 1.10", 1.10f, 1.05f, false, 1.12f, 1.03f},
        {"VSWR constant 1.2", 1.2f, 1.2f, false, 1.26f, 1.15f},
        {"microwatts", 0.0002f, 0.0001f, true, 0.000205f, 0.000094f},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        float upper = -1;
        float lower = -1;
        ChartData::RoundRange(c.max, c.min, c.power, &upper, &lower);
        EXPECT_FLOAT_EQ(upper, c.upper);
        EXPECT_FLOAT_EQ(lower, c.lower);
    }
}

// Reversed, NaN, infinite or overflowing ranges must leave both outputs untouched. They are
// preloaded with 7 and -7 so that any write shows.
TEST(TrendChartRoundRange, unusableRangesLeaveTheLimitsAndReturn) {
    const float max = std::numeric_limits<float>::max();
    const RoundCase cases[] = {
        {"negative", 1, 2, true, 7, -7},
        {"not a number", kNaN, 1, true, 7, -7},
        {"infinite maximum", kInf, 0, true, 7, -7},
        {"infinite minimum", 5, -kInf, false, 7, -7},
        {"both infinite", kInf, kInf, true, 7, -7},
        {"finite but overflowing", max, -max, true, 7, -7},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        float upper = 7;
        float lower = -7;
        ChartData::RoundRange(c.max, c.min, c.power, &upper, &lower);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
}

// Even at the float extremes, the limits must stay numbers and still enclose the inputs, for power
// and non-power ranges alike.
TEST(TrendChartRoundRange, extremeFiniteRangesGiveOrderedLimits) {
    const float cases[][2] = {
        {std::numeric_limits<float>::max(), 0},
        {std::numeric_limits<float>::denorm_min() * 2, std::numeric_limits<float>::denorm_min()},
        {1e-30f, 0},
        {3e38f, 2.9e38f},
    };
    for (const auto& c : cases) {
        for (bool power : {true, false}) {
            float upper = 0;
            float lower = 0;
            ChartData::RoundRange(c[0], c[1], power, &upper, &lower);
            EXPECT_FALSE(std::isnan(upper));
            EXPECT_FALSE(std::isnan(lower));
            EXPECT_GE(upper, c[0]);
            EXPECT_LE(lower, c[1]);
        }
    }
}

TEST_F(TrendChartData, oneSampleOf100WattsGivesTheWorkedLimits) {
    // These are the same limits RoundRange gives for 100 W alone.
    chart.AddSample(Reading(0, 100), false);
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f);
    EXPECT_FLOAT_EQ(chart.Data().AutoMin().cfwdW, 99.94f);
    // Watched only when the reflected channel is shown.
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().crflW, 1000);
}

TEST_F(TrendChartData, constantVswrIsRangedOnlyWithTheReflectedChannel) {
    for (bool reflected : {true, false}) {
        SCOPED_TRACE(reflected);
        chart.Reset();
        chart.SetShowReflected(reflected);
        for (int t = 0; t < 5; ++t) {
            chart.AddSample(WithVswr(Reading(t * 1000, 10), 1.2f), false);
        }
        // With the reflected channel hidden, VSWR keeps its defaults of 1 to 3. Shown, it takes
        // RoundRange's limits for a constant 1.2.
        EXPECT_FLOAT_EQ(chart.Data().AutoMax().vswr, reflected ? 1.26f : 3.0f);
        EXPECT_FLOAT_EQ(chart.Data().AutoMin().vswr, reflected ? 1.15f : 1.0f);
    }
}

TEST_F(TrendChartData, statusOnlyAndSensorlessSamplesNeverWidenTheRanges) {
    chart.AddSample(Reading(0, 100), false);
    // The samples with status -1 and 0 and the invalid sample at 500, 400 and 300 W fall between
    // two 100 W readings and must not widen the range.
    chart.AddSample(WithStatus(Reading(1000, 500), -1), false);
    chart.AddSample(WithStatus(Reading(2000, 400), 0), false);
    chart.AddSample(Invalid(Reading(3000, 300)), false);
    chart.AddSample(Reading(4000, 100), false);
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f);
    EXPECT_FLOAT_EQ(chart.Data().AutoMin().cfwdW, 99.94f);

    // The newest valid sample sets the ranges whatever its sensor code.
    chart.AddSample(WithStatus(Reading(5000, 200), 0), false);
    // 205 and 95 are 100 .. 200 padded by 5. The 500 W and 400 W samples still stay out, and only
    // the newest joins the range.
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 205);
    EXPECT_FLOAT_EQ(chart.Data().AutoMin().cfwdW, 95);
}

TEST_F(TrendChartData, rangesFollowOnlyTheLast120Intervals) {
    chart.AddSample(Reading(0, 500), false);
    // Samples 0 .. 120 s at one per second: the 500 W sample is exactly 120 intervals old at the
    // end, and its range 100 .. 500 pads to 550.
    for (int t = 1; t <= 120; ++t) {
        chart.AddSample(Reading(t * 1000, 100), false);
    }
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 550)
        << "the first sample is 120 intervals old: in";
    chart.AddSample(Reading(121000, 100), false);
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f) << "121 intervals: out";
}

TEST_F(TrendChartData, aLoneSampleSetsTheRangesEvenWhenInvalid) {
    chart.AddSample(Invalid(Reading(0, 100)), false);
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f);
    // With more than one sample and none valid the ranges stay.
    chart.AddSample(Invalid(Reading(1000, 300)), false);
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f);
    chart.ClearSamples();
    EXPECT_FLOAT_EQ(chart.Data().AutoMax().cfwdW, 100.06f) << "clearing keeps the ranges";
}

// The chart brings its automatic ranges up to date only when they are read; whether they are read
// after every sample or once at the end must not matter.
TEST(TrendChartAutoScale, rangesDoNotDependOnWhenTheyAreRead) {
    using Step = std::function<void(CTrendChart&, int)>;
    const auto add = [](float watts, float vswr) {
        return Step([=](CTrendChart& c, int t) {
            c.AddSample(WithVswr(Reading(t * 1000, watts), vswr), true);
        });
    };
    const auto reflected = [](bool on) {
        return Step([=](CTrendChart& c, int) { c.SetShowReflected(on); });
    };
    const Step clear = [](CTrendChart& c, int) { c.ClearSamples(); };
    // Takes an explicit time, so samples can be added out of time order.
    const auto addAt = [](int ms, float watts) {
        return Step([=](CTrendChart& c, int) { c.AddSample(Reading(ms, watts), true); });
    };
    // Copies a hand-built sample and stamps it with the step's time, for the NaN and infinite
    // inputs.
    const auto addRaw = [](MeasurementSample s) {
        return Step([=](CTrendChart& c, int t) {
            MeasurementSample copy = s;
            copy.timeMs = t * 1000;
            c.AddSample(copy, true);
        });
    };
    MeasurementSample nanVswr = Reading(0, 50);
    nanVswr.vswr = kNaN;
    MeasurementSample infPower = Reading(0, kInf);
    const std::vector<std::pair<const char*, std::vector<Step>>> scenarios = {
        {"reflected channel switched off",
         {reflected(true), add(10, 1.2f), add(12, 1.4f), reflected(false), add(11, 2.5f),
          add(9, 2.0f)}},
        {"switched on", {add(10, 1.2f), add(12, 1.4f), reflected(true), add(11, 2.5f)}},
        {"not a number then readings",
         {reflected(true), add(10, 1.2f), addRaw(nanVswr), add(11, 1.3f), add(12, 1.6f)}},
        {"not a number last", {reflected(true), add(10, 1.2f), add(11, 1.4f), addRaw(nanVswr)}},
        {"infinite power", {add(10, 1.2f), addRaw(infPower), add(11, 1.3f)}},
        {"clear between", {reflected(true), add(10, 1.5f), add(20, 1.7f), clear, add(5, 2.2f)}},
        {"out of time order",
         {addAt(5000, 10), addAt(6000, 30), addAt(2000, 50), addAt(7000, 20), addAt(8000, 25)}},
    };
    for (const auto& [what, steps] : scenarios) {
        SCOPED_TRACE(what);
        CTrendChart eager;
        CTrendChart lazy;
        eager.Reset();
        lazy.Reset();
        eager.SetScaleSource(3);
        lazy.SetScaleSource(3);
        int t = 0;
        for (const Step& step : steps) {
            step(eager, t);
            step(lazy, t);
            (void)eager.Data().AutoMax();
            ++t;
        }
        const MeasurementSample& eMax = eager.Data().AutoMax();
        const MeasurementSample& lMax = lazy.Data().AutoMax();
        const MeasurementSample& eMin = eager.Data().AutoMin();
        const MeasurementSample& lMin = lazy.Data().AutoMin();
        // The limits are compared bytewise because NaN never compares equal with ==.
        EXPECT_EQ(std::memcmp(&eMax, &lMax, sizeof eMax), 0);
        EXPECT_EQ(std::memcmp(&eMin, &lMin, sizeof eMin), 0);
        // And the ranges actually moved in each scenario.
        EXPECT_NE(lazy.Data().AutoMax().cfwdW, 1000);
    }
}

// ---------------------------------------------------------------- axis units

struct UnitCase {
    float low, high;
    int unit;
};

// The reflected unit is chosen only while that channel is shown; hidden, it keeps the last choice.
TEST(TrendChartAxisUnits, followTheUpperWattLimit) {
    const UnitCase cases[] = {
        {90, 110, 9},
        {0.5f, 0.6f, 8},
        {0.0001f, 0.0002f, 7},
    };
    // The data model is driven directly, with no widget around it, sized to the chart's fixed
    // dimensions.
    ChartData model;
    const auto choose = [&](const UnitCase& c, bool reflected) {
        model.Reset(QRect(0, 0, CTrendChart::kWidth, CTrendChart::kHeight));
        model.SetScaleSource(3);
        model.SetShowReflected(reflected);
        MeasurementSample a = Reading(0, c.low);
        MeasurementSample b = Reading(1000, c.high);
        a.crflW = c.low;
        b.crflW = c.high;
        // Both samples carry the same forward and reflected watts, so FwdUnit and RflUnit should
        // agree whenever both are chosen.
        model.AddSample(a);
        model.AddSample(b);
        model.ChooseAxisUnits();
    };
    for (bool reflected : {false, true}) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const UnitCase& c = cases[i];
            // A reflected unit chosen before, other than this case's.
            const UnitCase& earlier = cases[(i + 1) % std::size(cases)];
            SCOPED_TRACE(testing::Message() << c.high << (reflected ? " with" : " without"));
            // Choosing with the reflected channel shown sets RflUnit to the earlier case's unit.
            // That unit differs from the current case's, so a kept choice is detectable.
            choose(earlier, true);
            ASSERT_EQ(model.RflUnit(), earlier.unit);
            choose(c, reflected);
            EXPECT_EQ(model.FwdUnit(), c.unit);
            EXPECT_EQ(model.RflUnit(), reflected ? c.unit : earlier.unit);
        }
    }
    model.Reset(QRect(0, 0, CTrendChart::kWidth, CTrendChart::kHeight));
    model.ChooseAxisUnits();
    // With no samples, the default range matches the 90 .. 110 W case's unit.
    EXPECT_EQ(model.FwdUnit(), 9) << "default range up to 1000 W";
}

// ---------------------------------------------------------------- mapping to points

TEST_F(TrendChartData, pointForReportsWhyASampleCannotBePlaced) {
    QPoint p;
    const MeasurementSample reading = Reading(0, 500);
    // With no samples the result is kEmpty; with one sample and no interval yet it is kNoInterval.
    EXPECT_EQ(chart.Data().PointFor(2, reading, &p), ChartData::kEmpty);
    chart.AddSample(reading, false);
    EXPECT_EQ(chart.Data().PointFor(2, reading, &p), ChartData::kNoInterval);

    chart.AddSample(Reading(1000, 500), false);
    struct Case {
        int series;
        MeasurementSample sample;
        int result;
    };
    MeasurementSample nanValue = Reading(1000, kNaN);
    // Series 0, 1 and 4 and invalid samples are never plotted. A sample with sensor code 581 has
    // no reflected channel for series 3 and 6 but can still be placed on series 2. Series outside
    // the known ones, and a NaN value, give kNoRange.
    const Case cases[] = {
        {0, reading, ChartData::kNotPlotted},
        {1, reading, ChartData::kNotPlotted},
        {4, reading, ChartData::kNotPlotted},
        {2, Invalid(reading), ChartData::kNotPlotted},
        {3, WithStatus(reading, 581), ChartData::kNoReflectedChannel},
        {6, WithStatus(reading, 581), ChartData::kNoReflectedChannel},
        {2, WithStatus(reading, 581), ChartData::kPlaced},
        {10, reading, ChartData::kNoRange},
        {-3, reading, ChartData::kNoRange},
        {2, nanValue, ChartData::kNoRange},
        {2, reading, ChartData::kPlaced},
        {9, reading, ChartData::kPlaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "series " << c.series);
        EXPECT_EQ(chart.Data().PointFor(c.series, c.sample, &p), c.result);
    }

    chart.ClearSamples();
    chart.AddSample(Reading(0, 1), false);
    chart.AddSample(Reading(0, 1), false);
    // Two equal timestamps make an interval of 0, which counts as no interval.
    EXPECT_EQ(chart.Data().PointFor(2, reading, &p), ChartData::kNoInterval);
}

TEST_F(TrendChartData, pointForPlacesValuesInTheirBand) {
    chart.AddSample(Reading(0, 500), false);
    chart.AddSample(Reading(1000, 500), false);
    const int right = chart.Data().Geometry().PlotLeft() + chart.Data().Geometry().PlotWidth();
    struct Case {
        bool reflected;
        int series;
        int x, y;
    };
    // Hidden reflected: series 2 uses all 270 rows, so 500 W of 1000 rises 135 from 294. Shown:
    // forward uses 180 rows ending at 204 (500 W rises 90), and reflected uses 90 rows ending at
    // 294 (50 W gives 294 - 4.5, truncated to 289). VSWR 1.5 is a quarter of 1 to 3, 67.5 rows,
    // giving 226. -14 dB is 31 / 45 of 270 rows, 186.
    const Case cases[] = {
        {false, 2, right, 294 - 135},
        {false, 3, right, 280},  // 50 W of 1000 over 270 rows: 280.5 truncated
        {true, 2, right, 204 - 90},
        {true, 3, right, 289},
        {false, 7, right, 226},        // VSWR 1.5 of 1 to 3
        {false, 8, right, 294 - 186},  // -14 dB of -45 to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "series " << c.series << " " << c.reflected);
        chart.SetShowReflected(c.reflected);
        QPoint p;
        ASSERT_EQ(chart.Data().PointFor(c.series, chart.Data().Samples().back(), &p),
                  ChartData::kPlaced);
        EXPECT_EQ(p, QPoint(c.x, c.y));
    }
    QPoint p;
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples().front(), &p), ChartData::kPlaced);
    EXPECT_EQ(p.x(), right - chart.Data().Geometry().CellWidth())
        << "one interval old: one column left";
}

TEST_F(TrendChartData, hugeValuesAndAgesAreClampedNotWrapped) {
    // The two 1 ms-apart samples set a 1 ms interval, so the third sample, millennia later, makes
    // the first astronomically many intervals old.
    chart.AddSample(Reading(0, 1, 10000101), false);
    chart.AddSample(Reading(1, 1, 10000101), false);
    chart.AddSample(Reading(0, 3e38f, 99991231), false);
    QPoint p;
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples()[0], &p), ChartData::kPlaced);
    EXPECT_LT(p.x(), -1000000) << "very old: far left, not wrapped to the right";
    ASSERT_EQ(chart.Data().PointFor(2, chart.Data().Samples()[2], &p), ChartData::kPlaced);
    EXPECT_LT(p.y(), -1000000) << "far above";
    // An infinite negative power must still map to a finite point below the plot rather than fail.
    MeasurementSample below = Reading(0, -kInf, 99991231);
    ASSERT_EQ(chart.Data().PointFor(2, below, &p), ChartData::kPlaced);
    EXPECT_GT(p.y(), 1000000) << "far below";
}

}  // namespace
