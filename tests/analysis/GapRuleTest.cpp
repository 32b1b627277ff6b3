// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which neighbouring samples the line joins: the rule alone, at its edges.
#include "support/CaseName.h"

#include "analysis/GapRule.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The span passed to every rule below; the cases place the step at zero, inside it, exactly on it
// and one past it.
constexpr qint64 kSpan = 10000;

// One neighbour pair: whether each end is a reading, the step from the first to the second, and
// whether the rule is expected to join them.
struct JoinCase {
    const char* name;
    bool fromReading;
    bool toReading;
    qint64 dt;
    bool joined;
};

// The bound is inclusive: a step equal to kSpan joins, kSpan + 1 does not. Any negative step, and
// any pair with a non-reading at either end, is refused even at a step of 0. The qint64 limits
// must give a plain refusal at both extremes.
const JoinCase kJoinCases[] = {
    {"sameTime", true, true, 0, true},
    {"withinTheSpan", true, true, 500, true},
    {"exactlyTheSpan", true, true, kSpan, true},
    {"oneMsBeyondTheSpan", true, true, kSpan + 1, false},
    {"oneMsBackwards", true, true, -1, false},
    {"fromANonReading", false, true, 500, false},
    {"toANonReading", true, false, 500, false},
    {"betweenNonReadings", false, false, 0, false},
    {"largestStepForward", true, true, std::numeric_limits<qint64>::max(), false},
    {"largestStepBackwards", true, true, std::numeric_limits<qint64>::min(), false},
};

class GapRuleJoins : public ::testing::TestWithParam<JoinCase> {};

TEST_P(GapRuleJoins, onlyReadingsInOrderWithinTheSpan) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(GapRule(kSpan).Joins(c.fromReading, c.toReading, c.dt), c.joined);
}

INSTANTIATE_TEST_SUITE_P(Steps, GapRuleJoins, ::testing::ValuesIn(kJoinCases), CaseName());

// With a span of 0 the inclusive bound still joins a step of 0, so only equal times join.
TEST(GapRule, aSpanOfZeroJoinsOnlyReadingsAtTheSameTime) {
    const GapRule rule(0);
    EXPECT_TRUE(rule.Joins(true, true, 0));
    EXPECT_FALSE(rule.Joins(true, true, 1));
}

}  // namespace
