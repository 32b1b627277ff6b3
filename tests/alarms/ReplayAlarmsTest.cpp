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

// 100 W forward and 2 W reflected: VSWR 1.33 at the meter, 1.786 at the antenna behind 3 dB of
// feeder, 3.58 behind 6 dB. The recording noted 0 dB, then 3 dB from 10:00:05, then 0 dB again
// from 10:00:12; the loss set live is 6 dB. The VSWR limit judges at the antenna (warning 1.5,
// critical 2, after 2 s), so only the noted losses give a warning from 10:00:07 to 10:00:12.
TEST(ReplayAlarmsFeeder, readingsAreJudgedWithTheLossNotedForTheirTimeNotTheLiveOne) {
    constexpr float kRho = 0.1414214f;  // sqrt(2 / 100)
    SampleList samples;
    for (int i = 0; i < 40; ++i) {
        MeasurementSample s = Reading(i, (1.0f + kRho) / (1.0f - kRho));
        s.cfwdW = 100.0f;
        s.crflW = 2.0f;
        s.rho = kRho;
        samples.push_back(s);
    }
    CReplayPlayer player;
    player.Load(std::move(samples), {recording::MakeConfig(kDate, kTen)});
    const qint64 start = *reading_clock::EpochMs(kDate, kTen);
    const auto at = [start](int ms) { return start + ms; };

    AlarmSettings settings;
    settings.SetVswrAtAntenna(true);
    AlarmCenter alarms;
    alarms.SetSettings(settings, start);
    alarms.SetFeederLoss(6.0, start);
    std::vector<AlarmTransition> seen;
    QObject::connect(&alarms.Monitor(), &AlarmMonitor::transition,
                     [&seen](const AlarmTransition& t) { seen.push_back(t); });

    alarms.SetReplay(true);
    ReplayAlarms judge(player, alarms);
    // Out of order, as a file may hold them; the first is noted just after the first reading.
    judge.Load({{at(12'000), 0.0}, {at(5'000), 3.0}, {at(100), 0.0}});
    judge.JudgeUpTo(39);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].timeMs, at(7'000));
    EXPECT_EQ(seen[0].level, AlarmLevel::Warning);
    EXPECT_EQ(seen[0].state, AlarmState::ActiveUnacknowledged);
    EXPECT_NEAR(seen[0].value, 1.786, 0.001);
    EXPECT_EQ(seen[1].timeMs, at(12'000));
    EXPECT_EQ(seen[1].state, AlarmState::ClearedUnacknowledged);

    // Judged afresh from an earlier reading, the same losses apply.
    seen.clear();
    judge.JudgeUpTo(16);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].timeMs, at(7'000));

    // The replay over, the live loss is in force again: the same reading is critical live.
    alarms.SetReplay(false);
    EXPECT_EQ(alarms.FeederLossDb(), 6.0);
    seen.clear();
    const MeasurementSample& last = player.Samples()[39];
    alarms.OnSample(last, at(30'000));
    alarms.OnSample(last, at(32'000));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().level, AlarmLevel::Critical);
    EXPECT_NEAR(seen.back().value, 3.58, 0.01);
}

// A recording without noted losses is judged at 0 dB; a live change during the replay waits for
// its end.
TEST(ReplayAlarmsFeeder, withoutNotedLossesTheReplayJudgesAtNoLossAndKeepsALiveChange) {
    AlarmSettings settings;
    settings.SetVswrAtAntenna(true);
    AlarmCenter alarms;
    alarms.SetSettings(settings, 0);
    alarms.SetFeederLoss(3.0, 0);
    SampleList samples;
    MeasurementSample s = Reading(0, 1.33f);
    s.cfwdW = 100.0f;
    s.crflW = 2.0f;
    s.rho = 0.1414214f;
    samples.push_back(s);
    CReplayPlayer player;
    player.Load(std::move(samples), {recording::MakeConfig(kDate, kTen)});

    alarms.SetReplay(true);
    ReplayAlarms judge(player, alarms);
    judge.Load({});
    judge.JudgeUpTo(0);
    EXPECT_EQ(alarms.FeederLossDb(), 0.0);
    alarms.SetFeederLoss(1.5, 0);
    EXPECT_EQ(alarms.FeederLossDb(), 0.0);
    alarms.SetReplay(false);
    EXPECT_EQ(alarms.FeederLossDb(), 1.5);
}

}  // namespace
