// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The alarms of a replay, judged up to the reading shown.
#include "alarms/AlarmCenter.h"
#include "alarms/AlarmText.h"
#include "alarms/ReplayAlarms.h"
#include "link/MeterCodes.h"
#include "replay/CReplayPlayer.h"
#include "session/ReadingClock.h"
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
        EXPECT_EQ(judge.TimeMs(), reading_clock::EpochMs(shown.date, shown.timeMs)) << c.name;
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
    EXPECT_EQ(lost.sinceMs, reading_clock::EpochMs(kDate, kTen + 16 * 500));
    EXPECT_EQ(alarms.Monitor().Status(AlarmQuantity::VswrHigh).state, AlarmState::Normal);
}

}  // namespace
