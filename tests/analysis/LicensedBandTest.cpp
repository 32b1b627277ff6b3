// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The licensed band: its validation, and time and excursions against the band over ranges of
// readings with gaps, a lost meter and the edges themselves.
#include "support/CaseName.h"

#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "link/MeterCodes.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLost = -1;  // marks a sample of a lost meter
// 2008-03-05 23:59:55 UTC: five seconds in, every recording below crosses midnight.
constexpr qint64 kBase = 1204761595000;
// Offset 5000 from kBase, the day change that the midnight test checks an excursion spans.
constexpr qint64 kMidnight = kBase + 5000;

// One sample of a test recording: its time as an offset from kBase and its forward power in watts.
struct Row {
    qint64 offsetMs;
    double fwdW;  // kLost: no reading; NaN: a reading without a forward value
};

// Builds a sample from a row. The date is packed as year*10000 + month*100 + day, so kBase gives
// 20080305, and the time is milliseconds since midnight UTC. A lost row gets kNoMeter, valid 0 and
// no forward value. Any other row gets kSensor7310 and valid 1.
MeasurementSample SampleOf(const Row& row) {
    MeasurementSample s;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(kBase + row.offsetMs, QTimeZone::utc());
    s.date = t.date().year() * 10000 + t.date().month() * 100 + t.date().day();
    s.timeMs = t.time().msecsSinceStartOfDay();
    // An exact comparison, so a row cannot carry a real reading of −1 W. NaN never equals kLost,
    // so a NaN row stays a reading without a forward value.
    const bool lost = row.fwdW == kLost;
    s.status = lost ? meter::kNoMeter : meter::kSensor7310;
    s.valid = lost ? 0 : 1;
    if (!lost) {
        // Both forward fields hold the float, so extremes read back float-rounded;
        // justOutsideTheEdges expects 89.99F and 105.01F for that reason.
        s.cfwdW = static_cast<float>(row.fwdW);
        s.fwdW = s.cfwdW;
    }
    return s;
}

SampleList SamplesOf(const std::vector<Row>& rows) {
    SampleList samples;
    for (const Row& row : rows) {
        samples.push_back(SampleOf(row));
    }
    return samples;
}

// Makes a band that must be accepted; the defaults are 90 % and 105 %. EXPECT_TRUE lets the test
// go on, so a refusal also ends in std::get throwing std::bad_variant_access.
LicensedBand BandOf(double licensedW, double lowPct = 90, double highPct = 105) {
    auto made = LicensedBand::Make(licensedW, lowPct, highPct);
    EXPECT_TRUE(std::holds_alternative<LicensedBand>(made));
    return std::get<LicensedBand>(made);
}

// Expected excursions are written with offsets from kBase; only the direction, start, end and
// extreme are set here, and the edge flags are added afterwards.
BandExcursion Below(qint64 start, qint64 end, double extreme) {
    return {false, kBase + start, kBase + end, extreme};
}

BandExcursion Above(qint64 start, qint64 end, double extreme) {
    return {true, kBase + start, kBase + end, extreme};
}

BandExcursion AtGap(BandExcursion e) {
    e.endsAtGap = true;
    return e;
}

}  // namespace

// Prints times as offsets from kBase, so a failing comparison reads like the rows of the tables.
void PrintTo(const BandExcursion& e, std::ostream* os) {
    *os << (e.above ? "above " : "below ") << e.start - kBase << ".." << e.end - kBase
        << " extreme " << e.extreme << (e.startsBeforeRange ? " from before" : "")
        << (e.endsAtGap ? " at gap" : "") << (e.endsAfterRange ? " to after" : "");
}

namespace {

// One scan over a recording. It holds the band in percent of licensedW, an optional range in
// offsets, the four expected times and the excursions expected in order.
struct ExcursionCase {
    const char* name;
    std::vector<Row> rows;
    double licensedW;
    double lowPct;
    double highPct;
    std::optional<std::pair<qint64, qint64>> range;  // offsets; the whole recording without
    qint64 belowMs;
    qint64 insideMs;
    qint64 aboveMs;
    qint64 unknownMs;
    std::vector<BandExcursion> excursions;
};

// Each step from one sample to the next counts by the earlier sample's value when both ends are
// readings within the gap span, and as unknown otherwise. In excursionBelowAcrossMidnight, 0→3000
// and 6000→7000 are inside (4000 ms), while 3000→6000 holds 80, 70 and 85, below 90 (3000 ms). The
// excursion runs from the first reading outside to the first reading back inside.
std::vector<ExcursionCase> ExcursionCases() {
    // Traces of the gap cases. In the gap case, 2000→20000 is unknown (18000 ms), and the
    // excursion ends at its last reading, 2000, marked at gap. In the lost case, 1000→2000,
    // 2000→3000 and 3000→4000 all touch a lost sample, so they are unknown (3000 ms). That leaves
    // a zero-length excursion at 1000. In the NaN case, 1000→2000 is still below, 2000→3000 is
    // unknown, and the excursion ends at 2000 without the gap mark.
    std::vector<ExcursionCase> cases{
        {"readingsOnBothEdgesAreInside",
         {{0, 100}, {1000, 90}, {2000, 105}, {3000, 100}},
         100,
         90,
         105,
         {},
         0,
         3000,
         0,
         0,
         {}},
        {"readingWrittenAsTheEdgeIsOnIt",
         // 0.7 as a float is a little below 0.7; the edge is taken at the same precision.
         {{0, 0.7}, {1000, 1.05}, {2000, 0.7}, {3000, 1.0}},
         1,
         70,
         105,
         {},
         0,
         3000,
         0,
         0,
         {}},
        {"justOutsideTheEdges",
         {{0, 100}, {1000, 89.99}, {2000, 105.01}, {3000, 100}},
         100,
         90,
         105,
         {},
         1000,
         1000,
         1000,
         0,
         {Below(1000, 2000, static_cast<double>(89.99F)),
          Above(2000, 3000, static_cast<double>(105.01F))}},
        {"excursionBelowAcrossMidnight",
         {{0, 100}, {3000, 80}, {4000, 70}, {5000, 85}, {6000, 100}, {7000, 100}},
         100,
         90,
         105,
         {},
         3000,
         4000,
         0,
         0,
         {Below(3000, 6000, 70)}},
        {"jumpFromAboveToBelowStartsANewExcursion",
         {{0, 100}, {1000, 110}, {2000, 120}, {3000, 50}, {4000, 100}},
         100,
         90,
         105,
         {},
         1000,
         1000,
         2000,
         0,
         {Above(1000, 3000, 120), Below(3000, 4000, 50)}},
        {"excursionAcrossAGapEndsAtTheGap",
         {{0, 100}, {1000, 110}, {2000, 112}, {20000, 111}, {21000, 100}, {22000, 100}},
         100,
         90,
         105,
         {},
         0,
         2000,
         2000,
         18000,
         {AtGap(Above(1000, 2000, 112)), Above(20000, 21000, 111)}},
        {"lostMeterIsUnknownAndEndsTheExcursion",
         {{0, 100}, {1000, 80}, {2000, kLost}, {3000, kLost}, {4000, 80}, {5000, 100}, {6000, 100}},
         100,
         90,
         105,
         {},
         1000,
         2000,
         0,
         3000,
         {AtGap(Below(1000, 1000, 80)), Below(4000, 5000, 80)}},
        {"readingWithoutForwardValueIsUnknown",
         {{0, 100}, {1000, 80}, {2000, kNaN}, {3000, 80}, {4000, 100}},
         100,
         90,
         105,
         {},
         2000,
         1000,
         0,
         1000,
         {Below(1000, 2000, 80), Below(3000, 4000, 80)}},
        {"longestIsTheEarliestOfEquals",
         {{0, 80}, {2000, 100}, {3000, 120}, {5000, 100}},
         100,
         90,
         105,
         {},
         2000,
         1000,
         2000,
         0,
         {Below(0, 2000, 80), Above(3000, 5000, 120)}},
    };
    // Over 2000..5000, 2000→3000 and 3000→4000 are below and 4000→5000 is inside. The excursion's
    // start is clipped to 2000, and the extreme of 80 at 1000, before the range, is left out,
    // giving 75.
    ExcursionCase startsInside{
        "rangeStartingInsideAnExcursion",
        {{0, 100}, {1000, 80}, {2000, 75}, {3000, 85}, {4000, 100}, {5000, 100}},
        100,
        90,
        105,
        std::pair<qint64, qint64>{2000, 5000},
        2000,
        1000,
        0,
        0,
        {Below(2000, 4000, 75)}};
    // The flag is set after building, because Below takes only the direction, times and extreme.
    startsInside.excursions[0].startsBeforeRange = true;
    cases.push_back(startsInside);
    // Over 0..2000, only 1000→2000 is below. The expected extreme is still 75, the reading at 2000
    // on the range's end, and the excursion is marked as going on past the range.
    ExcursionCase endsInside{"rangeEndingInsideAnExcursion",
                             {{0, 100}, {1000, 80}, {2000, 75}, {3000, 85}, {4000, 100}},
                             100,
                             90,
                             105,
                             std::pair<qint64, qint64>{0, 2000},
                             1000,
                             1000,
                             0,
                             0,
                             {Below(1000, 2000, 75)}};
    endsInside.excursions[0].endsAfterRange = true;
    cases.push_back(endsInside);
    return cases;
}

void PrintTo(const ExcursionCase& c, std::ostream* os) {
    *os << c.name;
}

class ExcursionTable : public ::testing::TestWithParam<ExcursionCase> {};

TEST_P(ExcursionTable, timesAndExcursionsAgainstTheBand) {
    const ExcursionCase& c = GetParam();
    const SampleList samples = SamplesOf(c.rows);
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const LicensedBand band = BandOf(c.licensedW, c.lowPct, c.highPct);
    // Without a range, the scan covers the whole series from its first to its last time.
    const qint64 from = c.range ? kBase + c.range->first : series.MinTime();
    const qint64 to = c.range ? kBase + c.range->second : series.MaxTime();

    const BandFigures scan = BandExcursions::Scan(series, band, from, to);
    EXPECT_EQ(scan.belowMs, c.belowMs);
    EXPECT_EQ(scan.insideMs, c.insideMs);
    EXPECT_EQ(scan.aboveMs, c.aboveMs);
    EXPECT_EQ(scan.unknownMs, c.unknownMs);
    EXPECT_EQ(scan.listed, c.excursions);
    EXPECT_EQ(scan.excursions, c.excursions.size());
    // The strict comparison keeps the first of equal durations, so the scan must report the
    // earliest; longestIsTheEarliestOfEquals has two excursions of 2000 ms.
    if (c.excursions.empty()) {
        EXPECT_FALSE(scan.longest.has_value());
    } else {
        const BandExcursion* longest = &c.excursions.front();
        for (const BandExcursion& e : c.excursions) {
            longest = e.DurationMs() > longest->DurationMs() ? &e : longest;
        }
        ASSERT_TRUE(scan.longest.has_value());
        EXPECT_EQ(*scan.longest, *longest);
    }

    // The summary's path gives the same times without listing.
    const RecordingSummary summary(series);
    // The summary path is expected to give the same four times as the scan, without listing
    // excursions.
    const BandFigures times = BandExcursions::Times(summary, band, from, to);
    EXPECT_EQ(times.belowMs, c.belowMs);
    EXPECT_EQ(times.insideMs, c.insideMs);
    EXPECT_EQ(times.aboveMs, c.aboveMs);
    EXPECT_EQ(times.unknownMs, c.unknownMs);
}

INSTANTIATE_TEST_SUITE_P(LicensedBand, ExcursionTable, ::testing::ValuesIn(ExcursionCases()),
                         CaseName());

// The readings at 3000 and 6000 (80 W, before and after midnight) carry different packed dates.
// The excursion still runs as one from 3000 to 8000, 5000 ms.
TEST(LicensedBandExcursions, crossesMidnightAsOneExcursion) {
    const std::vector<Row> rows{{3000, 80}, {6000, 80}, {8000, 100}};
    const SampleList samples = SamplesOf(rows);
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const BandFigures f =
        BandExcursions::Scan(series, BandOf(100), series.MinTime(), series.MaxTime());
    ASSERT_EQ(f.listed.size(), 1u);
    EXPECT_LT(f.listed[0].start, kMidnight);
    EXPECT_GT(f.listed[0].end, kMidnight);
    EXPECT_EQ(f.listed[0].DurationMs(), 5000);
}

// Long recordings with excursions, gaps, a lost meter in every block of the summary and the clock
// set back once: its times agree with the scan over ranges that start and end anywhere, and the
// four times fill the range.
TEST(LicensedBandExcursions, summaryTimesAgreeWithTheScanOverLongRecordings) {
    // Builds 6000 samples, 500 ms apart, whose value swings 100 ± 12 with a 9 W spike on every
    // eleventh sample, so it crosses both edges. The marked steps add gaps, lost meters, NaN
    // values and a clock set back.
    std::vector<Row> rows;
    qint64 t = 0;
    for (int i = 0; i < 6000; ++i) {
        double w = 100 + 12 * std::sin(i * 0.05) + (i % 11 == 0 ? 9 : 0);
        // Reached at i = 500, 1497, 2494, 3491, 4488 and 5485: six extra gaps of 30000 ms.
        if (i % 997 == 500) {
            t += 30000;  // a gap
        }
        // Forty lost samples in each run of 1300 (i % 1300 from 1200 to 1239).
        if (i % 1300 >= 1200 && i % 1300 < 1240) {
            w = kLost;
        }
        if (i % 613 == 7) {
            w = kNaN;
        }
        // After this, times drop by 100000 ms, so later samples repeat times already used.
        if (i == 4500) {
            t -= 100000;  // the clock set back: two runs of time
        }
        // t is advanced after pushing, so at the end t is one step past the last sample.
        rows.push_back({t, w});
        t += 500;
    }
    const SampleList samples = SamplesOf(rows);
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const RecordingSummary summary(series);
    const LicensedBand band = BandOf(100);
    // The ranges are the whole recording, one with both ends moved inwards, one within a single
    // sample step (250..260), a long middle stretch, and an empty range.
    for (const auto& [a, b] : std::vector<std::pair<qint64, qint64>>{
             {0, t}, {12345, t - 777}, {250, 260}, {400000, 1900000}, {1000000, 1000000}}) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
        const BandFigures scan = BandExcursions::Scan(series, band, kBase + a, kBase + b);
        const BandFigures times = BandExcursions::Times(summary, band, kBase + a, kBase + b);
        EXPECT_EQ(times.belowMs, scan.belowMs);
        EXPECT_EQ(times.insideMs, scan.insideMs);
        EXPECT_EQ(times.aboveMs, scan.aboveMs);
        EXPECT_EQ(times.unknownMs, scan.unknownMs);
        // Every millisecond of the range falls in exactly one of the four times, so their sum must
        // match the covered and gap times of the summary's statistics.
        const RangeStats stats = summary.Statistics(kBase + a, kBase + b);
        EXPECT_EQ(scan.belowMs + scan.insideMs + scan.aboveMs + scan.unknownMs,
                  stats.coveredMs + stats.gapMs);
    }
    const BandFigures all = BandExcursions::Scan(series, band, kBase, kBase + t);
    EXPECT_GT(all.excursions, 100u);
    EXPECT_GT(all.belowMs, 0);
    EXPECT_GT(all.aboveMs, 0);
    // A cap on the list leaves the count and the longest as they were.
    const BandFigures capped = BandExcursions::Scan(series, band, kBase, kBase + t, 3);
    EXPECT_EQ(capped.listed.size(), 3u);
    EXPECT_EQ(capped.excursions, all.excursions);
    EXPECT_EQ(capped.longest, all.longest);
    EXPECT_EQ(capped.listed[2], all.listed[2]);
    // A scan for a worker: the same figures unless told to stop, then none.
    std::atomic<bool> stop{false};
    const std::optional<BandFigures> unstopped =
        BandExcursions::Scan(series, band, kBase, kBase + t, 3, stop);
    ASSERT_TRUE(unstopped.has_value());
    EXPECT_EQ(unstopped->excursions, all.excursions);
    EXPECT_EQ(unstopped->belowMs, all.belowMs);
    EXPECT_EQ(unstopped->listed, capped.listed);
    stop = true;
    EXPECT_FALSE(BandExcursions::Scan(series, band, kBase, kBase + t, 3, stop).has_value());
}

// One text input pair: the licensed power, the band as "LOW,HIGH" in percent, an optional sensor
// floor in watts, the field expected to be refused, and a piece of the expected message.
struct ValidationCase {
    const char* name;
    const char* power;
    const char* band;
    std::optional<double> floorW;
    std::optional<LicensedBand::Field> problem;  // none: accepted
    const char* mentions;                        // in the message
};

// The limits expected are above 0 W and at most 1e9 W for the power, a low edge from 10 % to 100
// %, and a high edge from 100 % to 200 % that the low edge must stay below. A decimal comma is
// refused as not a number. "nan" for the power fails the above-0 check, and "inf" fails the upper
// bound.
const ValidationCase kValidation[] = {
    {"defaultBand", "100", "90,105", {}, {}, ""},
    {"spacesAroundNumbers", " 2.5e3 ", " 95 , 110 ", {}, {}, ""},
    {"powerAtTheSensorFloor", "1", "90,105", 1.0, {}, ""},
    {"zeroPower", "0", "90,105", {}, LicensedBand::Field::LicensedPower, "above 0 W"},
    {"negativePower", "-5", "90,105", {}, LicensedBand::Field::LicensedPower, "above 0 W"},
    {"powerNotANumber", "abc", "90,105", {}, LicensedBand::Field::LicensedPower, "is not a number"},
    {"powerWithDecimalComma",
     "100,5",
     "90,105",
     {},
     LicensedBand::Field::LicensedPower,
     "is not a number"},
    {"powerNaN", "nan", "90,105", {}, LicensedBand::Field::LicensedPower, "above 0 W"},
    {"powerInfinite", "inf", "90,105", {}, LicensedBand::Field::LicensedPower, "at most 1e+09 W"},
    {"powerTooLarge", "2e9", "90,105", {}, LicensedBand::Field::LicensedPower, "at most 1e+09 W"},
    {"powerBelowTheSensorFloor", "0.5", "90,105", 1.0, LicensedBand::Field::LicensedPower,
     "sensor's floor of 1 W"},
    {"lowEdgeAboveHighEdge",
     "100",
     "106,105",
     {},
     LicensedBand::Field::Band,
     "not below the high edge"},
    {"edgesEqual", "100", "100,100", {}, LicensedBand::Field::Band, "not below the high edge"},
    {"lowEdgeTooLow", "100", "5,105", {}, LicensedBand::Field::Band, "from 10 % to 100 %"},
    {"lowEdgeAboveLicensedPower", "100", "101,105", {}, LicensedBand::Field::Band, "out of range"},
    {"highEdgeTooHigh", "100", "90,250", {}, LicensedBand::Field::Band, "from 100 % to 200 %"},
    {"oneEdgeOnly", "100", "90", {}, LicensedBand::Field::Band, "LOW,HIGH"},
    {"threeEdges", "100", "90,105,110", {}, LicensedBand::Field::Band, "LOW,HIGH"},
    {"edgeNotANumber", "100", "x,105", {}, LicensedBand::Field::Band, "LOW,HIGH"},
    {"edgeNaN", "100", "nan,105", {}, LicensedBand::Field::Band, "not a number"},
};

void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.name;
}

class ValidationTable : public ::testing::TestWithParam<ValidationCase> {};

// An accepted band is written back out and parsed again. A refusal must name its field at the
// start of the message and contain the expected words.
TEST_P(ValidationTable, refusesWithAMessageNamingTheFieldAndRange) {
    const ValidationCase& c = GetParam();
    const auto made =
        LicensedBand::Parse(QString::fromUtf8(c.power), QString::fromUtf8(c.band), c.floorW);
    if (!c.problem) {
        ASSERT_TRUE(std::holds_alternative<LicensedBand>(made))
            << std::get<LicensedBand::Problem>(made).text.toStdString();
        const LicensedBand& band = std::get<LicensedBand>(made);
        EXPECT_LT(band.LowW(), band.LicensedW());
        EXPECT_GT(band.HighW(), band.LicensedW());
        // What it writes, it reads back as the same band.
        const auto again = LicensedBand::Parse(QString::number(band.LicensedW(), 'g', 17),
                                               band.BandText(), c.floorW);
        ASSERT_TRUE(std::holds_alternative<LicensedBand>(again));
        EXPECT_EQ(std::get<LicensedBand>(again), band);
        return;
    }
    ASSERT_TRUE(std::holds_alternative<LicensedBand::Problem>(made));
    const LicensedBand::Problem& problem = std::get<LicensedBand::Problem>(made);
    EXPECT_EQ(problem.field, *c.problem);
    // Messages start with the field's name, "licensed power" or "band".
    const QString field = *c.problem == LicensedBand::Field::LicensedPower
                              ? QStringLiteral("licensed power")
                              : QStringLiteral("band");
    EXPECT_TRUE(problem.text.startsWith(field)) << problem.text.toStdString();
    EXPECT_TRUE(problem.text.contains(QString::fromUtf8(c.mentions))) << problem.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LicensedBand, ValidationTable, ::testing::ValuesIn(kValidation),
                         CaseName());

// 2000 W at 90 % and 105 % gives edges of 1800 W and 2100 W.
TEST(LicensedBandValidation, edgesFollowThePercentages) {
    const LicensedBand band = BandOf(2000, 90, 105);
    EXPECT_DOUBLE_EQ(band.LowW(), 1800);
    EXPECT_DOUBLE_EQ(band.HighW(), 2100);
    EXPECT_EQ(band.BandText(), QStringLiteral("90,105"));
    EXPECT_EQ(band.Text(), QStringLiteral("2000 W, 90 % to 105 % (1800 W to 2100 W)"));
}

// Configs without a forward sensor are ignored even with a large full scale. An empty list, or one
// with no sensor, gives no floor. Otherwise the highest floor wins whatever the order, here 2 W
// over 1 W.
TEST(LicensedBandValidation, sensorFloorIsTheHighestOfTheRecordedSensors) {
    MeterConfig small;
    small.features = meter::kSensor7310;
    small.fwdFullScale = 1000;
    small.dynRange = 30;  // floor 1 W
    MeterConfig large = small;
    large.fwdFullScale = 200;
    large.dynRange = 20;  // floor 2 W
    MeterConfig none = small;
    none.features = meter::kNoSensor;
    none.fwdFullScale = 1e6;
    EXPECT_FALSE(LicensedBand::ForwardFloorW({}).has_value());
    EXPECT_FALSE(LicensedBand::ForwardFloorW({none}).has_value());
    ASSERT_TRUE(LicensedBand::ForwardFloorW({small, none, large}).has_value());
    EXPECT_DOUBLE_EQ(*LicensedBand::ForwardFloorW({small, none, large}), 2.0);
}

}  // namespace
