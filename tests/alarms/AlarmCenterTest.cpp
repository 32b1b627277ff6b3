// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmCenter.h"

#include "link/MeterCodes.h"
#include "support/EventWait.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

MeasurementSample Vswr(float vswr) {
    MeasurementSample s;
    s.valid = 1;
    s.status = meter::kSensor7310;
    s.cfwdW = 50;
    s.crflW = 1;
    s.vswr = vswr;
    s.rho = (vswr - 1) / (vswr + 1);
    return s;
}

using testsupport::ReadAll;

class AlarmCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_log = m_dir.filePath(QStringLiteral("command.log"));
        const QString script = m_dir.filePath(QStringLiteral("page.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Slow enough to be seen running right after the transition that started it.
        file.write("#!/bin/sh\nsleep 0.3\necho \"$VOVAZE_ALARM_STATE\" >> \"$1\"\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        AlarmSettings settings;
        settings.SetCommand(QStringLiteral("%1 %2").arg(script, m_log));
        m_center.SetSettings(settings, 0);
        m_center.OnSensorType(meter::kSensor7310, 0);
        m_base = m_dir.filePath(QStringLiteral("2026-03-05 14-07-09"));
    }

    // A VSWR of 2.5 held past the delay.
    void Excursion(qint64 from) {
        m_center.OnSample(Vswr(2.5f), from);
        m_center.OnSample(Vswr(2.5f), from + 1000);
        m_center.OnSample(Vswr(2.5f), from + 2000);
    }

    QTemporaryDir m_dir;
    QString m_log;
    QString m_base;
    AlarmCenter m_center;
};

TEST_F(AlarmCenterTest, liveTransitionsGoToTheEventsFileAndTheCommand) {
    ASSERT_TRUE(m_center.StartRecording(m_base, 0));
    Excursion(0);
    EXPECT_TRUE(m_center.CommandRunning());
    EXPECT_TRUE(m_center.SoundDue());
    m_center.AcknowledgeAll(2500);
    EXPECT_FALSE(m_center.SoundDue());
    m_center.StopRecording();
    m_center.OnSample(Vswr(1.1f), 3000);  // after the recording: the command only

    std::vector<AlarmTransition> events;
    ASSERT_TRUE(AlarmEventsFile::Read(m_base, &events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].state, AlarmState::ActiveUnacknowledged);
    EXPECT_EQ(events[0].timeMs, 2000);
    EXPECT_EQ(events[1].state, AlarmState::ActiveAcknowledged);

    ASSERT_TRUE(WaitUntil([&] { return ReadAll(m_log).count('\n') == 3; }));
    EXPECT_EQ(ReadAll(m_log), "active_unacknowledged\nactive_acknowledged\nnormal\n");
}

TEST_F(AlarmCenterTest, replayShowsTheAlarmButWritesRunsAndSoundsNothing) {
    ASSERT_TRUE(m_center.StartRecording(m_base, 0));
    m_center.SetReplay(true);
    Excursion(0);
    ASSERT_TRUE(m_center.Monitor().Highest().has_value());
    EXPECT_EQ(m_center.Monitor().Highest()->level, AlarmLevel::Critical);
    EXPECT_FALSE(m_center.SoundDue());
    EXPECT_FALSE(m_center.CommandRunning());
    EXPECT_EQ(ReadAll(AlarmEventsFile::PathFor(m_base)),
              "time,quantity,level,state,value,limit\n" +
                  AlarmEventsFile::FeederLossLine({0, 0.0}).toUtf8() + '\n');

    // A seek starts the alarms again from normal.
    m_center.Reset();
    EXPECT_FALSE(m_center.Monitor().Highest().has_value());

    // Back to live readings: they count again, from normal.
    m_center.SetReplay(false);
    EXPECT_FALSE(m_center.Monitor().Highest().has_value());
    Excursion(10000);
    EXPECT_TRUE(m_center.CommandRunning());
    EXPECT_TRUE(m_center.SoundDue());
}

TEST_F(AlarmCenterTest, anEventsFileThatCannotBeCreatedSaysWhy) {
    QString reason;
    EXPECT_FALSE(
        m_center.StartRecording(m_dir.filePath(QStringLiteral("missing/base")), 0, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// A file that starts while an alarm stands says so in its first lines, so that it tells its
// alarms on its own; an alarm that has cleared is not in force.
TEST_F(AlarmCenterTest, eventsFileBeginsWithTheAlarmsActiveAtItsStart) {
    struct Case {
        const char* name;
        std::function<void(AlarmCenter&)> before;
        QByteArray standing;  // the lines after the header
    };
    const std::vector<Case> cases = {
        {"none", [](AlarmCenter&) {}, ""},
        {"unacknowledged", [this](AlarmCenter&) { Excursion(0); },
         ",vswr_high,critical,active_unacknowledged,2.5,2\n"},
        {"acknowledged",
         [this](AlarmCenter& center) {
             Excursion(0);
             center.AcknowledgeAll(2500);
         },
         ",vswr_high,critical,active_acknowledged,2.5,2\n"},
        {"cleared before anyone saw it",
         [this](AlarmCenter& center) {
             Excursion(0);
             center.OnSample(Vswr(1.1f), 3000);
         },
         ""},
    };
    constexpr qint64 kStart = 1'780'000'000'000;
    AlarmTransition atStart;
    atStart.timeMs = kStart;
    const QByteArray startTime =
        AlarmEventsFile::Line(atStart).section(QLatin1Char(','), 0, 0).toUtf8();
    for (const Case& c : cases) {
        m_center.SetReplay(false);  // every alarm back to normal
        c.before(m_center);
        const QString base = m_dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(m_center.StartRecording(base, kStart)) << c.name;
        m_center.StopRecording();
        QByteArray expected =
            "time,quantity,level,state,value,limit\n" + startTime + ",feeder_loss,,,0,\n";
        if (!c.standing.isEmpty()) {
            expected += startTime + c.standing;
        }
        EXPECT_EQ(ReadAll(AlarmEventsFile::PathFor(base)), expected) << c.name;
        std::vector<AlarmTransition> read;
        EXPECT_TRUE(AlarmEventsFile::Read(base, &read)) << c.name;
        EXPECT_EQ(read.size(), c.standing.isEmpty() ? 0U : 1U) << c.name;
    }
}

TEST_F(AlarmCenterTest, anEventsFileOfTheSameNameIsNeverOpenedOver) {
    ASSERT_TRUE(m_center.StartRecording(m_base, 0));
    Excursion(0);
    m_center.StopRecording();
    const QByteArray first = ReadAll(AlarmEventsFile::PathFor(m_base));
    ASSERT_EQ(first.count('\n'), 3);
    QString reason;
    EXPECT_FALSE(m_center.StartRecording(m_base, 5000, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(ReadAll(AlarmEventsFile::PathFor(m_base)), first);
}

// The loss in force opens every events file and each change follows as it comes, so a replay
// and a report refer each reading through the loss in force at its time.
TEST_F(AlarmCenterTest, eventsFileNotesTheFeederLossInForceAndEveryChange) {
    m_center.SetFeederLoss(1.5, 500);  // before the recording: only its start tells it
    ASSERT_TRUE(m_center.StartRecording(m_base, 1000));
    m_center.SetFeederLoss(1.5, 2000);  // no change, no line
    m_center.SetFeederLoss(3.0, 3000);
    m_center.SetReplay(true);
    m_center.SetFeederLoss(2.0, 4000);  // replay writes nothing
    m_center.SetReplay(false);
    m_center.SetFeederLoss(0.0, 5000);
    m_center.StopRecording();
    m_center.SetFeederLoss(4.0, 6000);  // after it

    std::vector<AlarmTransition> transitions;
    std::vector<FeederLossChange> losses;
    ASSERT_TRUE(AlarmEventsFile::Read(m_base, &transitions, &losses));
    EXPECT_TRUE(transitions.empty());
    const std::vector<FeederLossChange> expected{{1000, 1.5}, {3000, 3.0}, {5000, 0.0}};
    EXPECT_EQ(losses, expected);
    EXPECT_EQ(m_center.FeederLossDb(), 4.0);
}

}  // namespace
