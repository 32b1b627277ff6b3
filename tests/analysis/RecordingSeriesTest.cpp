// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading nearest a moment, as the analysis window's cursor asks for it: its edges at both
// ends of the recording, ties, status lines, time gaps and time running backwards.
#include "support/CaseName.h"
#include "support/RecordingFixture.h"

#include "analysis/RecordingSeries.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <optional>

namespace {

constexpr std::int32_t kDate = 20080305;
constexpr std::int32_t kBase = 10 * 3600000;  // 10:00:00

struct Row {
    std::int32_t ms;  // after kBase
    bool reading = true;
};

// Two readings, two status lines (the meter lost), a gap of five seconds, two readings, then the
// clock set back to between the status lines and the gap, and a last reading much later.
const Row kRows[] = {{0}, {1000}, {2000, false}, {3000, false}, {8000}, {9000}, {4000}, {20000}};

struct NearestCase {
    const char* name;
    std::int32_t ms;  // the moment asked for, after kBase
    qint64 reach;
    std::optional<std::size_t> expected;
};

class NearestReading : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestReading, isTheClosestReadingWithinReach) {
    SampleList samples;
    for (const Row& row : kRows) {
        MeasurementSample sample = recording::MakeSample(0, kDate, kBase + row.ms);
        sample.valid = row.reading ? 1 : 0;
        samples.push_back(sample);
    }
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const NearestCase& c = GetParam();
    const qint64 t = *series.Clock().EpochMs(kDate, kBase) + c.ms;
    EXPECT_EQ(series.NearestReading(t, c.reach), c.expected);
}

const NearestCase kNearestCases[] = {
    {"beforeTheFirstWithinReach", -500, 1000, 0},
    {"beforeTheFirstBeyondReach", -1500, 1000, std::nullopt},
    {"afterTheLastWithinReach", 20400, 1000, 7},
    {"afterTheLastBeyondReach", 22000, 1000, std::nullopt},
    {"exactlyOnAReading", 1000, 1000, 1},
    {"exactlyBetweenTwoTheEarlier", 500, 1000, 0},
    {"exactlyBetweenTwoAfterTheGap", 8500, 1000, 4},
    // The status lines are passed over on either side: the reading before them is nearer than
    // the one after them, and nearer than the one where time ran back.
    {"acrossStatusLinesTheReadingBefore", 2100, 10000, 1},
    {"acrossStatusLinesTheReadingAfter", 6500, 10000, 4},
    {"onlyStatusLinesWithinReach", 2500, 600, std::nullopt},
    {"inATimeGapBeyondReach", 5500, 500, std::nullopt},
    {"whereTimeRanBack", 4100, 500, 6},
};

INSTANTIATE_TEST_SUITE_P(Cases, NearestReading, ::testing::ValuesIn(kNearestCases), CaseName());

TEST(NearestReadingEdges, anEmptyRecordingHasNone) {
    const SampleList samples;
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    EXPECT_EQ(series.NearestReading(0, 1000), std::nullopt);
}

}  // namespace
