// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The alarms following a live session on a scripted serial line: the clock they are judged by,
// and the events file that goes with each recording.
#include "alarms/AlarmCenter.h"
#include "alarms/AlarmEventsFile.h"
#include "alarms/SessionAlarms.h"
#include "link/LinkFixture.h"
#include "platform/LocalClock.h"
#include "scripted/ScriptedCommDevice.h"
#include "session/MeterSession.h"
#include "session/ReadingClock.h"
#include "settings/SettingsRecord.h"
#include "support/FileSizeLimit.h"
#include "support/SteppedClock.h"
#include "support/StopRealTimer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using testsupport::SteppedClock;
qint64 NowMs() {
    const platform::LocalDateTime now = SteppedClock::Now();
    return *reading_clock::EpochMs(now.Date(), now.TimeOfDayMs());
}

class SessionAlarmsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        SteppedClock::Reset();
        platform::LocalClock::SetSource(&SteppedClock::Now);
        StopRealTimer(m_session.Link().Timer());
        auto device = std::make_unique<ScriptedCommDevice>();
        m_device = device.get();
        m_session.Create(&m_settings);
        m_session.UseDevice(std::move(device));

        // The meter's reading below has a VSWR of 1.5: a warning at once, no critical.
        AlarmSettings settings;
        AlarmLimit vswr = settings.Limit(AlarmQuantity::VswrHigh);
        vswr.warning = 1.2;
        vswr.delaySeconds = 0;
        settings.SetLimit(AlarmQuantity::VswrHigh, vswr);
        AlarmLimit lost = settings.Limit(AlarmQuantity::MeterLost);
        lost.delaySeconds = 1;
        settings.SetLimit(AlarmQuantity::MeterLost, lost);
        m_alarms.SetSettings(settings);
        m_alarms.Follow(m_session);
        QObject::connect(&m_alarms, &SessionAlarms::transition,
                         [this](const AlarmTransition& t) { m_heard.push_back(t); });
        ASSERT_EQ(m_session.Connect(), CMeterLink::kDone);
    }
    void TearDown() override { platform::LocalClock::SetSource(nullptr); }

    void Meter(const QByteArray& bytes) { m_device->Deliver(bytes); }
    void Configure() {
        Meter("7300 ZUZ V1.0\r\n");
        Meter(kConfigBlock);
    }
    // One polling tick answered with a reading, `ms` after the last; its time stamp.
    qint64 Reading(int ms = 500) {
        SteppedClock::Advance(ms);
        m_session.Link().OnTimer(CMeterLink::kPhasePoll);
        Meter("D12.5,0.5\r\n");
        return NowMs();
    }
    // Polling ticks without an answer until the link declares the meter lost.
    void Silence() {
        for (int i = 0; i < 5; ++i) {
            SteppedClock::Advance(500);
            m_session.Link().OnTimer(CMeterLink::kPhasePoll);
        }
    }
    QString Folder() const { return m_dir.filePath(QStringLiteral("logs")); }

    QTemporaryDir m_dir;
    SettingsRecord m_settings;
    MeterSession m_session;
    ScriptedCommDevice* m_device = nullptr;
    AlarmCenter m_center;
    SessionAlarms m_alarms{m_center};
    std::vector<AlarmTransition> m_heard;
};

// A reading is judged at its own stamp; the loss of the meter, which no reading tells, at the
// local clock, and its delay completes on that clock once no reading comes.
TEST_F(SessionAlarmsTest, readingsAreJudgedAtTheirStampAndALostMeterByTheLocalClock) {
    Configure();
    const qint64 raisedAt = Reading();
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].quantity, AlarmQuantity::VswrHigh);
    EXPECT_EQ(m_heard[0].level, AlarmLevel::Warning);
    EXPECT_EQ(m_heard[0].timeMs, raisedAt);

    Silence();
    const qint64 lostAt = NowMs();
    SteppedClock::Advance(1500);
    // The delay of a second is counted on the (test's) local clock, by the binding's own tick.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(m_heard.begin(), m_heard.end(), [](const AlarmTransition& t) {
                return t.quantity == AlarmQuantity::MeterLost;
            });
        },
        30000));
    const AlarmTransition& lost = m_heard.back();
    EXPECT_EQ(lost.quantity, AlarmQuantity::MeterLost);
    EXPECT_EQ(lost.state, AlarmState::ActiveUnacknowledged);
    EXPECT_EQ(lost.timeMs, lostAt + 1500);
}

// Each recording gets its events file, beginning with what stands at its start and written
// with its transitions; after the stop nothing more goes to it.
TEST_F(SessionAlarmsTest, eachRecordingHasItsEventsFileUntilItStops) {
    Configure();
    const qint64 raisedAt = Reading();
    SteppedClock::Advance(1000);
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
    const QString base = m_session.RecordingBase();
    const qint64 startedAt = NowMs();
    Reading();
    m_alarms.AcknowledgeAll();
    const qint64 acknowledgedAt = NowMs();
    m_session.StopRecording();
    SteppedClock::Advance(500);
    AlarmSettings off = m_center.Settings();
    AlarmLimit vswr = off.Limit(AlarmQuantity::VswrHigh);
    vswr.enabled = false;
    off.SetLimit(AlarmQuantity::VswrHigh, vswr);
    m_alarms.SetSettings(off);
    ASSERT_EQ(m_heard.back().state, AlarmState::Normal) << "cleared after the stop";

    std::vector<AlarmTransition> events;
    ASSERT_TRUE(AlarmEventsFile::Read(base, &events));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].state, AlarmState::ActiveUnacknowledged);
    EXPECT_EQ(events[0].timeMs, startedAt) << "standing at the start, not since " << raisedAt;
    EXPECT_EQ(events[1].state, AlarmState::ActiveAcknowledged);
    EXPECT_EQ(events[1].timeMs, acknowledgedAt);
}

// A recording whose first line fails is removed with everything made for it, its events file
// too; once a line is written, all of it stays.
TEST_F(SessionAlarmsTest, recordingRemovedForItsFailedFirstLineTakesItsEventsFile) {
    for (const int linesBefore : {0, 2}) {
        SCOPED_TRACE(linesBefore);
        Configure();
        ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
        const QString base = m_session.RecordingBase();
        ASSERT_TRUE(QFile::exists(AlarmEventsFile::PathFor(base)));
        for (int i = 0; i < linesBefore; ++i) {
            Reading(1);
        }
        {
            FileSizeLimit full(1);
            Reading(1);
        }
        ASSERT_FALSE(m_session.IsRecording());
        const bool kept = linesBefore > 0;
        EXPECT_EQ(QFile::exists(base + QStringLiteral(".log")), kept);
        EXPECT_EQ(QFile::exists(AlarmEventsFile::PathFor(base)), kept);
        SteppedClock::Advance(1000);  // the next recording gets a name of its own
    }
}

}  // namespace
