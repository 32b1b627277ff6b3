// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A session on a scripted serial line: what its subscribers hear and what it records.
#include "link/LinkFixture.h"
#include "link/MeterCodes.h"
#include "platform/LocalClock.h"
#include "platform/WindowMessage.h"
#include "recording/CConfigLog.h"
#include "recording/CLogFile.h"
#include "scripted/ScriptedCommDevice.h"
#include "session/MeterSession.h"
#include "session/RecordingPath.h"
#include "settings/SettingsRecord.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingFixture.h"
#include "support/SmallDisk.h"
#include "support/SteppedClock.h"
#include "support/StopRealTimer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::SteppedClock;

// Writes down every signal of a session as one short line.
class Subscriber {
public:
    explicit Subscriber(MeterSession& session) {
        QObject::connect(&session, &MeterSession::configReceived, &m_context,
                         [this](const MeterConfig& c) { Add("config " + Int(c.features)); });
        QObject::connect(&session, &MeterSession::sampleReceived, &m_context,
                         [this](const MeasurementSample& s) {
                             Add("sample " + Int(s.timeMs) + " status " + Int(s.status));
                         });
        QObject::connect(&session, &MeterSession::statusReported, &m_context,
                         [this](MeterStatus s) { Add("reported " + Name(s)); });
        QObject::connect(&session, &MeterSession::meterStatusChanged, &m_context,
                         [this](MeterStatus s) { Add("now " + Name(s)); });
        QObject::connect(&session, &MeterSession::deviceLost, &m_context,
                         [this](const QString& why) { Add("device lost " + why.toStdString()); });
        QObject::connect(&session, &MeterSession::deviceBack, &m_context,
                         [this] { Add("device back"); });
        QObject::connect(&session, &MeterSession::recordingStarted, &m_context,
                         [this](const QString&) { Add("recording"); });
        QObject::connect(&session, &MeterSession::recordingStopped, &m_context,
                         [this] { Add("stopped"); });
        QObject::connect(&session, &MeterSession::recordingFailed, &m_context,
                         [this](const QString& file, const QString& reason) {
                             Add("failed " + file.toStdString() + ": " + reason.toStdString());
                         });
    }

    std::vector<std::string> Take() { return std::exchange(m_heard, {}); }
    const std::vector<std::string>& Heard() const { return m_heard; }

private:
    static std::string Int(std::int64_t v) { return std::to_string(v); }
    static std::string Name(MeterStatus s) { return MeterStatusName(s).toStdString(); }
    void Add(std::string line) { m_heard.push_back(std::move(line)); }

    std::vector<std::string> m_heard;
    QObject m_context;  // ends the connections with the subscriber
};

using Heard = std::vector<std::string>;

class Session : public ::testing::Test {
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
        ASSERT_EQ(m_session.Connect(), CMeterLink::kDone);
    }
    void TearDown() override { platform::LocalClock::SetSource(nullptr); }

    void Meter(const QByteArray& bytes) { m_device->Deliver(bytes); }
    void Configure() {
        Meter("7300 ZUZ V1.0\r\n");
        Meter(kConfigBlock);
    }
    // One polling tick answered with a reading, `ms` after the last.
    void Reading(int ms = 500) {
        SteppedClock::Advance(ms);
        m_session.Link().OnTimer(CMeterLink::kPhasePoll);
        Meter("D12.5,0.5\r\n");
    }
    void ReadingAfterASecond() { Reading(1000); }
    void SensorError() { Meter("ERRsensor\r\n"); }
    // Polling ticks without an answer until the link declares the meter lost (the first tick
    // after an answer counts nothing).
    void Silence() {
        for (int i = 0; i < 5; ++i) {
            SteppedClock::Advance(500);
            m_session.Link().OnTimer(CMeterLink::kPhasePoll);
        }
    }

    QString Folder() const { return m_dir.filePath(QStringLiteral("logs")); }
    QString Base() const { return Folder() + QStringLiteral("/2008-03-05 10-00-00"); }

    // The recording read back.
    void ReadBack(SampleList& samples, std::vector<MeterConfig>& configs) {
        CLogFile reader;
        ASSERT_TRUE(reader.Open(Base(), false));
        ASSERT_TRUE(reader.ReadAll(samples, configs));
    }

    QTemporaryDir m_dir;
    SettingsRecord m_settings;
    MeterSession m_session;
    ScriptedCommDevice* m_device = nullptr;
};

TEST_F(Session, subscribersHearIdentifyConfigurationReadingsLossAndReturnInOrder) {
    Subscriber first(m_session);
    Subscriber second(m_session);
    EXPECT_EQ(m_session.SensorType(), meter::kNoMeter);
    EXPECT_FALSE(m_session.Status().has_value());

    Heard all;
    const auto take = [&] {
        Heard lines = first.Take();
        all.insert(all.end(), lines.begin(), lines.end());
        return lines;
    };
    Configure();
    Reading();
    Reading();
    EXPECT_EQ(take(), (Heard{"now present", "config 579", "sample 36000500 status 579",
                             "sample 36001000 status 579"}));
    EXPECT_EQ(+m_session.Config().features, meter::kSensor7310);

    // The meter falls silent while polling: the link reports the loss twice, the status changes
    // once, and what follows carries no sensor.
    Silence();
    EXPECT_EQ(take(), (Heard{"now lost", "reported lost", "reported lost"}));
    EXPECT_EQ(m_session.SensorType(), meter::kNoMeter);

    // It answers again: identified, configured, present.
    Configure();
    EXPECT_EQ(take(), (Heard{"now present", "config 579"}));

    // No sensor plugged in, then the adapter is pulled and comes back.
    Meter("ERRsensor\r\n");
    EXPECT_EQ(m_session.SensorType(), meter::kNoSensor);
    Reading();
    m_device->m_refuseOpen = true;
    m_device->Unplug();
    m_session.Link().TryReopen();  // still away: nothing more
    m_device->m_refuseOpen = false;
    m_session.Link().TryReopen();
    EXPECT_EQ(take(),
              (Heard{"now no sensor", "reported no sensor", "sample 36004000 status 0",
                     "device lost device unplugged", "now lost", "reported lost", "device back"}));
    Configure();
    EXPECT_EQ(take(), (Heard{"now present", "config 579"}));

    EXPECT_EQ(second.Take(), all) << "the second subscriber heard the same, in the same order";
}

TEST_F(Session, disconnectForgetsTheConfigurationAndTheStatus) {
    Configure();
    Subscriber heard(m_session);
    m_session.Disconnect();
    EXPECT_EQ(m_session.SensorType(), meter::kNoMeter);
    EXPECT_FALSE(m_session.Status().has_value());
    ASSERT_EQ(m_session.Connect(), CMeterLink::kDone);
    EXPECT_TRUE(heard.Heard().empty());
    Configure();
    EXPECT_EQ(heard.Take(), (Heard{"now present", "config 579"}));
}

TEST_F(Session, messagesWithoutAKnownKindOrRecordAreDropped) {
    Configure();
    Subscriber heard(m_session);
    const unsigned message = platform::RegisterWindowMessage("SensorMessage");
    struct Case {
        platform::WParam kind;
        platform::LParam lParam;
    };
    const Case cases[] = {
        {meter::notify::kLinkStatus, 7},  // no status the link sends
        {meter::notify::kConfigComplete, 0},
        {meter::notify::kNewSample, 0},
        {9, 0},
    };
    for (const auto& c : cases) {
        platform::SendMessage(&m_session, message, c.kind, c.lParam);
    }
    EXPECT_TRUE(heard.Heard().empty()) << ::testing::PrintToString(heard.Heard());
    EXPECT_EQ(m_session.SensorType(), meter::kSensor7310);
    EXPECT_EQ(m_session.Status(), MeterStatus::Present);
}

TEST_F(Session, recordingKeepsTheConfigurationFirstStatusLinesAndReadingsAtTheInterval) {
    Subscriber heard(m_session);
    Configure();
    Reading();  // before the recording: not written
    ASSERT_TRUE(m_session.StartRecording(Folder(), 1)) << "the folder is created";
    EXPECT_TRUE(m_session.IsRecording());
    EXPECT_EQ(m_session.RecordingBase(), Base());
    for (int i = 0; i < 6; ++i) {  // 500 ms apart: every second one is kept
        Reading();
    }
    Silence();
    Meter("ERRsensor\r\n");
    Configure();
    Reading(200);  // a status line does not count for the interval
    m_session.StopRecording();
    Reading(2000);  // after the recording: not written
    EXPECT_FALSE(m_session.IsRecording());
    const Heard all = heard.Take();
    EXPECT_EQ(std::count(all.begin(), all.end(), "recording"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "stopped"), 1);

    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(+configs[0].features, meter::kSensor7310) << "the configuration in force comes first";
    struct Line {
        std::int32_t timeMs;  // -1 for a status-only line
        std::int32_t status;
    };
    const Line expected[] = {{36'001'000, 579}, {36'002'000, 579}, {36'003'000, 579}, {-1, -1},
                             {-1, -1},          {-1, 0},           {36'006'200, 579}};
    ASSERT_EQ(samples.size(), std::size(expected));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].status, expected[i].status) << "line " << i;
        EXPECT_EQ(samples[i].valid, expected[i].timeMs >= 0 ? 1 : 0) << "line " << i;
        if (expected[i].timeMs >= 0) {
            EXPECT_EQ(samples[i].timeMs, expected[i].timeMs) << "line " << i;
        }
    }
}

TEST_F(Session, recordingWithoutASensorStartsWithoutAConfiguration) {
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
    Configure();
    Reading();
    Reading(1);  // interval 0 keeps every reading
    m_session.StopRecording();
    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    EXPECT_EQ(configs.size(), 1u) << "only the one that arrived while recording";
    EXPECT_EQ(samples.size(), 2u);
}

TEST_F(Session, aRecordingThatCannotStartSaysWhereAndWhy) {
    Subscriber heard(m_session);
    ASSERT_TRUE(QFile(Folder()).open(QIODevice::WriteOnly)) << "a file where the folder belongs";
    EXPECT_FALSE(m_session.StartRecording(Folder(), 1));
    EXPECT_FALSE(m_session.IsRecording());
    const Heard lines = heard.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("failed " + Folder().toStdString() + ": ", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), ("failed " + Folder().toStdString() + ": ").size());
}

TEST_F(Session, aWriteThatFailsStopsTheRecordingOnceAndReadingsGoOn) {
    // Each kind of write, into files that may not grow any more.
    struct Case {
        const char* name;
        std::function<void()> cause;
        const char* extension;
        std::string stillHeard;
    };
    const Case cases[] = {
        {"reading", [this] { ReadingAfterASecond(); }, ".log", "sample"},
        {"status line", [this] { SensorError(); }, ".log", "reported no sensor"},
        {"configuration", [this] { Configure(); }, ".dat", "config 579"},
    };
    for (const auto& c : cases) {
        Configure();
        ASSERT_TRUE(m_session.StartRecording(Folder(), 1)) << c.name;
        const QString base = m_session.RecordingBase();
        Subscriber heard(m_session);
        {
            FileSizeLimit full(1);
            c.cause();
            Reading(1000);  // the recording is gone: nothing more fails
        }
        const Heard lines = heard.Take();
        const std::string failed = "failed " + (base + c.extension).toStdString() + ": ";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(failed, 0) == 0; }),
                  1)
            << c.name << ": " << ::testing::PrintToString(lines);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "stopped"), 1) << c.name;
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(c.stillHeard, 0) == 0; }),
                  lines.end())
            << c.name << ": shown whether or not it was written";
        EXPECT_FALSE(m_session.IsRecording()) << c.name;
        // Stopped before the subscribers were told.
        const auto stopped = std::find(lines.begin(), lines.end(), "stopped");
        const auto told = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(failed, 0) == 0;
        });
        EXPECT_LT(stopped, told) << c.name;
        SteppedClock::Advance(1000);  // the next recording gets a name of its own
    }
}

// Recordings started in the same second, by this session or any other writer, each get names of
// their own: the whole set moves to the next name whose .log, .dat and events file are all free.
TEST_F(Session, recordingsStartedInOneSecondTakeTheNextFreeNameAndKeepTheirLines) {
    struct Case {
        const char* name;
        std::vector<const char*> inTheWay;  // files there before the start
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"free", {}, ""},
        {"a .log", {".log"}, " (2)"},
        {"an events file alone", {".events.csv"}, " (2)"},
        {"a .dat alone", {".dat"}, " (2)"},
        {"the first two names", {".log", " (2).dat"}, " (3)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("2008-03-05 10-00-00"));
        for (const char* suffix : c.inTheWay) {
            ASSERT_TRUE(recording::WriteBytes(name + QString::fromLatin1(suffix), "kept\n"));
        }
        Configure();
        ASSERT_TRUE(m_session.StartRecording(dir.path(), 0)) << c.name;
        EXPECT_EQ(m_session.RecordingBase(), name + QString::fromLatin1(c.expected)) << c.name;
        Reading(1);
        m_session.StopRecording();
        for (const char* suffix : c.inTheWay) {
            EXPECT_EQ(testsupport::ReadAll(name + QString::fromLatin1(suffix)), "kept\n")
                << c.name << ": " << suffix;
        }
    }

    // Every name of the second taken: the start fails, saying so, and makes nothing.
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("2008-03-05 10-00-00"));
        for (int n = 1; n <= MeterSession::kMaxSameName; ++n) {
            ASSERT_TRUE(recording::WriteBytes(
                recording_path::Numbered(name, n) + QStringLiteral(".events.csv"), "kept\n"));
        }
        Subscriber heard(m_session);
        EXPECT_FALSE(m_session.StartRecording(dir.path(), 0));
        const Heard lines = heard.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("every name of this second is taken"), std::string::npos)
            << lines[0];
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), MeterSession::kMaxSameName);
    }

    // Two sessions writing at once into one folder in one second: neither loses a line.
    MeterSession other;
    SettingsRecord settings;
    other.Create(&settings);
    Configure();
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
    ASSERT_TRUE(other.StartRecording(Folder(), 0));
    EXPECT_EQ(other.RecordingBase(), Base() + QStringLiteral(" (2)"));
    Reading(1);
    Reading(1);
    m_session.StopRecording();
    other.StopRecording();
    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    EXPECT_EQ(samples.size(), 2u);
    EXPECT_EQ(configs.size(), 1u);
}

// Files of this process may not be written at all, or the folder is a file system that is full:
// every try to start fails with the system's reason and leaves no file behind.
TEST_F(Session, aStartThatCannotWriteLeavesNoFileHoweverOftenItIsTried) {
    struct Case {
        const char* name;
        bool fullDisk;  // a small file system filled up; otherwise a file-size limit
        int error;
        const char* english;  // Qt says some reasons in English, others in the system's language
    };
    const Case cases[] = {{"file-size limit", false, EFBIG, "File too large"},
                          {"full disk", true, ENOSPC, "No space left on device"}};
    for (const Case& c : cases) {
        QString folder = Folder();
        SmallDisk disk;
        if (c.fullDisk) {
            folder = m_dir.filePath(QStringLiteral("small"));
            ASSERT_TRUE(QDir().mkpath(folder));
            if (!disk.Mount(folder)) {
                GTEST_SKIP() << "no tmpfs may be mounted here";
            }
            // Filled to the last byte; the filler itself may be cut short.
            QFile filler(folder + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            filler.write(QByteArray(32768, 'x'));
            filler.close();
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        const QStringList before = QDir(folder).entryList(QDir::Files);
        Configure();
        Subscriber heard(m_session);
        for (int attempt = 0; attempt < 3; ++attempt) {
            {
                std::optional<FileSizeLimit> limit;
                if (!c.fullDisk) {
                    limit.emplace(0);
                }
                EXPECT_FALSE(m_session.StartRecording(folder, 1)) << c.name;
            }
            EXPECT_FALSE(m_session.IsRecording()) << c.name;
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), before) << c.name << ", try " << attempt;
            SteppedClock::Advance(
                attempt % 2 == 0 ? 10 : 10'000);  // a retry within the second and after it
        }
        const Heard lines = heard.Take();
        ASSERT_EQ(lines.size(), 3u) << c.name << ": " << ::testing::PrintToString(lines);
        for (const std::string& line : lines) {
            EXPECT_TRUE(line.find(std::strerror(c.error)) != std::string::npos ||
                        line.find(c.english) != std::string::npos)
                << c.name << ": " << line;
        }
    }
}

// A write that fails before the first line leaves no empty pair; once a line is written the
// recording is kept, whatever fails after it.
TEST_F(Session, aFailedWriteRemovesARecordingOnlyWhileItHoldsNoLine) {
    for (const int linesBefore : {0, 2}) {
        Configure();
        ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
        const QString base = m_session.RecordingBase();
        for (int i = 0; i < linesBefore; ++i) {
            Reading(1);
        }
        {
            FileSizeLimit full(1);
            Reading(1);
        }
        EXPECT_FALSE(m_session.IsRecording());
        const bool kept = linesBefore > 0;
        EXPECT_EQ(QFile::exists(base + QStringLiteral(".log")), kept) << linesBefore;
        EXPECT_EQ(QFile::exists(base + QStringLiteral(".dat")), kept) << linesBefore;
        if (kept) {
            CLogFile reader;
            SampleList samples;
            std::vector<MeterConfig> configs;
            ASSERT_TRUE(reader.Open(base, false));
            ASSERT_TRUE(reader.ReadAll(samples, configs));
            EXPECT_EQ(samples.size(), static_cast<std::size_t>(linesBefore));
            EXPECT_EQ(configs.size(), 1u);
        }
        SteppedClock::Advance(1000);
    }
}

// What the session tells of the recording's growth is what its files hold: every pair of a
// restart, configurations, status lines and the first bytes of a line cut short by a full file.
// It is counted as written: a file changed behind the session's back does not change it.
TEST_F(Session, recordingGrowthToldIsWhatTheFilesHold) {
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    QObject context;
    QObject::connect(&m_session, &MeterSession::recordingGrew, &context,
                     [&](std::uint64_t l, std::uint64_t b) {
                         lines += l;
                         bytes += b;
                     });
    Configure();
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
    const QString first = m_session.RecordingBase();
    Reading();
    Silence();
    Configure();
    Reading();
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0)) << "a restart: the next pair";
    const QString second = m_session.RecordingBase();
    ASSERT_NE(second, first);
    Reading();
    SensorError();
    Configure();
    Reading();
    const QString secondLog = second + QStringLiteral(".log");
    {
        FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(secondLog).size() + 20));
        Reading();  // 20 bytes of it reach the file, then the write fails
    }
    ASSERT_FALSE(m_session.IsRecording());

    std::uint64_t fileLines = 0;
    std::uint64_t fileBytes = 0;
    for (const QString& base : {first, second}) {
        const QByteArray log = testsupport::ReadAll(base + QStringLiteral(".log"));
        fileLines += static_cast<std::uint64_t>(log.count('\n')) - 1;  // not the header
        fileBytes += static_cast<std::uint64_t>(log.size()) +
                     static_cast<std::uint64_t>(QFileInfo(base + QStringLiteral(".dat")).size());
    }
    EXPECT_EQ(lines, fileLines);
    EXPECT_EQ(bytes, fileBytes);
    EXPECT_FALSE(testsupport::ReadAll(secondLog).endsWith('\n')) << "the line was cut short";

    // Emptied and replaced behind its back, the files of a running recording count on from what
    // was written to them.
    const std::uint64_t linesBefore = lines;
    const std::uint64_t bytesBefore = bytes;
    ASSERT_TRUE(m_session.StartRecording(Folder(), 0));
    const QString third = m_session.RecordingBase();
    ASSERT_TRUE(QFile::resize(third + QStringLiteral(".log"), 0));
    ASSERT_TRUE(QFile::remove(third + QStringLiteral(".dat")));
    ASSERT_TRUE(recording::WriteBytes(third + QStringLiteral(".dat"), QByteArray(5000, 'x')));
    Reading();
    m_session.StopRecording();
    EXPECT_EQ(lines - linesBefore, 1u);
    // The .log is written on where it was, after a hole; the .dat counts its header and the
    // configuration, not the 5000 bytes now under its name.
    EXPECT_EQ(bytes - bytesBefore,
              static_cast<std::uint64_t>(QFileInfo(third + QStringLiteral(".log")).size()) +
                  CConfigLog::kHeaderSize + CConfigLog::kRecordSize);
}

}  // namespace
