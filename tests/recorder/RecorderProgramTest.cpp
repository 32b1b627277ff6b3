// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vovaze-recorder as a real process against the meter simulator on a pseudo-terminal, asked by
// real clients: curl, Prometheus and a headless browser.
#include "RecorderFixtures.h"
#include "support/CaseName.h"
#include "support/EventWait.h"
#include "support/ReadAll.h"
#include "support/RequireProgram.h"
#include "support/SimulatorProcess.h"
#include "support/StopProcess.h"

#include "alarms/AlarmEventsFile.h"
#include "link/MeterCodes.h"
#include "recording/CLogFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>
#include <csignal>

#include <memory>
#include <string>
#include <vector>

namespace {

using recorder_test::kLongWaitMs;
using recorder_test::Metric;
using recorder_test::Reply;

// The simulated meter's COM number. StartRecorder passes it as --com unless a device is given, and
// the status and metrics checks expect COM7.
constexpr int kCom = 7;
// The simulator's steady reading: 100 W forward into a load of VSWR 1.5, so 4 W reflected.
constexpr double kForwardW = 100;
constexpr double kReflectedW = 4;
constexpr double kVswr = 1.5;

// One recording read back. base is the path without an extension, shared by the .log, the .dat and
// the .events.csv beside them. samples and configs are as CLogFile::ReadAll fills them.
struct Pair {
    QString base;
    SampleList samples;
    std::vector<MeterConfig> configs;
};

// date packs year*10000 + month*100 + day, so /10000 gives the year, /100%100 the month and %100
// the day. timeMs counts milliseconds from that local midnight, and adding it to midnight's epoch
// milliseconds gives one number that orders samples across days and files.
qint64 StampMs(const MeasurementSample& sample) {
    const QDate date(sample.date / 10000, sample.date / 100 % 100, sample.date % 100);
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch() + sample.timeMs;
}

class RecorderProgramTest : public recorder_test::RecorderHomeTest {
protected:
    // Both processes are stopped here, whether or not the test already ended them.
    void TearDown() override {
        StopProcess(m_recorder);
        m_simulator.Stop();
    }

    // Steady mode keeps forward power and VSWR fixed, so every reading is known in advance. kCom
    // names the port the simulator offers, under m_home.
    void StartSimulator() {
        m_simulator.Start(
            QStringLiteral(ZUZ_SIM_PROGRAM), kCom, m_home.path(),
            {QStringLiteral("--steady"), QStringLiteral("--forward"), QString::number(kForwardW),
             QStringLiteral("--vswr"), QString::number(kVswr)});
    }

    // Adds --com kCom unless --device is present, because the parser refuses both together.
    // testClock is handed to StartRecorderIn as the clock to start from, and program may be
    // another executable, such as the bash wrapper below. An empty m_base means the start failed.
    void StartRecorder(QStringList arguments = {}, const QString& testClock = {},
                       const QString& program = QStringLiteral(VOVAZE_RECORDER_PROGRAM)) {
        if (!arguments.contains(QStringLiteral("--device"))) {
            arguments << QStringLiteral("--com") << QString::number(kCom);
        }
        m_base = StartRecorderIn(m_recorder, m_output, program, arguments, testClock);
        ASSERT_FALSE(m_base.isEmpty());
    }

    // Joins the path to m_base, so pointing m_base elsewhere, as the Prometheus test does, sends
    // Curl there.
    Reply Curl(const QString& path, const QStringList& arguments = {}) {
        return recorder_test::Curl(m_base + path, arguments);
    }

    // A file the recorder may take as its token file.
    QString TokenFile() {
        // The content ends in a newline, which the token reader trims, leaving s3cret-token.
        QFile token(m_home.filePath(QStringLiteral("token")));
        EXPECT_TRUE(token.open(QIODevice::WriteOnly));
        token.write("s3cret-token\n");
        // fileName is taken before `token` is destroyed on return, and the destructor closes the
        // file, so the content is on disk before the recorder reads it.
        return token.fileName();
    }

    // Waits until /metrics shows the simulator's VSWR; returns the metrics.
    QByteArray WaitForReadings(QStringList curlArguments = {}) {
        QByteArray metrics;
        // Polls, because the recorder needs time to open the port and get a first reading.
        // curlArguments carries the Authorization header when a token is in force.
        EXPECT_TRUE(WaitUntil(
            [&] {
                metrics = Curl(QStringLiteral("/metrics"), curlArguments).body;
                return Metric(metrics, "vovaze_vswr") == kVswr;
            },
            kLongWaitMs))
            << metrics.constData();
        return metrics;
    }

    // Ends the recorder with `signal` and expects it to end by itself, with 0.
    void EndWith(int signal) {
        // Sends the signal directly instead of using QProcess::terminate, so any signal can be
        // tested, including SIGINT and SIGHUP.
        ASSERT_EQ(::kill(static_cast<pid_t>(m_recorder.processId()), signal), 0);
        ASSERT_TRUE(m_recorder.waitForFinished(kLongWaitMs));
        m_output += m_recorder.readAllStandardOutput();
        // NormalExit with code 0 means the recorder handled the signal and returned from main,
        // rather than being killed by it.
        EXPECT_EQ(m_recorder.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_recorder.exitCode(), 0) << m_output.constData();
    }

    // Every recording in the folder, oldest first, read back as a replay reads it.
    std::vector<Pair> Pairs() {
        std::vector<Pair> pairs;
        // QDir::Name sorting gives oldest first, because each file's name begins with its start
        // time, as the rotation test checks.
        const QStringList logs =
            QDir(m_logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
        for (const QString& log : logs) {
            Pair pair;
            // chopped(4) drops ".log" to give the base shared by the pair's files.
            pair.base = QDir(m_logs).filePath(log.chopped(4));
            CLogFile file;
            EXPECT_TRUE(file.Open(pair.base, false)) << pair.base.toStdString();
            EXPECT_TRUE(file.ReadAll(pair.samples, pair.configs))
                << pair.base.toStdString() << ": " << file.FailureReason().toStdString();
            QFile text(pair.base + QStringLiteral(".log"));
            EXPECT_TRUE(text.open(QIODevice::ReadOnly));
            // A file that does not end in CRLF had its last line cut when the recorder stopped. An
            // empty file is allowed.
            EXPECT_TRUE(text.readAll().endsWith("\r\n") || text.size() == 0)
                << "last line cut short in " << pair.base.toStdString();
            pairs.push_back(std::move(pair));
        }
        return pairs;
    }

    // Ends the meter (the simulator) and waits until the recorder has seen it go: from then on
    // no reading arrives. Returns how many readings the recorder received.
    double StopMeterAndCount(const QStringList& curlArguments = {}) {
        // With the meter gone no new reading arrives, so the count taken afterwards stays fixed
        // and can be compared with the files.
        m_simulator.Stop();
        return recorder_test::ReceivedOnceTheMeterIsGone(
            [&] { return Curl(QStringLiteral("/metrics"), curlArguments).body; }, kLongWaitMs);
    }

    // The readings of the pairs in order: each the simulator's, each after the one before, and
    // (when known) exactly as many as the recorder received: none lost, none doubled.
    static void ExpectWholeRun(const std::vector<Pair>& pairs, double received = -1) {
        // -1 lets the first stamp pass. previous carries over from one pair to the next, so order
        // is also checked across a rotation.
        qint64 previous = -1;
        std::size_t readings = 0;
        for (const Pair& pair : pairs) {
            ASSERT_FALSE(pair.configs.empty()) << pair.base.toStdString();
            // Every pair starts with a configuration from the 7310 sensor, as the simulator
            // reports it.
            EXPECT_EQ(+pair.configs.front().features, meter::kSensor7310);
            for (std::size_t i = 0; i < pair.samples.size(); ++i) {
                const MeasurementSample& sample = pair.samples[i];
                if (sample.valid == 0) {
                    continue;  // a status line: the meter went away
                }
                ++readings;
                // Float comparison, because the files hold single-precision values.
                EXPECT_FLOAT_EQ(sample.vswr, static_cast<float>(kVswr));
                EXPECT_FLOAT_EQ(sample.cfwdW, static_cast<float>(kForwardW));
                const qint64 stamp = StampMs(sample);
                // Strictly greater: an equal stamp means a reading was written twice, even when
                // the two copies lie in different pairs.
                EXPECT_GT(stamp, previous)
                    << "doubled or out of order in " << pair.base.toStdString() << " row " << i;
                previous = stamp;
            }
        }
        // A negative count means the number of readings received is unknown, and only order and
        // values are checked.
        if (received >= 0) {
            // The total over all pairs must match, so a reading lost at a rotation or at shutdown
            // shows up here.
            EXPECT_EQ(static_cast<double>(readings), received);
        }
    }

    // Counts newline bytes, the header line included. A missing file gives 0, so the wait loops
    // simply keep polling.
    std::size_t RowsOf(const QString& logFile) {
        QFile file(QDir(m_logs).filePath(logFile));
        if (!file.open(QIODevice::ReadOnly)) {
            return 0;
        }
        return static_cast<std::size_t>(file.readAll().count('\n'));
    }

    SimulatorProcess m_simulator;
    QProcess m_recorder;
    QByteArray m_output;
    QString m_base;
};

// Checks the readings through /metrics, the status API and the readings API, then checks the files
// left after a clean stop.
TEST_F(RecorderProgramTest, recordsAndServesTheSimulatorsReadings) {
    StartSimulator();
    StartRecorder();
    const QByteArray metrics = WaitForReadings();
    EXPECT_EQ(Metric(metrics, "vovaze_forward_power_watts"), kForwardW);
    // 4 W follows from VSWR 1.5: the reflection coefficient is (1.5-1)/(1.5+1) = 0.2, its square
    // is 0.04, and 0.04 of 100 W is 4 W.
    EXPECT_EQ(Metric(metrics, "vovaze_reflected_power_watts"), kReflectedW);
    EXPECT_EQ(Metric(metrics, "vovaze_meter_up"), 1);
    EXPECT_TRUE(metrics.contains("vovaze_sensor_info{model=\"7310\"} 1")) << metrics.constData();

    const Reply status = Curl(QStringLiteral("/api/v1/status"));
    ASSERT_EQ(status.status, 200);
    const QJsonObject object = QJsonDocument::fromJson(status.body).object();
    EXPECT_EQ(object[QStringLiteral("port")].toString(), QStringLiteral("COM%1").arg(kCom));
    EXPECT_EQ(object[QStringLiteral("lastReading")][QStringLiteral("vswr")].toDouble(), kVswr);
    EXPECT_EQ(object[QStringLiteral("configuration")][QStringLiteral("model")].toString(),
              QStringLiteral("7310"));
    const QString recordingFile = object[QStringLiteral("recordingFile")].toString();
    // The current recording lies under the folder the fixture set up and exists already while
    // recording.
    EXPECT_TRUE(recordingFile.startsWith(m_logs)) << status.body.constData();
    EXPECT_TRUE(QFile::exists(recordingFile)) << recordingFile.toStdString();

    // The last 60 seconds of readings. Each one must carry the steady values.
    const Reply readings = Curl(QStringLiteral("/api/v1/readings?seconds=60"));
    ASSERT_EQ(readings.status, 200);
    const QJsonArray array =
        QJsonDocument::fromJson(readings.body).object()[QStringLiteral("readings")].toArray();
    ASSERT_FALSE(array.isEmpty()) << readings.body.constData();
    for (const QJsonValue& reading : array) {
        EXPECT_EQ(reading[QStringLiteral("vswr")].toDouble(), kVswr);
        EXPECT_EQ(reading[QStringLiteral("cfwdW")].toDouble(), kForwardW);
        EXPECT_EQ(reading[QStringLiteral("crflW")].toDouble(), kReflectedW);
    }

    const double received = StopMeterAndCount();
    // received counts every reading up to the meter's end, so it is at least as many as the API
    // returned earlier.
    EXPECT_GE(received, static_cast<double>(array.size()));
    EndWith(SIGTERM);
    const std::vector<Pair> pairs = Pairs();
    // No rotation happened during the run, so there is one pair.
    ASSERT_EQ(pairs.size(), 1U);
    ExpectWholeRun(pairs, received);
}

// 100 W into VSWR 1.5 is a return loss of 13.98 dB at the meter; behind a 1.5 dB feeder the
// antenna's is 10.98 dB: 70.79 W forward and 5.650 W reflected, VSWR 1.7875, match 92.02 %.
TEST_F(RecorderProgramTest, servesTheAntennasMatchBesideTheMetersAndNotesTheFeederLoss) {
    // Worked values: 100 × 10^(-0.15) = 70.79 W reaches the antenna. The reflected power crosses
    // the feeder twice, so 3 dB comes off the return loss. 70.79 × 10^(-1.098) = 5.650 W comes
    // back. |Γ| = √(5.650/70.79) = 0.2825 gives VSWR 1.2825/0.7175 = 1.7875, and the match is 1 −
    // 0.0798 = 0.9202.
    StartSimulator();
    StartRecorder({QStringLiteral("--feeder-loss"), QStringLiteral("1.5")});
    const QByteArray metrics = WaitForReadings();
    const std::vector<std::pair<QByteArray, double>> expected = {
        {"vovaze_antenna_forward_power_watts", 70.794578},
        {"vovaze_antenna_reflected_power_watts", 5.6501502},
        {"vovaze_antenna_vswr", 1.7874856},
        {"vovaze_antenna_return_loss_decibels", -10.979400},
        {"vovaze_antenna_match_efficiency_ratio", 0.92018951},
        {"vovaze_feeder_loss_decibels", 1.5}};
    for (const auto& [name, value] : expected) {
        // The tolerance is relative, 2 parts per million of each expected value, so small and
        // large figures are held equally tight.
        EXPECT_NEAR(Metric(metrics, name), value, std::abs(value) * 2e-6) << name.constData();
    }
    // The meter's own values stay as they are.
    EXPECT_EQ(Metric(metrics, "vovaze_vswr"), kVswr);
    EXPECT_EQ(Metric(metrics, "vovaze_forward_power_watts"), kForwardW);

    const Reply status = Curl(QStringLiteral("/api/v1/status"));
    ASSERT_EQ(status.status, 200);
    const QJsonObject object = QJsonDocument::fromJson(status.body).object();
    EXPECT_EQ(object[QStringLiteral("feederLossDb")].toDouble(), 1.5);
    const QJsonObject last = object[QStringLiteral("lastReading")].toObject();
    EXPECT_EQ(last[QStringLiteral("vswr")].toDouble(), kVswr);
    // The status reports the match in percent (92.02), where the metric gives it as a ratio
    // (0.9202).
    const std::vector<std::pair<const char*, double>> keys = {{"antennaFwdW", 70.794578},
                                                              {"antennaRflW", 5.6501502},
                                                              {"antennaVswr", 1.7874856},
                                                              {"antennaReturnLoss", -10.979400},
                                                              {"antennaMatchPct", 92.018951}};
    for (const auto& [key, value] : keys) {
        EXPECT_NEAR(last[QLatin1String(key)].toDouble(), value, std::abs(value) * 2e-6) << key;
    }
    const QString recordingFile = object[QStringLiteral("recordingFile")].toString();
    ASSERT_TRUE(recordingFile.endsWith(QStringLiteral(".log"))) << status.body.constData();

    StopMeterAndCount();
    EndWith(SIGTERM);
    // The .log keeps the meter's values; the events file tells the loss they were taken behind.
    const std::vector<Pair> pairs = Pairs();
    ASSERT_EQ(pairs.size(), 1U);
    ExpectWholeRun(pairs);
    std::vector<AlarmTransition> transitions;
    std::vector<FeederLossChange> losses;
    // The events file sits beside the .log under the same base. The single loss entry records the
    // 1.5 dB set at start.
    ASSERT_TRUE(AlarmEventsFile::Read(recordingFile.chopped(4), &transitions, &losses));
    ASSERT_EQ(losses.size(), 1U);
    EXPECT_EQ(losses.front().lossDb, 1.5);
}

TEST_F(RecorderProgramTest, rotationAtMidnightGivesTwoPairsHoldingEveryReadingOnce) {
    StartSimulator();
    // The injected clock starts 15 seconds before midnight, so the day changes a few readings into
    // the run.
    StartRecorder({QStringLiteral("--rotate"), QStringLiteral("daily")},
                  QStringLiteral("2026-06-30T23:59:45"));
    // Past midnight of the injected clock with a few readings in the new day.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList logs = QDir(m_logs).entryList({QStringLiteral("*.log")});
            // Two logs, and at least five lines in the newer one, header included, before
            // stopping.
            return logs.size() == 2 && RowsOf(logs.last()) >= 5;
        },
        kLongWaitMs))
        << m_output.constData();
    const double received = StopMeterAndCount();
    EndWith(SIGTERM);
    const std::vector<Pair> pairs = Pairs();
    ASSERT_EQ(pairs.size(), 2U);
    // Names are checked only to the tens digit of the seconds, because the exact second depends on
    // how long startup took.
    EXPECT_TRUE(
        QFileInfo(pairs[0].base).fileName().startsWith(QStringLiteral("2026-06-30 23-59-4")))
        << pairs[0].base.toStdString();
    EXPECT_TRUE(
        QFileInfo(pairs[1].base).fileName().startsWith(QStringLiteral("2026-07-01 00-00-0")))
        << pairs[1].base.toStdString();
    ASSERT_FALSE(pairs[0].samples.empty());
    ASSERT_FALSE(pairs[1].samples.empty());
    // Each day's readings in its own pair.
    EXPECT_EQ(pairs[0].samples[pairs[0].samples.size() - 1].date, 20260630);
    EXPECT_EQ(pairs[1].samples[0].date, 20260701);
    ExpectWholeRun(pairs, received);
    // Each pair replays on its own: the events file beside each too.
    for (const Pair& pair : pairs) {
        // Each base needs its own .events.csv, so either pair can be replayed without the other.
        EXPECT_TRUE(QFile::exists(pair.base + QStringLiteral(".events.csv")))
            << pair.base.toStdString();
    }
}

// The lines and bytes it exports as recorded are what its files hold, across a rotation. They
// are counted as written, not asked of the files: a .dat moved aside and another file put under
// its name, as a careless backup might, changes nothing.
TEST_F(RecorderProgramTest, exportsTheLinesAndBytesItWroteAcrossARotation) {
    StartSimulator();
    // Ten seconds before midnight, which leaves time to swap the first .dat before the rotation.
    StartRecorder({QStringLiteral("--rotate"), QStringLiteral("daily")},
                  QStringLiteral("2026-06-30T23:59:50"));
    QString firstBase;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList dats = QDir(m_logs).entryList({QStringLiteral("*.dat")});
            // Catches the first pair while it is the only one, before the rotation adds a second.
            if (dats.size() == 1) {
                firstBase = QDir(m_logs).filePath(dats.first().chopped(4));
            }
            return !firstBase.isEmpty();
        },
        kLongWaitMs))
        << m_output.constData();
    // The real .dat moves aside and a 100000-byte file takes its name. If the byte counter read
    // the files, its total would change by that amount.
    ASSERT_TRUE(QFile::rename(firstBase + QStringLiteral(".dat"),
                              firstBase + QStringLiteral(".dat.moved")));
    QFile stranger(firstBase + QStringLiteral(".dat"));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    ASSERT_EQ(stranger.write(QByteArray(100000, 'x')), 100000);
    stranger.close();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList logs = QDir(m_logs).entryList({QStringLiteral("*.log")});
            // At least three lines in the new day's log, so both pairs hold writes counted after
            // the swap.
            return logs.size() == 2 && RowsOf(logs.last()) >= 3;
        },
        kLongWaitMs))
        << m_output.constData();
    StopMeterAndCount();

    // Once nothing more is written, the figures equal the files.
    const auto held = [&] {
        double lines = 0;
        double bytes = 0;
        for (const QString& log :
             QDir(m_logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
            const QString base = QDir(m_logs).filePath(log.chopped(4));
            const QByteArray text = testsupport::ReadAll(base + QStringLiteral(".log"));
            lines += static_cast<double>(text.count('\n') - 1);  // not the header
            const QString dat = base == firstBase ? base + QStringLiteral(".dat.moved")
                                                  : base + QStringLiteral(".dat");
            bytes += static_cast<double>(text.size() + QFileInfo(dat).size());
        }
        return std::pair{lines, bytes};
    };
    std::pair<double, double> files;
    QByteArray metrics;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // /metrics is read before and after reading the files. Equal bodies mean nothing was
            // written in between, so the sums describe a settled state.
            const QByteArray before = Curl(QStringLiteral("/metrics")).body;
            files = held();
            metrics = Curl(QStringLiteral("/metrics")).body;
            return before == metrics &&
                   Metric(metrics, "vovaze_samples_recorded_total") == files.first &&
                   Metric(metrics, "vovaze_recording_bytes_total") == files.second;
        },
        kLongWaitMs))
        << "files hold " << files.first << " lines, " << files.second << " bytes\n"
        << metrics.constData();
    // At least five readings across both pairs, so the equality is not met trivially by near-empty
    // files.
    EXPECT_GE(files.first, 5);
}

struct SignalCase {
    std::string name;
    int signal;
};

class RecorderSignalTest : public RecorderProgramTest,
                           public ::testing::WithParamInterface<SignalCase> {};

// Each of SIGTERM, SIGINT and SIGHUP must end the recorder with code 0 and whole files.
TEST_P(RecorderSignalTest, endsWithWholeFilesAndExitCodeZero) {
    StartSimulator();
    StartRecorder();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList logs = QDir(m_logs).entryList({QStringLiteral("*.log")});
            // Four lines, the header among them, before the signal, so the check below can expect
            // at least three readings.
            return logs.size() == 1 && RowsOf(logs.first()) >= 4;
        },
        kLongWaitMs));
    EndWith(GetParam().signal);
    const std::vector<Pair> pairs = Pairs();
    ASSERT_EQ(pairs.size(), 1U);
    EXPECT_GE(pairs.front().samples.size(), 3U);
    ExpectWholeRun(pairs);
}

INSTANTIATE_TEST_SUITE_P(Signals, RecorderSignalTest,
                         ::testing::Values(SignalCase{"terminate", SIGTERM},
                                           SignalCase{"interrupt", SIGINT},
                                           SignalCase{"hangUp", SIGHUP}),
                         CaseName());

// Under a file-size limit a write fails instead of ending the program; the recorder says so
// and tries a new pair after its ten seconds, not at once.
TEST_F(RecorderProgramTest, recordingThatCannotBeWrittenIsTriedAgainAfterAPause) {
    StartSimulator();
    // 4 KiB: a few dozen readings, then the write fails.
    StartRecorder({QStringLiteral("-c"), QStringLiteral("ulimit -f 4; exec \"$0\" \"$@\""),
                   QStringLiteral(VOVAZE_RECORDER_PROGRAM)},
                  {}, QStringLiteral("/bin/bash"));
    // Adds the newly read output to m_output and counts the occurrences of text in all of it so
    // far.
    const auto said = [&](const char* text) {
        m_output += m_recorder.readAllStandardOutput();
        return m_output.count(text);
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Also stops waiting if the recorder has exited, so the next assertion reports that
            // instead of a timeout.
            return said("recording failed: ") >= 1 || m_recorder.state() == QProcess::NotRunning;
        },
        kLongWaitMs))
        << m_output.constData();
    ASSERT_EQ(m_recorder.state(), QProcess::Running) << m_output.constData();
    EXPECT_TRUE(m_output.contains("trying again in 10 s")) << m_output.constData();
    // Each "recording: " line marks a pair being started, so the count shows whether a retry has
    // begun.
    const qsizetype started = said("recording: ");
    // No new pair may start within 4 seconds, well inside the 10-second pause the recorder
    // announced.
    Idle(4000);
    EXPECT_EQ(said("recording: "), started) << m_output.constData();
    // After the pause a new pair must start.
    EXPECT_TRUE(WaitUntil([&] { return said("recording: ") > started; }, kLongWaitMs))
        << m_output.constData();
}

TEST_F(RecorderProgramTest, refusedRequestsLeaveTheRecordingWhole) {
    StartSimulator();
    StartRecorder({QStringLiteral("--token-file"), TokenFile()});
    const QStringList bearer = {QStringLiteral("-H"),
                                QStringLiteral("Authorization: Bearer s3cret-token")};
    WaitForReadings(bearer);

    struct Refused {
        const char* what;
        QString path;
        QStringList arguments;
        int status;
    };
    // A missing or wrong token gives 401, even one differing only in its last letter. An unknown
    // path gives 404, and POST to /metrics gives 405.
    const std::vector<Refused> refused = {
        {"no token", QStringLiteral("/metrics"), {}, 401},
        {"wrong token",
         QStringLiteral("/metrics"),
         {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer s3cret-tokem")},
         401},
        {"unknown path", QStringLiteral("/etc/passwd"), bearer, 404},
        {"wrong method", QStringLiteral("/metrics"),
         bearer + QStringList{QStringLiteral("-X"), QStringLiteral("POST")}, 405},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(Curl(r.path, r.arguments).status, r.status) << r.what;
    }
    // A header over 8 KiB and 100 connections at once.
    const QString big = QStringLiteral("X-Big: ") + QString(9000, QLatin1Char('b'));
    EXPECT_NE(
        Curl(QStringLiteral("/metrics"), bearer + QStringList{QStringLiteral("-H"), big}).status,
        200);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // The port is the last colon-separated section of the base URL.
    const quint16 port = static_cast<quint16>(m_base.section(QLatin1Char(':'), -1).toUInt());
    // A hundred connections that open and send nothing, held for three seconds.
    for (int i = 0; i < 100; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    // A condition that is never true turns WaitUntil into a plain 3-second pause.
    WaitUntil([] { return false; }, 3000);
    sockets.clear();
    // After the idle connections close, an ordinary request must still get through.
    EXPECT_EQ(Curl(QStringLiteral("/metrics"), bearer).status, 200);

    const double received = StopMeterAndCount(bearer);
    EndWith(SIGTERM);
    // Every refused request above must leave the recording with each reading once.
    ExpectWholeRun(Pairs(), received);
}

TEST_F(RecorderProgramTest, deviceOptionOpensThatDevice) {
    // Start returns the path of the simulator's pseudo-terminal device, which is passed to the
    // recorder directly.
    const QString device = [&] {
        return m_simulator.Start(
            QStringLiteral(ZUZ_SIM_PROGRAM), kCom, m_home.path(),
            {QStringLiteral("--steady"), QStringLiteral("--forward"), QString::number(kForwardW),
             QStringLiteral("--vswr"), QString::number(kVswr)});
    }();
    ASSERT_FALSE(device.isEmpty());
    // The ports folder's alias is gone, so only the path itself can lead to the meter.
    ASSERT_TRUE(QFile::remove(m_home.filePath(QStringLiteral("vovaze/ports/COM%1").arg(kCom))));
    StartRecorder({QStringLiteral("--device"), device});
    WaitForReadings();
    const QJsonObject status =
        QJsonDocument::fromJson(Curl(QStringLiteral("/api/v1/status")).body).object();
    // With --device, the status names the device path in place of a COM name.
    EXPECT_EQ(status[QStringLiteral("port")].toString(), device);
}

TEST_F(RecorderProgramTest, pageSpeaksChineseWhenTheWindowsConfigAsksForIt) {
    // The program in a folder of its own with the window's Config.ini beside it.
    const QString folder = m_home.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The copy sits in its own folder with Config.ini beside it, so the recorder finds that file
    // next to its own executable.
    const QString program = folder + QStringLiteral("/vovaze-recorder");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOVAZE_RECORDER_PROGRAM), program));
    QFile config(folder + QStringLiteral("/Config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The Language entry under [Language Setting] asks for CHNS. The page must then contain the
    // Chinese text checked below.
    config.write("[Language Setting]\r\nLanguage=CHNS\r\n");
    config.close();
    StartRecorder({}, {}, program);
    const Reply page = Curl(QStringLiteral("/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("驻波比")) << page.body.left(400).constData();
}

struct BadStart {
    std::string name;
    QStringList arguments;
    QByteArray errorHas;
};

class RecorderBadStartTest : public ::testing::TestWithParam<BadStart> {};

// Runs with no simulator and no fixture. Each bad start must end with code 2, give its reason on
// stderr and write nothing to stdout.
TEST_P(RecorderBadStartTest, endsWithCodeTwoAndSaysWhy) {
    QProcess recorder;
    recorder.start(QStringLiteral(VOVAZE_RECORDER_PROGRAM), GetParam().arguments);
    ASSERT_TRUE(recorder.waitForFinished(kLongWaitMs));
    EXPECT_EQ(recorder.exitCode(), 2);
    const QByteArray error = recorder.readAllStandardError();
    EXPECT_TRUE(error.contains(GetParam().errorHas)) << error.constData();
    EXPECT_TRUE(recorder.readAllStandardOutput().isEmpty());
}

// A rotation word the parser refuses, a token file that cannot be read at start, and a listen
// address without a port.
INSTANTIATE_TEST_SUITE_P(
    Table, RecorderBadStartTest,
    ::testing::Values(
        BadStart{
            "unknownRotation", {QStringLiteral("--rotate"), QStringLiteral("weekly")}, "--rotate"},
        BadStart{"missingTokenFile",
                 {QStringLiteral("--token-file"), QStringLiteral("/nonexistent/vovaze-token")},
                 "--token-file"},
        BadStart{"listenWithoutPort",
                 {QStringLiteral("--listen"), QStringLiteral("0.0.0.0")},
                 "--listen"}),
    CaseName());

// A kept limit that cannot mean anything is named on the output, not used in silence.
TEST_F(RecorderProgramTest, meaninglessAlarmLevelIsNamedAtStartAndGetsItsDefaults) {
    const QString alarms = m_home.filePath(QStringLiteral("alarms.ini"));
    QFile file(alarms);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A VSWR warning level of 0.9 lies below 1, which no VSWR can go under. Output must name the
    // file and section, say "above 1" and say that defaults apply.
    file.write("[vswr-high]\nenabled=true\nwarning=0.9\ncritical=2\n");
    file.close();
    StartRecorder({QStringLiteral("--alarms"), alarms});
    EXPECT_TRUE(m_output.contains(alarms.toUtf8() + ", [vswr-high]: ") &&
                m_output.contains("above 1") && m_output.contains("defaults"))
        << m_output.constData();
}

// Before any meter answers, a fleet's Prometheus already sees who the site is, which build runs
// there, the levels in force and every alarm at normal.
TEST_F(RecorderProgramTest, metricsNameTheSiteAndShowEveryAlarmBeforeTheMeterAnswers) {
    const QString alarms = m_home.filePath(QStringLiteral("alarms.ini"));
    QFile file(alarms);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[vswr_high]\nenabled=true\nwarning=1.8\ncritical=2.5\n"
        "[forward_low]\nenabled=false\n");
    file.close();
    // No simulator is started, so these metrics come before any meter answers.
    StartRecorder({QStringLiteral("--alarms"), alarms, QStringLiteral("--site"),
                   QStringLiteral("mast \"7\"")});
    const QByteArray metrics = Curl(QStringLiteral("/metrics")).body;
    // Whole lines are matched. The site's quotes appear backslash-escaped in the label. meter_lost
    // appears although the file does not configure it.
    for (const QByteArray& line :
         {QByteArray("vovaze_meter_info{site=\"mast \\\"7\\\"\",port=\"COM7\"} 1"),
          QByteArray("vovaze_alarm_state{quantity=\"vswr_high\",level=\"critical\","
                     "state=\"normal\"} 1"),
          QByteArray("vovaze_alarm_state{quantity=\"meter_lost\",level=\"critical\","
                     "state=\"active_unacknowledged\"} 0"),
          QByteArray("vovaze_alarm_level{quantity=\"vswr_high\",level=\"warning\"} 1.8"),
          QByteArray("vovaze_alarm_level{quantity=\"vswr_high\",level=\"critical\"} 2.5"),
          QByteArray("vovaze_alarm_enabled{quantity=\"forward_low\"} 0")}) {
        EXPECT_TRUE(metrics.split('\n').contains(line)) << line.constData() << "\n"
                                                        << metrics.constData();
    }
    // The start time must lie within ten minutes of now, in seconds since the epoch.
    const double started = Metric(metrics, "vovaze_start_time_seconds");
    EXPECT_NEAR(started, static_cast<double>(QDateTime::currentSecsSinceEpoch()), 600)
        << metrics.constData();
    // build_info must carry a version of digits, a dot and digits, with any suffix.
    EXPECT_TRUE(QString::fromUtf8(metrics).contains(QRegularExpression(
        QStringLiteral("\nvovaze_build_info\\{version=\"[0-9]+\\.[0-9]+[^\"]*\",[^}]*\\} 1\n"))))
        << metrics.constData();
}

// Opening a FIFO waits for a writer: the recorder would hang before it records or listens, silent.
TEST(RecorderTokenFile, fifoEndsTheStartAtOnceWithCodeTwoAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("token"));
    // mkfifo makes a named pipe. Opening it for reading would block until a writer came, and none
    // ever does here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    QProcess recorder;
    recorder.start(QStringLiteral(VOVAZE_RECORDER_PROGRAM),
                   {QStringLiteral("--logs"), dir.path(), QStringLiteral("--token-file"), fifo});
    // If the recorder hangs, it is stopped here so the failure does not leave it running.
    if (!recorder.waitForFinished(kLongWaitMs)) {
        StopProcess(recorder);
        FAIL() << "the recorder hung on a FIFO as its token file";
    }
    EXPECT_EQ(recorder.exitCode(), 2);
    const QByteArray error = recorder.readAllStandardError();
    EXPECT_TRUE(error.contains("--token-file") && error.contains("FIFO")) << error.constData();
    // No log was created, so the start ended before any recording began.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
}

// --------------------------------------------------------------------------- Prometheus

QString FreeLoopbackPort() {
    // Port 0 lets the system pick a free loopback port. It is released when `server` goes out of
    // scope, for Prometheus to bind.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return {};
    }
    return QString::number(server.serverPort());
}

TEST_F(RecorderProgramTest, prometheusScrapesTheRecorderAndReturnsTheVswr) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "prometheus");
    const QString prometheus = QStandardPaths::findExecutable(QStringLiteral("prometheus"));
    StartSimulator();
    StartRecorder();
    WaitForReadings();

    const QString promPort = FreeLoopbackPort();
    ASSERT_FALSE(promPort.isEmpty());
    QFile config(m_home.filePath(QStringLiteral("prometheus.yml")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("global:\n  scrape_interval: 1s\n"
                                "rule_files:\n  - %1\n"
                                "scrape_configs:\n  - job_name: vovaze\n"
                                "    static_configs:\n      - targets: [\"%2\"]\n")
                     .arg(QStringLiteral(VOVAZE_RULES_FILE), m_base.mid(7))
                     .toUtf8());
    config.close();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(prometheus,
                 {QStringLiteral("--config.file=") + config.fileName(),
                  QStringLiteral("--storage.tsdb.path=") + m_home.filePath(QStringLiteral("tsdb")),
                  QStringLiteral("--web.listen-address=127.0.0.1:") + promPort});
    ASSERT_TRUE(server.waitForStarted(kPatienceMs));

    const QString recorderBase = m_base;
    // Curl goes to Prometheus while m_base points there.
    m_base = QStringLiteral("http://127.0.0.1:") + promPort;
    QString value;
    const bool answered = WaitUntil(
        [&] {
            if (server.state() == QProcess::NotRunning) {
                // Stops waiting if Prometheus exited. answered is then true while value is empty,
                // and the EXPECT below fails and prints Prometheus's log.
                return true;
            }
            const Reply reply = Curl(QStringLiteral("/api/v1/query?query=vovaze_vswr"));
            const QJsonArray result =
                QJsonDocument::fromJson(reply.body)
                    .object()[QStringLiteral("data")][QStringLiteral("result")]
                    .toArray();
            if (!result.isEmpty()) {
                // An instant-vector value is [timestamp, "value"], so index 1 holds the reading as
                // a string.
                value = result[0][QStringLiteral("value")][1].toString();
            }
            return !value.isEmpty();
        },
        kLongWaitMs);
    // Restored right after the wait, before any assertion can return, so later calls reach the
    // recorder again.
    m_base = recorderBase;
    const QByteArray log = server.readAll();
    StopProcess(server);
    ASSERT_TRUE(answered);
    EXPECT_EQ(value.toDouble(), kVswr) << log.constData();
}

// --------------------------------------------------------------------------- browser

// Headless Chromium driven over its DevTools pipe (fds 3 and 4, NUL-ended JSON messages).
class Browser {
public:
    // Closing the parent's pipe ends first lets the browser see end of input. The process then
    // gets up to 30 seconds to stop.
    ~Browser() {
        for (int fd : {m_toBrowser, m_fromBrowser}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        StopProcess(m_process, 30000);
    }

    bool Start(const QString& program, const QString& profile) {
        // in carries commands to the browser and out carries its replies. Index 0 of each is the
        // read end and index 1 the write end.
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return false;
        }
        // Above 4, so that placing them at 3 and 4 never overwrites one with the other.
        const int childIn = ::fcntl(in[0], F_DUPFD, 10);
        const int childOut = ::fcntl(out[1], F_DUPFD, 10);
        ::close(in[0]);
        ::close(out[1]);
        // Runs in the child before exec, putting the command pipe at 3 and the reply pipe at 4 for
        // --remote-debugging-pipe. The parent's copies are closed once start returns.
        m_process.setChildProcessModifier([childIn, childOut] {
            ::dup2(childIn, 3);
            ::dup2(childOut, 4);
        });
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program,
                        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                         QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                         QStringLiteral("--remote-debugging-pipe"),
                         QStringLiteral("--user-data-dir=") + profile,
                         QStringLiteral("--window-size=1000,760"), QStringLiteral("about:blank")});
        ::close(childIn);
        ::close(childOut);
        // The parent keeps the write end of in and the read end of out.
        m_toBrowser = in[1];
        m_fromBrowser = out[0];
        ::fcntl(m_fromBrowser, F_SETFL, ::fcntl(m_fromBrowser, F_GETFL) | O_NONBLOCK);
        return m_process.waitForStarted(kPatienceMs);
    }

    // Sends a command (to a page session when given) and returns its result; empty on failure.
    QJsonObject Call(const QString& method, const QJsonObject& params,
                     const QString& session = {}) {
        // Each call takes the next id, and its answer is recognised by that id.
        QJsonObject message{{QStringLiteral("id"), ++m_id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!session.isEmpty()) {
            message[QStringLiteral("sessionId")] = session;
        }
        QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
        bytes.append('\0');
        // Loops until every byte is written, because write may take only part of the buffer. A
        // failed write gives an empty result.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_toBrowser, bytes.constData() + done,
                                      static_cast<std::size_t>(bytes.size() - done));
            if (n <= 0) {
                return {};
            }
            done += n;
        }
        QJsonObject answer;
        WaitUntil(
            [&] {
                Read();
                // Takes each complete NUL-ended message from the buffer. Events and answers to
                // other ids are dropped, and a partial message stays for the next read.
                for (qsizetype end = m_buffer.indexOf('\0'); end >= 0;
                     end = m_buffer.indexOf('\0')) {
                    const QJsonObject got = QJsonDocument::fromJson(m_buffer.left(end)).object();
                    m_buffer.remove(0, end + 1);
                    if (got[QStringLiteral("id")].toInt() == m_id) {
                        answer = got;
                        return true;
                    }
                }
                // Ends the wait early if the browser has exited.
                return m_process.state() == QProcess::NotRunning;
            },
            60000);
        // The result object of the answer. It is empty when no answer came within 60 seconds.
        return answer[QStringLiteral("result")].toObject();
    }

    // Opens `url` in a new page and returns the page's session; empty on failure.
    QString OpenPage(const QString& url) {
        // Opening a page and attaching with flatten gives a session id. Commands carrying that id
        // go over the same pipe to the page.
        const QString target = Call(QStringLiteral("Target.createTarget"),
                                    {{QStringLiteral("url"), url}})[QStringLiteral("targetId")]
                                   .toString();
        if (target.isEmpty()) {
            return {};
        }
        return Call(QStringLiteral("Target.attachToTarget"),
                    {{QStringLiteral("targetId"), target},
                     {QStringLiteral("flatten"), true}})[QStringLiteral("sessionId")]
            .toString();
    }

    // The value of a JavaScript expression in the page of `session`, as a string.
    QString Evaluate(const QString& session, const QString& expression) {
        // With returnByValue the value comes back as JSON. A value that is not a string gives an
        // empty string here, which is why the callers wrap their expressions in String(...).
        return Call(QStringLiteral("Runtime.evaluate"),
                    {{QStringLiteral("expression"), expression},
                     {QStringLiteral("returnByValue"), true}},
                    session)[QStringLiteral("result")][QStringLiteral("value")]
            .toString();
    }

private:
    void Read() {
        char chunk[65536];
        pollfd entry{m_fromBrowser, POLLIN, 0};
        // A zero timeout reads only what is already waiting, in 64 KiB chunks.
        while (::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0) {
            const ssize_t n = ::read(m_fromBrowser, chunk, sizeof chunk);
            // End of file or an error stops the loop.
            if (n <= 0) {
                return;
            }
            m_buffer.append(chunk, n);
        }
    }

    QProcess m_process;
    int m_toBrowser = -1;
    int m_fromBrowser = -1;
    int m_id = 0;
    QByteArray m_buffer;
};

// The page in headless Chromium, where it is installed.
class RecorderBrowserTest : public RecorderProgramTest {
protected:
    void SetUp() override {
        RecorderProgramTest::SetUp();
        // After the base set-up, the test checks that chromium is present and then records its
        // path.
        VOVAZE_REQUIRE_PROGRAMS("chromium", "chromium");
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    }

    QString m_chromium;
};

TEST_F(RecorderBrowserTest, showsTheSimulatorsReadingOnThePage) {
    StartSimulator();
    StartRecorder();
    WaitForReadings();

    Browser browser;
    ASSERT_TRUE(browser.Start(m_chromium, m_home.filePath(QStringLiteral("profile"))));
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    const QString session = browser.OpenPage(m_base + '/');
    ASSERT_FALSE(session.isEmpty());
    const auto evaluate = [&](const QString& expression) {
        return browser.Evaluate(session, expression);
    };
    QString readout;
    WaitUntil(
        [&] {
            readout = evaluate(QStringLiteral("document.getElementById('vswr').textContent"));
            // Exact equality with 1.5, read from the page's VSWR element.
            return readout.toDouble() == kVswr;
        },
        kLongWaitMs);
    // The figure is the page's own pace on this machine; the bound above only ends the wait.
    std::printf("readout shown %lld ms after the page was asked for\n",
                static_cast<long long>(sinceLoad.elapsed()));
    EXPECT_EQ(readout.toDouble(), kVswr) << readout.toStdString();

    // The power axis starts at 0 while no reading is negative, and makes room below it for one
    // that is; the VSWR axis keeps to its readings.
    const QString power = QStringLiteral("String(axisRange(['cfwdW', 'crflW'], true))");
    EXPECT_EQ(evaluate(power).section(QLatin1Char(','), 0, 0), QStringLiteral("0"))
        << evaluate(power).toStdString();
    // The VSWR axis starts above 0.5 rather than at 0.
    EXPECT_GT(evaluate(QStringLiteral("String(axisRange(['vswr'], false)[0])")).toDouble(), 0.5);
    // Pushes a reading with -1 W forward into the page's readings. The trailing ", ''" makes the
    // expression's value a string.
    evaluate(QStringLiteral("readings.push({t: Date.now(), cfwdW: -1, crflW: 0}), ''"));
    // The power axis minimum must then fall below -1, leaving room under the negative reading.
    EXPECT_LT(evaluate(power).section(QLatin1Char(','), 0, 0).toDouble(), -1.0)
        << evaluate(power).toStdString();

    // The README's picture, when asked for: a chart with a few seconds in it.
    const QString picture = qEnvironmentVariable("VOVAZE_PAGE_SCREENSHOT");
    // Only when VOVAZE_PAGE_SCREENSHOT names a file: an 8-second pause lets the chart fill, then
    // the base64 PNG is decoded and written there.
    if (!picture.isEmpty()) {
        WaitUntil([] { return false; }, 8000);
        const QByteArray png = QByteArray::fromBase64(
            browser
                .Call(QStringLiteral("Page.captureScreenshot"), {}, session)[QStringLiteral("data")]
                .toString()
                .toLatin1());
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
}

// An alarm on the page reads as people name it, in the page's language, never as the API's
// machine name.
TEST_F(RecorderBrowserTest, showsAnAlarmByItsCaption) {
    const QString alarms = m_home.filePath(QStringLiteral("alarms.ini"));
    QFile file(alarms);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The simulator's VSWR of 1.5 stands above this warning level at once.
    file.write("[vswr_high]\nenabled=true\nwarning=1.2\ncritical=3\ndelay=0\n");
    file.close();
    StartSimulator();
    StartRecorder({QStringLiteral("--alarms"), alarms});
    WaitForReadings();

    Browser browser;
    ASSERT_TRUE(browser.Start(m_chromium, m_home.filePath(QStringLiteral("profile"))));
    const QString session = browser.OpenPage(m_base + '/');
    ASSERT_FALSE(session.isEmpty());
    QString shown;
    WaitUntil(
        [&] {
            shown = browser.Evaluate(
                session, QStringLiteral("document.getElementById('alarms').textContent"));
            // Waits until the alarm text shows the reading 1.50.
            return shown.contains(QStringLiteral("1.50"));
        },
        kLongWaitMs);
    // The caption names the quantity and shows the reading against the warning level, followed by
    // the level and the state in words.
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("VSWR high 1.50 / 1.20 \u2014 warning, active, "
                                        "unacknowledged")))
        << shown.toStdString();
    // No underscore may appear, so machine names such as vswr_high never reach the page.
    EXPECT_FALSE(shown.contains(QLatin1Char('_'))) << shown.toStdString();
}

// With a token the page first asks for it; signed in, its own requests (the readings, the event
// stream) go with the session cookie and the reading shows.
TEST_F(RecorderBrowserTest, signsInWithTheTokenAndSeesTheReading) {
    StartSimulator();
    StartRecorder({QStringLiteral("--token-file"), TokenFile()});
    WaitForReadings({QStringLiteral("-H"), QStringLiteral("Authorization: Bearer s3cret-token")});

    Browser browser;
    ASSERT_TRUE(browser.Start(m_chromium, m_home.filePath(QStringLiteral("profile"))));
    const QString session = browser.OpenPage(m_base + '/');
    ASSERT_FALSE(session.isEmpty());
    const auto evaluate = [&](const QString& expression) {
        return browser.Evaluate(session, expression);
    };
    // The token field exists only on the sign-in form.
    const QString hasForm = QStringLiteral("String(document.getElementById('token') !== null)");
    ASSERT_TRUE(WaitUntil([&] { return evaluate(hasForm) == QLatin1String("true"); }, kLongWaitMs));
    EXPECT_EQ(evaluate(QStringLiteral("String(document.getElementById('vswr'))")),
              QStringLiteral("null"))
        << "no reading before signing in";
    // Fills the token field and submits the first form on the page. The trailing '' gives the
    // expression a string value.
    evaluate(
        QStringLiteral("document.getElementById('token').value = 's3cret-token'; "
                       "document.forms[0].submit(); ''"));
    QString readout;
    WaitUntil(
        [&] {
            // The || fallback gives empty text while the VSWR element is absent, instead of a
            // script error.
            readout = evaluate(QStringLiteral(
                "(document.getElementById('vswr') || {textContent: ''}).textContent"));
            return readout.toDouble() == kVswr;
        },
        kLongWaitMs);
    EXPECT_EQ(readout.toDouble(), kVswr) << readout.toStdString();
    // An empty document.cookie after signing in shows that the session cookie cannot be read by
    // the page's scripts.
    EXPECT_EQ(evaluate(QStringLiteral("document.cookie")), QString()) << "the cookie is HttpOnly";
}

// --------------------------------------------------------------------------- shipped files

QByteArray RunTool(const QString& program, const QStringList& arguments, int* code) {
    // Runs a tool with stdout and stderr merged, gives it up to two minutes, reports its exit code
    // through `code` and returns all of its output.
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForStarted(kPatienceMs));
    EXPECT_TRUE(tool.waitForFinished(120000));
    *code = tool.exitCode();
    return tool.readAll();
}

TEST(RecorderShippedFiles, promtoolAcceptsTheExampleRules) {
    VOVAZE_REQUIRE_PROGRAMS("prometheus", "promtool");
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    int code = -1;
    const QByteArray output = RunTool(
        promtool,
        {QStringLiteral("check"), QStringLiteral("rules"), QStringLiteral(VOVAZE_RULES_FILE)},
        &code);
    EXPECT_EQ(code, 0) << output.constData();
    // Exactly 11 rules are expected in the shipped file.
    EXPECT_TRUE(output.contains("11 rules found")) << output.constData();
}

TEST(RecorderShippedFiles, systemdAcceptsTheServiceUnit) {
    VOVAZE_REQUIRE_PROGRAMS("systemd", "systemd-analyze");
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // The unit as installed, but starting the program of this build (verify wants it to exist).
    QFile source(QStringLiteral(VOVAZE_UNIT_FILE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The unit is read whole, so the ExecStart path can be replaced before writing the copy.
    QByteArray unit = source.readAll();
    ASSERT_TRUE(unit.contains("ExecStart=/usr/bin/vovaze-recorder "));
    // The installed program path is replaced with this build's, because verify requires the
    // executable to exist.
    unit.replace("ExecStart=/usr/bin/vovaze-recorder ",
                 "ExecStart=" + QByteArray(VOVAZE_RECORDER_PROGRAM) + ' ');
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The copy keeps the unit's template name, with the @ before .service.
    QFile copy(dir.filePath(QStringLiteral("vovaze-recorder@.service")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(unit);
    copy.close();
    int code = -1;
    // --man=no keeps verify from checking the documentation pages the unit refers to.
    const QByteArray output = RunTool(
        analyze, {QStringLiteral("verify"), QStringLiteral("--man=no"), copy.fileName()}, &code);
    EXPECT_EQ(code, 0) << output.constData();
    // Unknown settings are only warned about.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.constData();
}

}  // namespace
