// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay's plain rules: the status bar's account of a recording and the speed control's tip.
#include "mainwindow/RecordingSpan.h"
#include "mainwindow/ReplaySpeed.h"
#include "recording/SampleList.h"
#include "support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kDate = 20080305;
constexpr std::int32_t kTen = 36'000'000;  // 10:00:00

TEST(RecordingSpan, describesTheRecordingAndThePlaceShown) {
    // Builds a list of readings that differ only in their (date, time) pairs.
    const auto list = [](std::vector<std::pair<std::int32_t, std::int32_t>> stamps) {
        SampleList samples;
        for (const auto& [date, timeMs] : stamps) {
            samples.push_back(recording::MakeSample(0, date, timeMs));
        }
        return samples;
    };
    struct Case {
        const char* name;
        SampleList samples;
        QString text;
        bool milliseconds;
    };
    // oncePerSecond expects seconds only, while everyReading's half-second readings switch the
    // text to milliseconds. A date-0 reading in the middle does not stop the span running past
    // midnight into the next date, and with no usable date only the count is left.
    Case cases[] = {
        {"oncePerSecond",
         list({{kDate, kTen}, {kDate, kTen + 1000}, {kDate, kTen + 1990}, {kDate, kTen + 3000}}),
         QStringLiteral("2008-03-05 10:00:00 to 10:00:03 · 3 s · 4 readings"), false},
        {"everyReading",
         list({{kDate, kTen}, {kDate, kTen + 500}, {kDate, kTen + 1000}, {kDate, kTen + 61'250}}),
         QStringLiteral("2008-03-05 10:00:00.000 to 10:01:01.250 · 1 min 01.250 s · 4 readings"),
         true},
        {"overMidnightForHours",
         list({{kDate, 23 * 3'600'000}, {0, 0}, {20080306, 2 * 3'600'000 + 5 * 60'000 + 7000}}),
         QStringLiteral("2008-03-05 23:00:00 to 2008-03-06 02:05:07 · 3 h 05 min 07 s · 3 "
                        "readings"),
         false},
        {"withoutAnyTime", list({{0, 0}, {-5, kTen}}), QStringLiteral("2 readings"), false},
        {"empty", list({}), QStringLiteral("0 readings"), false},
    };
    for (const Case& c : cases) {
        const RecordingSpan span = RecordingSpan::Of(c.samples);
        EXPECT_EQ(span.Text(), c.text) << c.name;
        EXPECT_EQ(span.Milliseconds(), c.milliseconds) << c.name;
    }

    const RecordingSpan every = RecordingSpan::Of(cases[1].samples);
    EXPECT_EQ(every.TimeOf(cases[1].samples[1]), QStringLiteral("2008-03-05 10:00:00.500"));
    EXPECT_EQ(every.PositionText(0), QStringLiteral("reading 1 of 4"));
    EXPECT_EQ(every.PositionText(3), QStringLiteral("reading 4 of 4"));
    // Positions outside 0 to 3 give an empty text, and positions inside count from 1.
    EXPECT_EQ(every.PositionText(-1), QString());
    EXPECT_EQ(every.PositionText(4), QString());
    const RecordingSpan seconds = RecordingSpan::Of(cases[0].samples);
    // Seconds are cut rather than rounded: 10:00:01.990 is shown as 10:00:01.
    EXPECT_EQ(seconds.TimeOf(cases[0].samples[2]), QStringLiteral("2008-03-05 10:00:01"));
}

TEST(RecordingSpan, lengthsInHoursMinutesSecondsAndMilliseconds) {
    // Minutes and seconds are padded to two digits under a larger unit, hours have no cap, and a
    // negative length shows as 0 s.
    const std::tuple<qint64, bool, QString> cases[] = {
        {0, false, QStringLiteral("0 s")},
        {7'250, false, QStringLiteral("7 s")},
        {7'250, true, QStringLiteral("7.250 s")},
        {307'005, true, QStringLiteral("5 min 07.005 s")},
        {3'600'000, false, QStringLiteral("1 h 00 min 00 s")},
        {100 * 3'600'000LL + 59'000, false, QStringLiteral("100 h 00 min 59 s")},
        {-5'000, false, QStringLiteral("0 s")},
    };
    for (const auto& [ms, milliseconds, text] : cases) {
        EXPECT_EQ(RecordingSpan::Length(ms, milliseconds), text) << ms;
    }
}

TEST(ReplaySpeed, tipNamesTheSpeedSetAndItsPace) {
    // Each step up doubles the pace, from one reading every 2 s at speed 1 to 8 readings a second
    // at speed 5.
    const std::pair<int, QString> cases[] = {
        {1, QStringLiteral("Replay speed 1 of 5: one reading every 2 s")},
        {2, QStringLiteral("Replay speed 2 of 5: one reading a second")},
        {3, QStringLiteral("Replay speed 3 of 5: 2 readings a second")},
        {4, QStringLiteral("Replay speed 4 of 5: 4 readings a second")},
        {5, QStringLiteral("Replay speed 5 of 5: 8 readings a second")},
    };
    for (const auto& [speed, tip] : cases) {
        EXPECT_EQ(ReplaySpeed::ToolTip(speed), tip) << speed;
    }
}

}  // namespace
