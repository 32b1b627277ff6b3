// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/SampleTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using sample_time::StampMs;

constexpr std::int64_t kDay = 86'400'000;

TEST(SampleTime, stampsCountMillisecondsSince1970) {
    EXPECT_EQ(StampMs(19700101, 0), 0);
    EXPECT_EQ(StampMs(19700102, 1500), kDay + 1500);
    EXPECT_EQ(StampMs(19691231, 0), -kDay);
    EXPECT_EQ(StampMs(20240301, 0) - StampMs(20240228, 0), 2 * kDay) << "leap year";
}

// A damaged date still lands where the calendar would carry it, next to its valid neighbours,
// so the logging interval and the chart's time axis keep their order across it.
TEST(SampleTime, damagedDatesCarryOverAsTheCalendarWould) {
    struct Case {
        const char* name;
        std::int32_t damaged;
        std::int32_t same;
    };
    const Case cases[] = {
        {"month13", 20241301, 20250101},
        {"dayZero", 20240300, 20240229},
        {"day32", 20240132, 20240201},
        {"monthZero", 20240015, 20231215},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StampMs(c.damaged, 1234), StampMs(c.same, 1234)) << c.name;
    }
    for (const std::int32_t extreme :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        EXPECT_LT(StampMs(extreme, 0), StampMs(extreme, 1)) << extreme;
    }
}

}  // namespace
