// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The summary's columns and statistics against a plain walk over the same readings.
#include "support/CaseName.h"

#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// NaN and infinity serve both as injected bad readings and as the starting extremes of the min/max
// folds below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// 2008-03-05 23:00:00 UTC: the readings run across midnight into a new date.
constexpr qint64 kBase = 1204758000000;
// The same span goes to RecordingSeries and to Plain. A step longer than this breaks the line, a
// step of exactly 10000 ms does not, as exactlyTheSpanApart checks.
constexpr qint64 kGapMs = 10000;

struct Row {
    qint64 offsetMs;  // from kBase; -1 gives a date that does not exist
    bool reading = true;
    double value = 1.5;  // VSWR; the other quantities follow from it
};

// A negative offset gives date 0 and leaves timeMs at its default. Otherwise the date is built as
// year*10000+month*100+day from UTC. Only readings get quantities, all derived from one value so
// each quantity can be predicted from VSWR.
MeasurementSample SampleOf(const Row& row) {
    MeasurementSample s;
    if (row.offsetMs < 0) {
        s.date = 0;
    } else {
        const qint64 ms = kBase + row.offsetMs;
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        s.date = t.date().year() * 10000 + t.date().month() * 100 + t.date().day();
        s.timeMs = t.time().msecsSinceStartOfDay();
    }
    s.status = row.reading ? 579 : -1;
    s.valid = row.reading ? 1 : 0;
    if (row.reading) {
        // Each value is rounded to float as the sample stores it. Plain rounds the same way, so
        // expected and actual see identical numbers.
        const auto v = static_cast<float>(row.value);
        s.vswr = v;
        s.cfwdW = v * 10.0f;
        s.crflW = v * 0.5f;
        s.fwdDbm = v + 40.0f;
        s.rflDbm = v + 20.0f;
        s.returnLoss = -v;
        s.matchPct = 100.0f - v;
    }
    return s;
}

struct SummaryCase {
    const char* name;
    std::function<std::vector<Row>()> rows;
};

// VSWR follows a slow sine around 1.5 plus a small sawtooth repeating every 7 samples. Values stay
// within about 1.1 to 1.906, so the level 1.6 is crossed many times.
std::vector<Row> Steady(int count, qint64 stepMs) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({i * stepMs, true, 1.5 + 0.4 * std::sin(i * 0.037) + 0.001 * (i % 7)});
    }
    return rows;
}

const SummaryCase kCases[] = {
    {"steady", [] { return Steady(3000, 500); }},
    {"statusOnlyStretchesAndAJump",
     [] {
         std::vector<Row> rows = Steady(3000, 500);
         // Samples 700 to 759 are status-only: a run of consecutive broken lines that must count
         // as a single gap.
         for (int i = 700; i < 760; ++i) {
             rows[static_cast<std::size_t>(i)].reading = false;
         }
         rows[1536].reading = false;  // the first sample of a block
         // Every sample from 2048 on moves 600 s later, so the line from 2047 to 2048 exceeds
         // kGapMs.
         for (std::size_t i = 2048; i < rows.size(); ++i) {
             rows[i].offsetMs += 600000;  // the meter was off for ten minutes
         }
         return rows;
     }},
    {"nanAndInfinityAmongValues",
     [] {
         std::vector<Row> rows = Steady(2000, 500);
         // From sample 3, every 97th sample is set: odd indexes get infinity, even ones NaN. These
         // still count as readings but never as values.
         for (std::size_t i = 3; i < rows.size(); i += 97) {
             rows[i].value = i % 2 == 0 ? kNaN : kInf;
         }
         return rows;
     }},
    {"singleReading",
     [] {
         // A lone reading has no lines, so covered time, time above and gaps must all be zero.
         return std::vector<Row>{{1000, true, 1.7}};
     }},
    {"allEqual",
     [] {
         std::vector<Row> rows = Steady(1000, 500);
         for (Row& row : rows) {
             row.value = 1.3;
         }
         return rows;
     }},
    {"timeRunsBackwards",
     [] {
         std::vector<Row> rows = Steady(2500, 500);
         // Sample 1200 lands at 200000 ms, before sample 1199 at 599500 ms. That line is broken,
         // and ranges later on see the same times twice.
         for (std::size_t i = 1200; i < rows.size(); ++i) {
             rows[i].offsetMs -= 400000;  // the clock set back
         }
         return rows;
     }},
    {"readingsWithoutARealDate",
     [] {
         std::vector<Row> rows = Steady(1500, 500);
         // These samples get date 0. Plain lends them the time of the previous real sample, or of
         // the first real one for sample 0, and never treats them as readings.
         rows[0].offsetMs = -1;
         rows[800].offsetMs = -1;
         rows[801].offsetMs = -1;
         return rows;
     }},
    {"onlyStatusOnly",
     [] {
         // With no readings at all, the value count is zero and mean and min stay NaN.
         std::vector<Row> rows = Steady(300, 500);
         for (Row& row : rows) {
             row.reading = false;
         }
         return rows;
     }},
};

// What the statistics must come to, walked sample by sample.
struct Plain {
    std::vector<qint64> times;  // kBase-relative, borrowed for samples without a date
    std::vector<Row> rows;

    // The first loop finds the first real offset so that a leading dateless sample borrows it.
    // Offsets -1, 0, 500, for example, give kBase+0, kBase+0, kBase+500.
    explicit Plain(std::vector<Row> r) : rows(std::move(r)) {
        qint64 last = -1;
        for (const Row& row : rows) {
            if (row.offsetMs >= 0) {
                last = row.offsetMs;
                break;
            }
        }
        for (const Row& row : rows) {
            if (row.offsetMs >= 0) {
                last = row.offsetMs;
            }
            times.push_back(kBase + last);
        }
    }
    bool Reading(std::size_t i) const { return rows[i].reading && rows[i].offsetMs >= 0; }
    // A value exists only for a real reading whose float-rounded value is finite. Everything else
    // is NaN, so it is skipped by the isfinite checks.
    double Value(std::size_t i) const {
        return Reading(i) && std::isfinite(static_cast<double>(static_cast<float>(rows[i].value)))
                   ? static_cast<double>(static_cast<float>(rows[i].value))
                   : kNaN;
    }
    // Both ends of the range are inclusive.
    bool In(std::size_t i, qint64 from, qint64 to) const {
        return times[i] >= from && times[i] <= to;
    }
    // A line inside the range: both ends in it and no step back between them.
    bool LineIn(std::size_t i, qint64 from, qint64 to) const {
        return In(i, from, to) && In(i + 1, from, to) && times[i + 1] >= times[i];
    }
    // The line from i to i+1 is broken if either end is not a reading, time steps back, or the
    // step exceeds kGapMs. Steps of 0 and 10001 ms, for example, give unbroken and broken.
    bool Broken(std::size_t i) const {
        const qint64 dt = times[i + 1] - times[i];
        return !Reading(i) || !Reading(i + 1) || dt < 0 || dt > kGapMs;
    }

    // Sums the durations of unbroken lines inside the range whose starting value lies strictly
    // beyond the level. The value at a line's start counts for the whole line.
    qint64 Beyond(qint64 from, qint64 to, const TimedLevel& timed) const {
        qint64 ms = 0;
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            // Forward power is ten times the VSWR in these readings.
            const double v = timed.quantity == Quantity::FwdW
                                 ? static_cast<double>(static_cast<float>(Value(i)) * 10.0f)
                                 : Value(i);
            if (LineIn(i, from, to) && !Broken(i) && std::isfinite(v) &&
                (timed.below ? v < timed.level : v > timed.level)) {
                ms += times[i + 1] - times[i];
            }
        }
        return ms;
    }

    // Samples, readings and finite values are counted per sample in the range; covered, above and
    // gap times per line. Only the VSWR statistics and one level are filled.
    RangeStats Stats(qint64 from, qint64 to, double level) const {
        RangeStats s;
        s.msAbove.assign(1, 0);
        std::vector<double> values;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!In(i, from, to)) {
                continue;
            }
            ++s.samples;
            s.readings += Reading(i) ? 1u : 0u;
            if (std::isfinite(Value(i))) {
                values.push_back(Value(i));
            }
        }
        // A run of adjacent broken lines counts as one gap. A line outside the range or an
        // unbroken line ends the run.
        bool previousCountedBroken = false;
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            if (!LineIn(i, from, to)) {
                previousCountedBroken = false;
                continue;
            }
            const qint64 dt = times[i + 1] - times[i];
            if (Broken(i)) {
                // A backward step adds no gap time but still counts toward the gap count.
                s.gapMs += std::max<qint64>(dt, 0);
                s.gaps += previousCountedBroken ? 0 : 1;
                previousCountedBroken = true;
            } else {
                s.coveredMs += dt;
                // A NaN value is never above the level, so such a line adds covered time but no
                // time above.
                if (Value(i) > level) {
                    s.msAbove[0] += dt;
                }
                previousCountedBroken = false;
            }
        }
        QuantityStats& q = s.quantities[quantity::Index(Quantity::Vswr)];
        q.count = values.size();
        if (!values.empty()) {
            q.min = *std::min_element(values.begin(), values.end());
            q.max = *std::max_element(values.begin(), values.end());
            double sum = 0;
            for (const double v : values) {
                sum += v;
            }
            q.mean = sum / static_cast<double>(values.size());
            double squares = 0;
            for (const double v : values) {
                squares += (v - q.mean) * (v - q.mean);
            }
            // Population deviation, dividing by n, computed in two passes around the mean.
            q.stdDev = std::sqrt(squares / static_cast<double>(values.size()));
        }
        return s;
    }
};

class Summary : public ::testing::TestWithParam<SummaryCase> {
protected:
    // The summary is built with one timed level, VSWR above 1.6, which is what msAbove[0] is
    // compared against.
    void SetUp() override {
        rows = GetParam().rows();
        for (const Row& row : rows) {
            samples.push_back(SampleOf(row));
        }
        series =
            std::make_unique<RecordingSeries>(samples, RecordingClock(QTimeZone::utc()), kGapMs);
        summary = std::make_unique<RecordingSummary>(
            *series, std::vector<TimedLevel>{{Quantity::Vswr, kLevel, false}});
    }

    static constexpr double kLevel = 1.6;
    std::vector<Row> rows;
    SampleList samples;
    std::unique_ptr<RecordingSeries> series;
    std::unique_ptr<RecordingSummary> summary;
};

// A NaN expectation demands NaN. Otherwise the tolerance is 1e-9 relative, but never tighter than
// 1e-9 absolute.
void ExpectNear(double expected, double actual, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
    } else {
        EXPECT_NEAR(expected, actual, 1e-9 * std::max(1.0, std::abs(expected))) << what;
    }
}

TEST_P(Summary, statisticsOfAnyRangeMatchAPlainWalk) {
    const Plain plain(rows);
    // The maximum rather than the last element, since in timeRunsBackwards the final sample is not
    // the latest time.
    const qint64 last =
        plain.times.empty() ? kBase : *std::max_element(plain.times.begin(), plain.times.end());
    // Whole, block-unaligned pieces, one instant, and nothing at all.
    const std::vector<std::pair<qint64, qint64>> ranges{
        {kBase - 5000, last + 5000},
        {kBase + 12345, kBase + 987654},
        {kBase + 31999, kBase + 32000},
        {kBase + 1000, kBase + 1000},
        {kBase + 400000, last},
        {kBase - 9000, kBase - 1000},
        {kBase + 250, kBase + 250 + 64 * 500 * 3 + 1},
        // Ending just after a block edge where a gap starts.
        {kBase + 100000, kBase + 770000},
        {kBase + 5000, kBase + 1625000}};
    for (const auto& [from, to] : ranges) {
        SCOPED_TRACE(testing::Message() << "range " << from - kBase << " .. " << to - kBase);
        const RangeStats expected = plain.Stats(from, to, kLevel);
        const RangeStats actual = summary->Statistics(from, to);
        EXPECT_EQ(expected.samples, actual.samples);
        EXPECT_EQ(expected.readings, actual.readings);
        const QuantityStats& e = expected.Of(Quantity::Vswr);
        const QuantityStats& a = actual.Of(Quantity::Vswr);
        EXPECT_EQ(e.count, a.count);
        ExpectNear(e.min, a.min, "min");
        ExpectNear(e.max, a.max, "max");
        ExpectNear(e.mean, a.mean, "mean");
        // The deviation uses its own looser absolute tolerance, and is skipped where the expected
        // value is NaN.
        if (!std::isnan(e.stdDev)) {
            EXPECT_NEAR(e.stdDev, a.stdDev, 1e-6) << "std";
        }
        EXPECT_EQ(expected.msAbove[0], actual.msAbove[0]);
        EXPECT_EQ(expected.coveredMs, actual.coveredMs);
        EXPECT_EQ(expected.gaps, actual.gaps);
        EXPECT_EQ(expected.gapMs, actual.gapMs);
        // Levels not known when the summary was built: from the blocks the value does not cross.
        const std::vector<TimedLevel> levels{
            {Quantity::Vswr, 1.2, false}, {Quantity::Vswr, kLevel, false},
            {Quantity::Vswr, 1.45, true}, {Quantity::Vswr, 5.0, false},
            {Quantity::Vswr, 0.5, false}, {Quantity::FwdW, 14.0, true}};
        // One total per level, in order. The set includes levels below and above every value, the
        // level the summary was built with, a below-level, and a FwdW level Plain derives as ten
        // times VSWR.
        const std::vector<qint64> beyond = summary->TimeBeyond(from, to, levels);
        ASSERT_EQ(beyond.size(), levels.size());
        for (std::size_t l = 0; l < levels.size(); ++l) {
            EXPECT_EQ(beyond[l], plain.Beyond(from, to, levels[l])) << "level " << l;
        }
        // Every quantity of the meter counts the same readings.
        for (const Quantity q : quantity::kMeter) {
            EXPECT_EQ(e.count, actual.Of(q).count) << quantity::Key(q);
        }
    }
}

// Judged on the rows, not on the result: where every reading holds one value, the statistics
// must find it and no spread (the summing of differences must not make one up).
TEST_P(Summary, allEqualValuesHaveNoSpread) {
    // Holds the one value if all readings share it. Of these cases only allEqual and singleReading
    // get past the early returns.
    std::optional<double> only;
    for (const Row& row : rows) {
        if (!row.reading || row.offsetMs < 0 || !std::isfinite(row.value)) {
            continue;
        }
        if (only && *only != row.value) {
            return;  // the values differ: nothing to say here
        }
        only = row.value;
    }
    if (!only) {
        return;
    }
    // This range covers every sample of every case.
    const RangeStats stats = summary->Statistics(kBase - 1, kBase + 1000000000);
    const QuantityStats& vswr = stats.Of(Quantity::Vswr);
    ASSERT_GT(vswr.count, 0U);
    // Compared with the float-rounded value, because samples store floats.
    EXPECT_EQ(vswr.min, static_cast<double>(static_cast<float>(*only)));
    EXPECT_EQ(vswr.min, vswr.max);
    EXPECT_EQ(vswr.stdDev, 0.0);
    EXPECT_EQ(vswr.mean, vswr.min);
}

// Columns: a block narrower than a column may land one column off, never further, and no value
// is made up or lost.
TEST_P(Summary, columnsHoldEveryValueWithinOneColumn) {
    const Plain plain(rows);
    if (plain.times.empty()) {
        return;
    }
    const qint64 from = *std::min_element(plain.times.begin(), plain.times.end());
    const qint64 to = *std::max_element(plain.times.begin(), plain.times.end());
    for (const int count : {1, 7, 100, 640}) {
        SCOPED_TRACE(testing::Message() << count << " columns");
        const std::vector<SummaryColumn> columns =
            summary->Columns(Quantity::Vswr, from, to, count);
        ASSERT_EQ(columns.size(), static_cast<std::size_t>(count));
        // Times are mapped to columns by flooring against this width and clamping, so t == to
        // falls in the last column. A zero width, as with one reading, puts everything in column
        // 0.
        const double width = static_cast<double>(to - from) / count;
        auto columnOf = [&](qint64 t) {
            return width <= 0
                       ? 0
                       : std::clamp(
                             static_cast<int>(std::floor(static_cast<double>(t - from) / width)), 0,
                             count - 1);
        };
        std::vector<double> low(static_cast<std::size_t>(count), kInf);
        std::vector<double> high(static_cast<std::size_t>(count), -kInf);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const double v = plain.Value(i);
            if (!std::isfinite(v)) {
                continue;
            }
            const int c = columnOf(plain.times[i]);
            bool held = false;
            // Each reading must lie within the bounds of its own column or a neighbour. low and
            // high widen over all three, giving each column the widest range of values that may
            // land in it.
            for (int n = std::max(0, c - 1); n <= std::min(count - 1, c + 1); ++n) {
                const auto& column = columns[static_cast<std::size_t>(n)];
                held = held || (column.HasValue() && static_cast<double>(column.min) <= v &&
                                v <= static_cast<double>(column.max));
                low[static_cast<std::size_t>(n)] = std::min(low[static_cast<std::size_t>(n)], v);
                high[static_cast<std::size_t>(n)] = std::max(high[static_cast<std::size_t>(n)], v);
            }
            EXPECT_TRUE(held) << "reading " << i;
        }
        // A column's bounds must fall within the values that could reach it, so no value is
        // invented.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].HasValue()) {
                EXPECT_GE(static_cast<double>(columns[c].min), low[c]) << "column " << c;
                EXPECT_LE(static_cast<double>(columns[c].max), high[c]) << "column " << c;
            }
        }
    }
}

// Columns finer than the readings are exact, and a gap breaks the line where it is.
TEST_P(Summary, fineColumnsAreExactAndMarkGaps) {
    const Plain plain(rows);
    const qint64 from = kBase;
    const qint64 to = kBase + 200000;
    // At 50 ms per column, readings land in every tenth column; the reading at 1500 ms, for
    // example, lands in column 30.
    const int count = 4000;  // 50 ms a column, readings 500 ms apart
    const std::vector<SummaryColumn> columns = summary->Columns(Quantity::Vswr, from, to, count);
    std::vector<double> low(count, kInf);
    std::vector<double> high(count, -kInf);
    std::vector<bool> gap(count, false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!plain.In(i, from, to)) {
            continue;
        }
        const auto c = static_cast<std::size_t>(
            std::min<qint64>(count - 1, (plain.times[i] - from) * count / (to - from)));
        // A column is marked as a gap where its sample is status-only, is the very first, or is
        // reached by a broken line.
        if (!plain.Reading(i) || i == 0 || plain.Broken(i - 1)) {
            gap[c] = true;
        }
        if (std::isfinite(plain.Value(i))) {
            low[c] = std::min(low[c], plain.Value(i));
            high[c] = std::max(high[c], plain.Value(i));
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // A column has a value exactly where at least one finite reading landed in it.
        ASSERT_EQ(columns[c].HasValue(), low[c] <= high[c]) << "column " << c;
        if (columns[c].HasValue()) {
            EXPECT_EQ(static_cast<double>(columns[c].min), low[c]) << "column " << c;
            EXPECT_EQ(static_cast<double>(columns[c].max), high[c]) << "column " << c;
        }
        EXPECT_EQ(columns[c].gap, gap[c]) << "column " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, Summary, ::testing::ValuesIn(kCases), CaseName());

// The series and the summary break the line exactly where the gap rule does, on real samples.
struct LineCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<bool> broken;  // per line, from each sample to the next
    // The covered time expected over the whole series.
    qint64 coveredMs;
};

class LinesBetweenSamples : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinesBetweenSamples, breakWhereTheGapRuleSays) {
    const LineCase& c = GetParam();
    SampleList samples;
    for (const Row& row : c.rows) {
        samples.push_back(SampleOf(row));
    }
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()), kGapMs);
    // One line per pair of adjacent samples.
    ASSERT_EQ(c.broken.size() + 1, series.Size());
    for (std::size_t i = 0; i < c.broken.size(); ++i) {
        EXPECT_EQ(series.LinkBroken(i), c.broken[i]) << "line " << i;
    }
    const RecordingSummary summary(series);
    // MinTime to MaxTime spans every sample, so this is the total covered time of the series.
    EXPECT_EQ(summary.Statistics(series.MinTime(), series.MaxTime()).coveredMs, c.coveredMs);
}

// In timeRunsBack, 5000 to 4000 ms is broken and 4000 to 4500 ms counts 500 ms. acrossMidnight
// needs date and time combined to give 2000 ms.
const LineCase kLineCases[] = {
    {"exactlyTheSpanApart", {{0}, {kGapMs}}, {false}, kGapMs},
    {"oneMsBeyondTheSpan", {{0}, {kGapMs + 1}}, {true}, 0},
    {"statusLineBetween", {{0}, {1000, false}, {2000}}, {true, true}, 0},
    // kBase is 23:00, so the second reading is on the next date.
    {"acrossMidnight", {{3599000}, {3601000}}, {false}, 2000},
    {"timeRunsBack", {{5000}, {4000}, {4500}}, {true, false}, 500},
    {"readingWithoutARealTime", {{0}, {-1}, {1000}}, {true, true}, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, LinesBetweenSamples, ::testing::ValuesIn(kLineCases), CaseName());

// An empty series still returns the requested number of columns, all without value or gap. Its
// statistics are zero counts and a NaN mean.
TEST(SummaryEdges, noSamplesGiveEmptyColumnsAndZeroStatistics) {
    const SampleList samples;
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const RecordingSummary summary(series);
    const auto columns = summary.Columns(Quantity::Vswr, 0, 1000, 10);
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_TRUE(std::none_of(columns.begin(), columns.end(),
                             [](const SummaryColumn& c) { return c.HasValue() || c.gap; }));
    const RangeStats stats = summary.Statistics(0, 1000);
    EXPECT_EQ(stats.samples, 0u);
    EXPECT_TRUE(std::isnan(stats.Of(Quantity::Vswr).mean));
}

}  // namespace
