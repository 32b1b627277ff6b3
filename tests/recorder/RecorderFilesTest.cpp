// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files of vovaze-recorder as a real process against the meter simulator, under the
// recorder's test clock: recorders that share a folder, or one restarted at once after a kill,
// never open over each other's files, and each new events file begins with the alarms standing.
#include "RecorderFixtures.h"
#include "support/EventWait.h"
#include "support/ReadAll.h"
#include "support/SimulatorProcess.h"
#include "support/SmallDisk.h"
#include "support/StopProcess.h"

#include "alarms/AlarmEventsFile.h"
#include "recording/CLogFile.h"
#include "session/ReadingClock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using recorder_test::kLongWaitMs;

// One recorder process and what it said.
struct RecorderRun {
    QProcess process;
    QByteArray output;
    QString url;
};

// A recording of the folder read back as a replay reads it, with its events.
struct Recording {
    SampleList samples;
    std::vector<MeterConfig> configs;
    std::vector<AlarmTransition> events;
};

class RecorderFilesTest : public recorder_test::RecorderHomeTest {
protected:
    void TearDown() override {
        for (const auto& run : m_runs) {
            StopProcess(run->process);
        }
        for (const auto& simulator : m_simulators) {
            simulator->Stop();
        }
    }

    void StartMeter(int com, double forwardW, double vswr) {
        m_simulators.push_back(std::make_unique<SimulatorProcess>());
        m_simulators.back()->Start(
            QStringLiteral(ZUZ_SIM_PROGRAM), com, m_home.path(),
            {QStringLiteral("--steady"), QStringLiteral("--forward"), QString::number(forwardW),
             QStringLiteral("--vswr"), QString::number(vswr)});
    }

    // A recorder of COM<com> into the shared folder, its clock starting at `testClock`.
    RecorderRun& StartRecorder(int com, const QString& testClock) {
        m_runs.push_back(std::make_unique<RecorderRun>());
        RecorderRun& run = *m_runs.back();
        run.url = StartRecorderIn(run.process, run.output, QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                                  {QStringLiteral("--com"), QString::number(com)}, testClock);
        return run;
    }

    // Ends every meter, waits until each recorder has seen its meter go (no reading arrives from
    // then on), ends the recorders and returns how many readings each received.
    std::vector<double> StopAndCount() {
        for (const auto& simulator : m_simulators) {
            simulator->Stop();
        }
        std::vector<double> received;
        for (const auto& run : m_runs) {
            received.push_back(recorder_test::ReceivedOnceTheMeterIsGone(
                [&] { return recorder_test::Curl(run->url + QStringLiteral("/metrics")).body; },
                kLongWaitMs));
            StopProcess(run->process, kLongWaitMs);
        }
        return received;
    }

    QStringList Logs() const {
        return QDir(m_logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    }

    std::size_t RowsOf(const QString& logFile) const {
        QFile file(QDir(m_logs).filePath(logFile));
        return file.open(QIODevice::ReadOnly) ? static_cast<std::size_t>(file.readAll().count('\n'))
                                              : 0;
    }

    QByteArray BytesOf(const QString& logFile) const {
        return testsupport::ReadAll(QDir(m_logs).filePath(logFile));
    }

    // Every recording of the folder by file name (without ".log").
    std::map<QString, Recording> Recordings() const {
        std::map<QString, Recording> recordings;
        for (const QString& log : Logs()) {
            const QString base = QDir(m_logs).filePath(log.chopped(4));
            Recording& recording = recordings[log.chopped(4)];
            CLogFile file;
            EXPECT_TRUE(file.Open(base, false)) << base.toStdString();
            EXPECT_TRUE(file.ReadAll(recording.samples, recording.configs))
                << base.toStdString() << ": " << file.FailureReason().toStdString();
            EXPECT_TRUE(AlarmEventsFile::Read(base, &recording.events)) << base.toStdString();
        }
        return recordings;
    }

    std::vector<std::unique_ptr<SimulatorProcess>> m_simulators;
    std::vector<std::unique_ptr<RecorderRun>> m_runs;
};

// Two meters, one folder, both recorders started and rotated in the same second of their clocks.
TEST_F(RecorderFilesTest, twoRecordersInOneFolderKeepTheirOwnFilesAcrossARotation) {
    struct Meter {
        int com;
        double forwardW;
        double vswr;  // 2.5 stands as a critical alarm from before midnight on
    };
    const Meter meters[] = {{7, 100, 2.5}, {8, 50, 1.3}};
    for (const Meter& meter : meters) {
        StartMeter(meter.com, meter.forwardW, meter.vswr);
    }
    for (const Meter& meter : meters) {
        StartRecorder(meter.com, QStringLiteral("2026-06-30T23:59:45"));
    }
    // Past midnight with a few readings of each meter in the new day.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList logs = Logs();
            return logs.size() == 4 && RowsOf(logs[2]) >= 5 && RowsOf(logs[3]) >= 5;
        },
        kLongWaitMs))
        << Logs().join(QLatin1Char('|')).toStdString();
    const std::vector<double> received = StopAndCount();

    const std::map<QString, Recording> recordings = Recordings();
    ASSERT_EQ(recordings.size(), 4U);
    // The second opener of a name takes the next one; the whole set moves together.
    ASSERT_EQ(recordings.count(QStringLiteral("2026-07-01 00-00-00")), 1U);
    ASSERT_EQ(recordings.count(QStringLiteral("2026-07-01 00-00-00 (2)")), 1U);
    EXPECT_EQ(QDir(m_logs).entryList({QStringLiteral("*.dat")}).size(), 4);
    EXPECT_EQ(QDir(m_logs).entryList({QStringLiteral("*.events.csv")}).size(), 4);

    std::vector<std::size_t> readings(std::size(meters), 0);
    std::vector<int> recordingsOf(std::size(meters), 0);
    for (const auto& [name, recording] : recordings) {
        ASSERT_FALSE(recording.samples.empty()) << name.toStdString();
        ASSERT_EQ(recording.samples[0].valid, 1) << name.toStdString();
        // Every reading of a file is of one meter.
        const float forward = recording.samples[0].cfwdW;
        const auto meter = std::find_if(std::begin(meters), std::end(meters), [&](const Meter& m) {
            return static_cast<float>(m.forwardW) == forward;
        });
        ASSERT_NE(meter, std::end(meters)) << name.toStdString();
        const auto index = static_cast<std::size_t>(meter - std::begin(meters));
        ++recordingsOf[index];
        qint64 previous = -1;
        for (std::size_t i = 0; i < recording.samples.size(); ++i) {
            const MeasurementSample& sample = recording.samples[i];
            if (sample.valid == 0) {
                continue;  // a status line: the meter went away at the end
            }
            ++readings[index];
            EXPECT_FLOAT_EQ(sample.cfwdW, forward) << name.toStdString() << " row " << i;
            const qint64 stamp = qint64{sample.date} * 86'400'000 + sample.timeMs;
            EXPECT_GT(stamp, previous) << name.toStdString() << " row " << i;
            previous = stamp;
        }

        // The new day's events file begins with the alarm standing since the day before.
        if (name.startsWith(QStringLiteral("2026-07-01"))) {
            if (meter->vswr > 2) {
                ASSERT_FALSE(recording.events.empty()) << name.toStdString();
                const AlarmTransition& standing = recording.events.front();
                EXPECT_EQ(standing.quantity, AlarmQuantity::VswrHigh);
                EXPECT_EQ(standing.level, AlarmLevel::Critical);
                EXPECT_EQ(standing.state, AlarmState::ActiveUnacknowledged);
                EXPECT_NEAR(standing.value, meter->vswr, 0.05);
                EXPECT_EQ(standing.limit, 2.0);
            } else {
                // Only the loss of the meter at the end, if anything.
                for (const AlarmTransition& event : recording.events) {
                    EXPECT_EQ(event.quantity, AlarmQuantity::MeterLost) << name.toStdString();
                }
            }
        }
    }
    for (std::size_t m = 0; m < std::size(meters); ++m) {
        EXPECT_EQ(recordingsOf[m], 2) << "meter " << m;
        // No reading lost or written twice.
        EXPECT_EQ(static_cast<double>(readings[m]), received[m]) << "meter " << m;
    }
}

// Under the test clock, far from the machine's own, an alarm raised by a reading carries that
// reading's time in the events file: the two files of a recording tell the same moment.
TEST_F(RecorderFilesTest, alarmIsRecordedAtTheTimeOfTheReadingThatRaisedIt) {
    struct Case {
        int com;
        double vswr;
        AlarmLevel level;
    };
    for (const Case c : {Case{7, 2.5, AlarmLevel::Critical}, Case{8, 1.7, AlarmLevel::Warning}}) {
        SCOPED_TRACE(c.vswr);
        QDir(m_logs).removeRecursively();
        StartMeter(c.com, 100, c.vswr);
        RecorderRun& run = StartRecorder(c.com, QStringLiteral("2026-06-30T12:00:00"));
        const auto raised = [&]() -> std::optional<AlarmTransition> {
            for (const QString& log : Logs()) {
                std::vector<AlarmTransition> events;
                AlarmEventsFile::Read(QDir(m_logs).filePath(log.chopped(4)), &events);
                for (const AlarmTransition& event : events) {
                    if (event.quantity == AlarmQuantity::VswrHigh &&
                        event.state == AlarmState::ActiveUnacknowledged) {
                        return event;
                    }
                }
            }
            return std::nullopt;
        };
        ASSERT_TRUE(WaitUntil([&] { return raised().has_value(); }, kLongWaitMs))
            << run.output.constData();
        StopProcess(run.process, kLongWaitMs);
        m_simulators.back()->Stop();

        const AlarmTransition event = *raised();
        EXPECT_EQ(event.level, c.level);
        const std::map<QString, Recording> recordings = Recordings();
        ASSERT_EQ(recordings.size(), 1U);
        const SampleList& samples = recordings.begin()->second.samples;
        ASSERT_FALSE(samples.empty());
        std::size_t at = 0;
        while (at < samples.size() &&
               !(samples[at].valid != 0 &&
                 reading_clock::EpochMs(samples[at].date, samples[at].timeMs) == event.timeMs)) {
            ++at;
        }
        ASSERT_LT(at, samples.size()) << "no reading of the .log at "
                                      << QDateTime::fromMSecsSinceEpoch(event.timeMs)
                                             .toString(Qt::ISODateWithMs)
                                             .toStdString();
        EXPECT_NEAR(event.value, static_cast<double>(samples[at].vswr), 1e-3);
        // The delay passed over readings of the .log before this one.
        const qint64 first = *reading_clock::EpochMs(samples[0].date, samples[0].timeMs);
        EXPECT_GE(event.timeMs - first, 2000);
    }
}

// As systemd's Restart=on-failure does: killed within a second after the rotation, started again
// in that same second of its clock.
TEST_F(RecorderFilesTest, restartInTheSecondOfARotationKeepsTheLinesWrittenBeforeTheKill) {
    StartMeter(7, 100, 1.5);
    RecorderRun& first = StartRecorder(7, QStringLiteral("2026-06-30T23:59:58"));
    const QString rotated = QStringLiteral("2026-07-01 00-00-00.log");
    ASSERT_TRUE(WaitUntil([&] { return RowsOf(rotated) >= 3; }, kLongWaitMs))
        << Logs().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(first.process.processId()), SIGKILL), 0);
    ASSERT_TRUE(first.process.waitForFinished(kLongWaitMs));
    const QByteArray written = BytesOf(rotated);

    StartRecorder(7, QStringLiteral("2026-07-01T00:00:00"));
    const QString restarted = QStringLiteral("2026-07-01 00-00-00 (2).log");
    ASSERT_TRUE(WaitUntil([&] { return RowsOf(restarted) >= 3; }, kLongWaitMs))
        << Logs().join(QLatin1Char('|')).toStdString();
    StopProcess(m_runs.back()->process, kLongWaitMs);

    EXPECT_EQ(BytesOf(rotated), written) << "the killed recorder's lines are as it left them";
    const std::map<QString, Recording> recordings = Recordings();
    ASSERT_EQ(recordings.count(QStringLiteral("2026-07-01 00-00-00")), 1U);
    ASSERT_EQ(recordings.count(QStringLiteral("2026-07-01 00-00-00 (2)")), 1U);
    EXPECT_GE(recordings.at(QStringLiteral("2026-07-01 00-00-00")).samples.size(), 2U);
    EXPECT_GE(recordings.at(QStringLiteral("2026-07-01 00-00-00 (2)")).samples.size(), 2U);
}

// On a full disk every start fails; the tries, ten seconds apart, leave nothing behind.
TEST_F(RecorderFilesTest, fullDiskLeavesNoEmptyRecordingAfterAnyTry) {
    ASSERT_TRUE(QDir().mkpath(m_logs));
    SmallDisk disk;
    if (!disk.Mount(m_logs)) {
        GTEST_SKIP() << "no tmpfs may be mounted here";
    }
    {
        QFile filler(QDir(m_logs).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(32768, 'x'));  // more than fits: the disk is full
    }
    RecorderRun& run = StartRecorder(7, QStringLiteral("2026-06-30T12:00:00"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            run.output += run.process.readAllStandardOutput();
            return run.output.count("recording failed: ") >= 2 ||
                   run.process.state() == QProcess::NotRunning;
        },
        kLongWaitMs))
        << run.output.constData();
    ASSERT_EQ(run.process.state(), QProcess::Running) << run.output.constData();
    EXPECT_EQ(QDir(m_logs)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                  .join(QLatin1Char('|'))
                  .toStdString(),
              "filler")
        << run.output.constData();
    StopProcess(run.process, kLongWaitMs);
}

}  // namespace
