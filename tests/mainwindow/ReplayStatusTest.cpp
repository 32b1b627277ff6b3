// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay's plain rules: alarms judged up to the reading shown, the status bar's account of a
// recording and the speed control's tip.
#include "link/MeterCodes.h"
#include "mainwindow/ReadingTime.h"
#include "mainwindow/RecordingSpan.h"
#include "mainwindow/ReplayAlarms.h"
#include "mainwindow/ReplaySpeed.h"
#include "replay/CReplayPlayer.h"
#include "session/AlarmCenter.h"
#include "session/AlarmText.h"
#include "support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kDate = 20080305;
constexpr std::int32_t kTen = 36'000'000;  // 10:00:00

MeasurementSample Reading(int index, float vswr) {
    MeasurementSample s = recording::MakeSample(0, kDate, kTen + index * 500);
    s.cfwdW = 20.0f;
    s.crflW = 0.2f;
    s.rho = (vswr - 1.0f) / (vswr + 1.0f);
    s.vswr = vswr;
    return s;
}

MeasurementSample Lost(int index) {
    MeasurementSample s{};
    s.date = kDate;
    s.timeMs = kTen + index * 500;
    s.status = meter::kNoMeter;
    return s;
}

// Every alarm as the bar would describe it.
QStringList Picture(const AlarmCenter& alarms) {
    QStringList lines;
    for (const AlarmQuantity q : kAlarmQuantities) {
        lines << AlarmText::Describe(alarms.Monitor().Status(q));
    }
    return lines;
}

// 40 steps of 0.5 s: a sensor without a reflected channel (7311) until 10:00:10, then a 7310.
// VSWR stands at 3 over steps 2 to 14 (seen only by the 7310, from step 20 on) and again over
// 24 to 34; the meter is lost over steps 16 to 18.
class ReplayAlarmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SampleList samples;
        for (int i = 0; i < 40; ++i) {
            const bool high = (i >= 2 && i <= 14) || (i >= 24 && i <= 34);
            samples.push_back(i >= 16 && i <= 18 ? Lost(i) : Reading(i, high ? 3.0f : 1.2f));
        }
        std::vector<MeterConfig> configs = {recording::MakeConfig(kDate, kTen, meter::kSensor7311),
                                            recording::MakeConfig(kDate, kTen + 10'000)};
        m_player.Load(std::move(samples), std::move(configs));
    }

    // The alarms at `position` when played straight through from a fresh start.
    QStringList StraightThrough(int position) {
        AlarmCenter alarms;
        alarms.SetReplay(true);
        ReplayAlarms judge(m_player, alarms);
        judge.Restart();
        for (int i = 0; i <= position; ++i) {
            judge.JudgeUpTo(i);
        }
        return Picture(alarms);
    }

    CReplayPlayer m_player;
};

TEST_F(ReplayAlarmsTest, everyWayBackJudgesAfreshAsPlayingStraightThrough) {
    struct Case {
        const char* name;
        std::vector<int> steps;  // positions shown one after the other
    };
    const Case cases[] = {
        {"startAgainAfterTheEnd", {39, -1, 0}},
        {"firstSampleFromTheEnd", {39, 0}},
        {"backBeforeTheLoss", {39, 10}},
        {"backIntoTheLoss", {39, 17}},
        {"backToWhereTheSensorHadNoReflectedChannel", {39, 12}},
        {"backAndForth", {30, 5, 25, 3, 36}},
        {"forwardInJumps", {5, 17, 26}},
    };
    for (const Case& c : cases) {
        AlarmCenter alarms;
        alarms.SetReplay(true);
        ReplayAlarms judge(m_player, alarms);
        judge.Restart();
        for (const int position : c.steps) {
            judge.JudgeUpTo(position);
        }
        const int last = c.steps.back();
        EXPECT_EQ(judge.JudgedUpTo(), last) << c.name;
        EXPECT_EQ(Picture(alarms), StraightThrough(last)) << c.name;
        const MeasurementSample& shown = m_player.Samples()[static_cast<std::size_t>(last)];
        EXPECT_EQ(judge.TimeMs(), ReadingTime::EpochMs(shown.date, shown.timeMs)) << c.name;
    }
}

TEST_F(ReplayAlarmsTest, nothingFromLaterInTheRecordingStands) {
    AlarmCenter alarms;
    alarms.SetReplay(true);
    ReplayAlarms judge(m_player, alarms);
    judge.Restart();
    judge.JudgeUpTo(39);
    ASSERT_EQ(alarms.Monitor().Status(AlarmQuantity::MeterLost).state,
              AlarmState::ClearedUnacknowledged);
    ASSERT_EQ(alarms.Monitor().Status(AlarmQuantity::VswrHigh).state,
              AlarmState::ClearedUnacknowledged);

    // Before the loss, with a sensor that cannot see VSWR: nothing at all.
    judge.JudgeUpTo(12);
    EXPECT_FALSE(alarms.Monitor().Highest().has_value());
    // In the loss: lost since its first line, and nothing else.
    judge.JudgeUpTo(17);
    const AlarmStatus lost = alarms.Monitor().Status(AlarmQuantity::MeterLost);
    EXPECT_EQ(lost.state, AlarmState::ActiveUnacknowledged);
    EXPECT_EQ(lost.sinceMs, ReadingTime::EpochMs(kDate, kTen + 16 * 500));
    EXPECT_EQ(alarms.Monitor().Status(AlarmQuantity::VswrHigh).state, AlarmState::Normal);
}

TEST(RecordingSpan, describesTheRecordingAndThePlaceShown) {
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
    EXPECT_EQ(every.PositionText(-1), QString());
    EXPECT_EQ(every.PositionText(4), QString());
    const RecordingSpan seconds = RecordingSpan::Of(cases[0].samples);
    EXPECT_EQ(seconds.TimeOf(cases[0].samples[2]), QStringLiteral("2008-03-05 10:00:01"));
}

TEST(RecordingSpan, lengthsInHoursMinutesSecondsAndMilliseconds) {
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
