// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Percentiles, histograms and time at or above a value, weighted by time and by count, read
// value by value and from the summary's histograms.
#include "support/CaseName.h"

#include "analysis/RangeDistribution.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "analysis/ValueBins.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr qint64 kBase = 1204758000000;  // 2008-03-05 23:00:00 UTC
// This is the gap given to each RecordingSeries. In the cases below, readings 1 s apart are
// joined, and readings 20 s or 28 s apart are not: the earlier one gets no time.
constexpr qint64 kGapMs = 10000;

struct Row {
    qint64 offsetMs;
    float vswr;  // 0: the meter lost (a status-only sample)
};

MeasurementSample SampleOf(const Row& row) {
    MeasurementSample s;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(kBase + row.offsetMs, QTimeZone::utc());
    // The date is packed as year·10000 + month·100 + day, e.g. 2008·10000 + 3·100 + 5 = 20080305,
    // matching how the samples hold it.
    s.date = t.date().year() * 10000 + t.date().month() * 100 + t.date().day();
    s.timeMs = t.time().msecsSinceStartOfDay();
    // A VSWR of 0 in a Row marks a status-only sample: status −1, valid 0 and no measured values,
    // which the cases treat as the meter lost.
    const bool reading = row.vswr != 0.0f;
    s.status = reading ? 579 : -1;
    s.valid = reading ? 1 : 0;
    if (reading) {
        s.vswr = row.vswr;
        s.cfwdW = 100.0f;
        s.fwdDbm = 50.0f;
    }
    return s;
}

struct Loaded {
    SampleList samples;
    RecordingSeries series;
    RecordingSummary summary;

    // Members are built in declaration order: samples first, then the series from them, then the
    // summary from the series. Reordering the fields would build from members not yet filled.
    explicit Loaded(const std::vector<Row>& rows)
        : samples(Fill(rows)),
          series(samples, RecordingClock(QTimeZone::utc()), kGapMs),
          summary(series) {}

    static SampleList Fill(const std::vector<Row>& rows) {
        SampleList list;
        for (const Row& row : rows) {
            list.push_back(SampleOf(row));
        }
        return list;
    }
};

// One table case: the expected weighted time and count, the five percentiles by time and by count,
// and the share of time at or above `level`.
struct WeightCase {
    const char* name;
    std::vector<Row> rows;
    qint64 totalMs;
    std::uint64_t count;
    std::array<float, 5> byTime;  // p1, p5, p50, p95, p99
    std::array<float, 5> byCount;
    float level;
    double fractionAtOrAbove;  // of the time
};

// Worked from the first case: 1.0 stands 9000 ms, and 2.0 stands 1000 ms three times, with the
// reading at 12000 last and getting no time. The total is 12000 ms, and the time at ≥2.0 is 3000 /
// 12000 = 0.25. The count p50 is 2.0, since four of the five readings are 2.0. In the third case
// the lost sample is not counted (4 readings), and only the 2.5 at 2000 ms keeps its 1000 ms of
// time.
const WeightCase kWeightCases[] = {
    // One value stands for nine seconds, four others a second each.
    {"aLongStandingValueOutweighsManyShortOnes",
     {{0, 1.0f}, {9000, 2.0f}, {10000, 2.0f}, {11000, 2.0f}, {12000, 2.0f}},
     12000,
     5,
     {1.0f, 1.0f, 1.0f, 2.0f, 2.0f},
     {1.0f, 1.0f, 2.0f, 2.0f, 2.0f},
     2.0f,
     0.25},
    // The line from 3.0 to the next reading is broken: 3.0 has no time.
    {"aValueBeforeAGapHasNoTime",
     {{0, 1.1f}, {1000, 1.1f}, {2000, 3.0f}, {30000, 1.1f}, {31000, 1.1f}},
     3000,
     5,
     {1.1f, 1.1f, 1.1f, 1.1f, 1.1f},
     {1.1f, 1.1f, 1.1f, 3.0f, 3.0f},
     3.0f,
     0.0},
    // A status-only sample (the meter lost) breaks the lines on both sides.
    {"theMeterLostBreaksTheLinesAroundIt",
     {{0, 1.5f}, {1000, 0.0f}, {2000, 2.5f}, {3000, 2.5f}, {4000, 1.5f}},
     2000,
     4,
     {2.5f, 2.5f, 2.5f, 2.5f, 2.5f},
     {1.5f, 1.5f, 1.5f, 2.5f, 2.5f},
     2.0f,
     1.0},
    // Evenly spaced, but the range's last reading stands for no time inside it.
    {"theLastReadingHasNoTime",
     {{0, 1.0f}, {1000, 2.0f}, {2000, 3.0f}, {3000, 4.0f}, {4000, 5.0f}},
     4000,
     5,
     {1.0f, 1.0f, 2.0f, 4.0f, 4.0f},
     {1.0f, 1.0f, 3.0f, 5.0f, 5.0f},
     3.0f,
     0.5},
    // Only isolated readings: counted, but no time to weigh them by.
    {"isolatedReadingsHaveCountsButNoTime",
     {{0, 1.2f}, {20000, 1.4f}, {40000, 1.3f}},
     0,
     3,
     {NAN, NAN, NAN, NAN, NAN},
     {1.2f, 1.2f, 1.3f, 1.4f, 1.4f},
     1.0f,
     std::numeric_limits<double>::quiet_NaN()},
};

class Weighting : public ::testing::TestWithParam<WeightCase> {};

TEST_P(Weighting, timeAndCountWeightsGiveTheirOwnPercentiles) {
    const WeightCase& c = GetParam();
    const Loaded loaded(c.rows);
    // Both paths must report Exact() for these short recordings and give the same figures.
    for (const auto path : {RangeDistribution::Path::Auto, RangeDistribution::Path::Exact}) {
        const RangeDistribution d(loaded.summary, Quantity::Vswr, loaded.series.MinTime(),
                                  loaded.series.MaxTime(), path);
        EXPECT_TRUE(d.Exact());
        EXPECT_EQ(d.TotalMs(), c.totalMs);
        EXPECT_EQ(d.Count(), c.count);
        for (std::size_t i = 0; i < RangeDistribution::kPercents.size(); ++i) {
            const double p = RangeDistribution::kPercents[i];
            // With no weighted time, as in the isolated readings case, time percentiles and the
            // fraction are NaN while count percentiles remain.
            if (std::isnan(c.byTime[i])) {
                EXPECT_TRUE(std::isnan(d.TimePercentile(p))) << "p" << p;
            } else {
                EXPECT_EQ(d.TimePercentile(p), static_cast<double>(c.byTime[i])) << "p" << p;
            }
            EXPECT_EQ(d.CountPercentile(p), static_cast<double>(c.byCount[i])) << "p" << p;
        }
        const double fraction = d.FractionOfTimeAtOrAbove(static_cast<double>(c.level));
        if (std::isnan(c.fractionAtOrAbove)) {
            EXPECT_TRUE(std::isnan(fraction));
        } else {
            EXPECT_DOUBLE_EQ(fraction, c.fractionAtOrAbove);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Weighting, ::testing::ValuesIn(kWeightCases), CaseName());

TEST(Distribution, aRangeHoldsOnlyTheLinesInsideIt) {
    // 1.0 for 10 s then 2.0 for 10 s, a reading a second; the range ends on the first 2.0, so
    // that one has no time in it.
    std::vector<Row> rows;
    for (int i = 0; i <= 20; ++i) {
        rows.push_back({i * 1000, i < 10 ? 1.0f : 2.0f});
    }
    const Loaded loaded(rows);
    // The range holds readings 5 to 10: six counted. Only 5 to 9 have time, 1000 ms each of 1.0.
    // So the time p99 is 1.0, while the count p99 and the maximum reach the 2.0 at 10 s.
    const RangeDistribution d(loaded.summary, Quantity::Vswr, kBase + 5000, kBase + 10000);
    EXPECT_EQ(d.Count(), 6u);
    EXPECT_EQ(d.TotalMs(), 5000);
    EXPECT_EQ(d.TimePercentile(99), 1.0);
    EXPECT_EQ(d.CountPercentile(99), 2.0);
    EXPECT_EQ(d.Min(), 1.0);
    EXPECT_EQ(d.Max(), 2.0);
}

TEST(Distribution, histogramBarsSpanMinimumToMaximumAndHoldEveryValue) {
    std::vector<Row> rows;
    for (int i = 0; i < 100; ++i) {
        // Values 1.0 to 1.9 in steps of 0.1, each ten times, one per second.
        rows.push_back({i * 1000, 1.0f + static_cast<float>(i % 10) * 0.1f});
    }
    const Loaded loaded(rows);
    const RangeDistribution d(loaded.summary, Quantity::Vswr, loaded.series.MinTime(),
                              loaded.series.MaxTime());
    // Four bars over 1.0 to 1.9 are 0.225 wide, with edges at 1.225, 1.45 and 1.675. The 99000 ms
    // is 100 readings 1 s apart, the last one with no time.
    const std::vector<RangeDistribution::Bin> bars = d.Histogram(4);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars.front().low, d.Min());
    EXPECT_EQ(bars.back().high, d.Max());
    std::uint64_t count = 0;
    qint64 ms = 0;
    for (std::size_t j = 0; j < bars.size(); ++j) {
        count += bars[j].count;
        ms += bars[j].ms;
        if (j > 0) {
            EXPECT_EQ(bars[j].low, bars[j - 1].high);
        }
    }
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(ms, 99000);
    // 1.0 .. 1.9 in bars 0.225 wide: 1.0, 1.1, 1.2 | 1.3, 1.4 | 1.5, 1.6 | 1.7, 1.8, 1.9 ten times.
    EXPECT_EQ(bars[0].count, 30u);
    EXPECT_EQ(bars[1].count, 20u);
    EXPECT_EQ(bars[2].count, 20u);
    EXPECT_EQ(bars[3].count, 30u);
    // Asking for zero bars gives none.
    EXPECT_TRUE(d.Histogram(0).empty());
}

TEST(Distribution, noValuesGiveNothingToCount) {
    // Only lost-meter samples, so there is no value to count, rank or bin.
    const Loaded loaded({{0, 0.0f}, {1000, 0.0f}});
    const RangeDistribution d(loaded.summary, Quantity::Vswr, kBase, kBase + 1000);
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_TRUE(std::isnan(d.CountPercentile(50)));
    EXPECT_TRUE(std::isnan(d.TimePercentile(50)));
    EXPECT_TRUE(d.Histogram(10).empty());
    EXPECT_TRUE(d.Bins().empty());
}

// Long recordings: readings every 500 ms in a slow wave with noise, the meter lost now and
// then, a stretch of gaps and a clock set back, so every stretch of the summary is different.
std::vector<Row> LongRecording(std::size_t count) {
    std::vector<Row> rows;
    // A fixed seed and a 64-bit linear congruential step give the same long recording every run.
    std::uint64_t state = 7;
    qint64 t = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 24 bits of the state, divided by 2^24, give noise in [0, 1).
        const double noise = static_cast<double>(state >> 40) / static_cast<double>(1 << 24);
        const double wave = 0.3 * std::sin(static_cast<double>(i) * 1e-4);
        float v = static_cast<float>(1.5 + wave + 0.2 * noise);
        // The first 40 of every 9973 samples are status-only: 20 s of a lost meter at 500 ms
        // steps.
        if (i % 9973 < 40) {
            v = 0.0f;  // the meter lost
        }
        rows.push_back({t, v});
        // After each 50000th sample the next comes 60 s later, well past kGapMs, so the series has
        // gaps.
        t += (i % 50000 == 49999) ? 60000 : 500;
        // Two thirds in, time goes back an hour, so later readings repeat times already covered.
        if (i == count * 2 / 3) {
            t -= 3600000;  // the clock set back an hour
        }
    }
    return rows;
}

struct SpanCase {
    const char* name;
    qint64 fromMs;  // from kBase; -1: the recording's start
    qint64 toMs;    // -1: its end
};

// One range starts a ValueBins::kSpan number of 500 ms steps from kBase. Another spans the hour
// where the clock went back.
const SpanCase kSpanCases[] = {
    {"wholeRecording", -1, -1},
    {"betweenTwoMarkersInsideStretches", 20'000'000, 120'000'000},
    {"fromAStretchEdge", static_cast<qint64>(ValueBins::kSpan) * 500, 150'000'000},
    {"acrossTheClockSetBack", 90'000'000, 200'000'000},
};

class FromTheSummary : public ::testing::TestWithParam<SpanCase> {
protected:
    // The 420000-row recording is built once and shared by every case of the suite.
    static void SetUpTestSuite() { s_loaded = new Loaded(LongRecording(420'000)); }
    static void TearDownTestSuite() {
        delete s_loaded;
        s_loaded = nullptr;
    }
    static Loaded* s_loaded;
};

Loaded* FromTheSummary::s_loaded = nullptr;

TEST_P(FromTheSummary, binsMatchTheExactPathAndPercentilesFallInTheirBin) {
    const SpanCase& c = GetParam();
    const RecordingSeries& series = s_loaded->series;
    const qint64 from = c.fromMs < 0 ? series.MinTime() : kBase + c.fromMs;
    const qint64 to = c.toMs < 0 ? series.MaxTime() : kBase + c.toMs;
    const RangeDistribution quick(s_loaded->summary, Quantity::Vswr, from, to);
    const RangeDistribution exact(s_loaded->summary, Quantity::Vswr, from, to,
                                  RangeDistribution::Path::Exact);
    // Over this long recording the default path reads from the summary's histograms and is not
    // exact; the forced Exact path reads value by value.
    ASSERT_FALSE(quick.Exact());
    ASSERT_TRUE(exact.Exact());
    const RangeStats stats = s_loaded->summary.Statistics(from, to);
    // Every reading's VSWR is a value: the weighted time is the time with readings.
    EXPECT_EQ(exact.TotalMs(), stats.coveredMs);
    EXPECT_EQ(exact.Count(), stats.Of(Quantity::Vswr).count);
    EXPECT_EQ(quick.TotalMs(), exact.TotalMs());
    EXPECT_EQ(quick.Count(), exact.Count());
    ASSERT_EQ(quick.Bins().size(), exact.Bins().size());
    // The quick bins must equal the exact ones bin by bin, in low edge, count and time.
    for (std::size_t i = 0; i < quick.Bins().size(); ++i) {
        EXPECT_EQ(quick.Bins()[i].low, exact.Bins()[i].low);
        EXPECT_EQ(quick.Bins()[i].count, exact.Bins()[i].count) << i;
        EXPECT_EQ(quick.Bins()[i].ms, exact.Bins()[i].ms) << i;
    }
    for (const double p : RangeDistribution::kPercents) {
        for (const auto& [q, e] : {std::pair{quick.TimePercentile(p), exact.TimePercentile(p)},
                                   std::pair{quick.CountPercentile(p), exact.CountPercentile(p)}}) {
            // A summary percentile may differ from the exact one by at most half the width of the
            // bin holding the exact value, and by at most 0.4 % of it.
            const std::uint32_t bin = ValueBins::BinOf(static_cast<float>(e));
            const double halfBin = (ValueBins::High(bin) - ValueBins::Low(bin)) / 2;
            EXPECT_NEAR(q, e, halfBin) << "p" << p;
            EXPECT_LE(std::abs(q - e), 0.004 * e) << "p" << p;
        }
    }
    // At a bin edge the summary's fraction of time is exact.
    const double edge = quick.Bins()[quick.Bins().size() / 2].low;
    EXPECT_DOUBLE_EQ(quick.FractionOfTimeAtOrAbove(edge), exact.FractionOfTimeAtOrAbove(edge));
}

INSTANTIATE_TEST_SUITE_P(Ranges, FromTheSummary, ::testing::ValuesIn(kSpanCases), CaseName());

TEST(ValueBinsEdges, holdTheirValuesInOrderAtAFixedRelativeWidth) {
    // The values run from negative to positive through both zeros, tiny and huge, in ascending
    // order.
    const float values[] = {-1234.5f, -1.0f, -0.001f, -0.0f, 0.0f,  1e-30f, 0.001f,
                            1.0f,     1.5f,  1.99f,   2.0f,  57.3f, 1e30f};
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const float v = values[i];
        const std::uint32_t bin = ValueBins::BinOf(v);
        const double low = ValueBins::Low(bin);
        const double high = ValueBins::High(bin);
        EXPECT_LE(low, static_cast<double>(v)) << v;
        EXPECT_LT(static_cast<double>(v), high) << v;
        if (v != 0.0f) {
            // Each bin is at most 1/64 of the value wide; for 57.3 that is about 0.895.
            EXPECT_LE(high - low, std::abs(static_cast<double>(v)) / 64.0) << v;
        }
        if (i > 0) {
            // Bins never decrease as the values rise, so bin order follows value order.
            EXPECT_GE(bin, previous) << v;
        }
        previous = bin;
    }
    // −0 and +0 fall in one bin, and 1.0 and 1.01 already fall in different bins.
    EXPECT_EQ(ValueBins::BinOf(-0.0f), ValueBins::BinOf(0.0f));
    EXPECT_LT(ValueBins::BinOf(1.0f), ValueBins::BinOf(1.01f));
}

}  // namespace
