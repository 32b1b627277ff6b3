// How the link's notifications and the player's events reach the displays and the files.
#include "link/MeterCodes.h"
#include "mainwindow/NotificationRouter.h"
#include "mainwindow/WindowSink.h"
#include "mainwindow/WindowState.h"
#include "recording/CLogFile.h"
#include "replay/CReplayPlayer.h"
#include "support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writes down every display call as one short line.
class SinkRecorder : public WindowSink {
public:
    // Each override appends one short line of fixed wording, so a test can compare the whole
    // ordered sequence of display calls with a list of strings.
    void ShowSensorType(std::int32_t sensorType) override {
        m_calls.push_back("type " + std::to_string(sensorType));
    }
    // The reflected flag is written as 0 or 1, which is how the configuration tests check whether
    // the reflected channel was asked for.
    void ShowConfig(const MeterConfig& config, bool showReflected) override {
        m_calls.push_back("config " + std::to_string(config.features) + " rfl " +
                          std::to_string(showReflected));
    }
    // A readout line keeps the time and status, while a chart line keeps the time and validity, so
    // a status-only sample shows up as "valid 0".
    void ShowSample(const MeasurementSample& sample) override {
        m_calls.push_back("readout " + std::to_string(sample.timeMs) + " status " +
                          std::to_string(sample.status));
    }
    void ChartSample(const MeasurementSample& sample) override {
        m_calls.push_back("chart " + std::to_string(sample.timeMs) + " valid " +
                          std::to_string(sample.valid));
    }
    void ClearChart() override { m_calls.emplace_back("clear"); }
    void RepaintChart() override { m_calls.emplace_back("repaint"); }
    void ShowPosition(int position) override {
        m_calls.push_back("position " + std::to_string(position));
    }
    void ReplayEnded() override { m_calls.emplace_back("ended"); }
    // The full path of the file is written before the colon, so the failure test can match that
    // prefix and ignore the reason text.
    void RecordingFailed(const QString& file, const QString& reason) override {
        m_calls.emplace_back("failed " + file.toStdString() + ": " + reason.toStdString());
    }

    std::vector<std::string> m_calls;
};

using Calls = std::vector<std::string>;

// The router is built over a recording sink, window state, shared configuration, log and player,
// and each test reads these members back after calling it.
class Router : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Every test starts from the no-meter features value, so a changed configuration
        // afterwards comes from the router.
        m_config.features = meter::kNoMeter;
    }

    // Passes a pointer payload as the LParam, the way a link message carries its data, and the
    // pointee must outlive the call.
    platform::LResult Send(platform::WParam wParam, const void* data) {
        return m_router.OnSensorMessage(wParam, reinterpret_cast<platform::LParam>(data));
    }

    // The files are opened before the router is told, and the window's recording flag is set,
    // because the tests expect nothing to be written while that flag is clear.
    void StartRecording(int interval) {
        ASSERT_TRUE(m_log.Open(Base(), true));
        m_state.recording = true;
        m_router.StartRecording(interval);
    }

    QString Base() const { return m_dir.filePath(QStringLiteral("r")); }

    // Reads the recording back after closing it.
    void ReadBack(SampleList& samples, std::vector<MeterConfig>& configs) {
        // Closes the writer first, so everything written is on disk before a second CLogFile opens
        // the same base for reading.
        m_log.Close();
        CLogFile reader;
        ASSERT_TRUE(reader.Open(Base(), false));
        ASSERT_TRUE(reader.ReadAll(samples, configs));
    }

    QTemporaryDir m_dir;
    SinkRecorder m_sink;
    WindowState m_state;
    MeterConfig m_config;
    CLogFile m_log;
    CReplayPlayer m_player;
    // Declared last, so every member it is built from has already been constructed when the router
    // is.
    NotificationRouter m_router{m_sink, m_state, m_config, m_log, m_player};
};

TEST_F(Router, linkStatusSetsTheSensorTypeAndChartsAStatusOnlySample) {
    struct Case {
        platform::LParam status;
        Calls calls;
        std::int32_t sensorType;
    };
    // Known statuses set the sensor type and chart one invalid sample at time 0. Status 7 is no
    // known code here, so no display call follows and the sensor type keeps its earlier value.
    const Case cases[] = {
        {meter::notify::kMeterLost, {"type -1", "chart 0 valid 0"}, -1},
        {meter::notify::kSensorError, {"type 0", "chart 0 valid 0"}, 0},
        {7, {}, 579},  // unknown status: nothing at all
    };
    for (const auto& c : cases) {
        m_sink.m_calls.clear();
        // Set again before every case, so each case starts from the same configuration whatever
        // the previous case left behind.
        m_config.features = meter::kSensor7310;
        EXPECT_EQ(m_router.OnSensorMessage(meter::notify::kLinkStatus, c.status), 0);
        EXPECT_EQ(m_sink.m_calls, c.calls) << "status " << c.status;
        EXPECT_EQ(m_router.SensorType(), c.sensorType) << "status " << c.status;
    }
}

TEST_F(Router, configurationIsCopiedAndAppliedWithItsReflectedChannel) {
    // kSensor7310 expects the reflected flag on and kSensor7311 expects it off, and the expected
    // line below builds this from code == kSensor7310.
    for (const std::int32_t code : {meter::kSensor7310, meter::kSensor7311}) {
        m_sink.m_calls.clear();
        const MeterConfig config = recording::MakeConfig(20080305, 1000, code);
        Send(meter::notify::kConfigComplete, &config);
        // The router copies the payload into the shared configuration, so the stack copy may go
        // out of scope once Send returns.
        EXPECT_TRUE(recording::SameConfig(m_config, config));
        const Calls expected{"config " + std::to_string(code) + " rfl " +
                             std::to_string(code == meter::kSensor7310)};
        EXPECT_EQ(m_sink.m_calls, expected);
    }
}

TEST_F(Router, samplesCarryTheCurrentSensorTypeToReadoutAndChart) {
    const MeterConfig config = recording::MakeConfig(20080305, 1000, meter::kSensor7312);
    Send(meter::notify::kConfigComplete, &config);
    m_sink.m_calls.clear();
    const MeasurementSample sample = recording::MakeSample(1, 20080305, 2000, 99);
    Send(meter::notify::kNewSample, &sample);
    // The readout comes first and the chart second, both with the sample's time, and the chart
    // marks the sample valid.
    EXPECT_EQ(m_sink.m_calls, (Calls{"readout 2000 status 5087", "chart 2000 valid 1"}));
}

TEST_F(Router, nothingIsWrittenWhenNotRecording) {
    // The files are open but m_state.recording stays false, so no configuration, reading or status
    // line may reach them.
    ASSERT_TRUE(m_log.Open(Base(), true));
    const MeterConfig config = recording::MakeConfig(20080305, 1000);
    Send(meter::notify::kConfigComplete, &config);
    const MeasurementSample sample = recording::MakeSample(1);
    Send(meter::notify::kNewSample, &sample);
    m_router.OnSensorMessage(meter::notify::kLinkStatus, meter::notify::kMeterLost);
    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    EXPECT_EQ(samples.size(), 0u);
    EXPECT_EQ(configs.size(), 0u);
}

TEST_F(Router, recordingKeepsConfigurationsStatusLinesAndReadingsAtTheInterval) {
    // With interval 1 and readings 500 ms apart, only offsets 0, 1000 and 2000 are kept out of 0,
    // 500, 1000, 1500, 2000 and 2500, as the expected list below shows.
    StartRecording(1);
    const MeterConfig config = recording::MakeConfig(20080305, 1000);
    Send(meter::notify::kConfigComplete, &config);
    std::vector<MeasurementSample> sent;
    for (int i = 0; i < 6; ++i) {  // 500 ms apart
        sent.push_back(recording::MakeSample(i, 20080305, 36'000'000 + i * 500));
        Send(meter::notify::kNewSample, &sent.back());
    }
    // While recording, each link status becomes one status line with valid 0, whose status is the
    // sensor type it set: -1 for a lost meter and 0 for a sensor error.
    m_router.OnSensorMessage(meter::notify::kLinkStatus, meter::notify::kMeterLost);
    m_router.OnSensorMessage(meter::notify::kLinkStatus, meter::notify::kSensorError);
    Send(meter::notify::kConfigComplete, &config);
    // This reading is 1200 ms after the last kept one, at 36'002'000, so it is kept as the final
    // line after the status lines and the repeated configuration.
    const MeasurementSample after = recording::MakeSample(9, 20080305, 36'003'200);
    Send(meter::notify::kNewSample, &after);

    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    // Both configurations are written, including the one sent again after the status lines.
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_TRUE(recording::SameConfig(configs[0], config));
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        // (timeMs or -1 for a status line, status)
        {36'000'000, 579}, {36'001'000, 579}, {36'002'000, 579},
        {-1, -1},          {-1, 0},           {36'003'200, 579}};
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(samples[i].status, expected[i].second) << "line " << i;
        // A negative expected time marks a status line, and a status line's time is not checked.
        if (expected[i].first >= 0) {
            EXPECT_EQ(samples[i].timeMs, expected[i].first) << "line " << i;
            EXPECT_EQ(samples[i].valid, 1) << "line " << i;
        } else {
            EXPECT_EQ(samples[i].valid, 0) << "line " << i;
        }
    }
}

TEST_F(Router, aWriteThatFailsIsReportedWithTheFileAndTheSampleIsStillShown) {
    // Each kind of write, with the file shut beneath the recording so that it fails.
    struct Case {
        const char* name;
        // The lambda captures this, so it can use the fixture's Send and router from inside the
        // loop.
        std::function<void()> send;
        std::string shown;  // the display call that must still happen
        // The file name is relative to the temporary folder: readings and status lines go to
        // r.log, configurations to r.dat.
        QString file;
    };
    const Case cases[] = {
        {"reading",
         [this] {
             const MeasurementSample sample = recording::MakeSample(1, 20080305, 5000);
             Send(meter::notify::kNewSample, &sample);
         },
         "readout 5000 status -1", QStringLiteral("r.log")},
        {"status line",
         [this] {
             m_router.OnSensorMessage(meter::notify::kLinkStatus, meter::notify::kMeterLost);
         },
         "chart 0 valid 0", QStringLiteral("r.log")},
        {"configuration",
         [this] {
             const MeterConfig config = recording::MakeConfig(20080305, 1000);
             Send(meter::notify::kConfigComplete, &config);
         },
         "config 579 rfl 1", QStringLiteral("r.dat")},
    };
    for (const auto& c : cases) {
        m_sink.m_calls.clear();
        m_config.features = meter::kNoMeter;
        // StartRecording reopens both files on each pass, and the next two lines close them again
        // beneath the log object, so its next write of either kind fails.
        StartRecording(1);
        m_log.m_text.Close();
        m_log.m_configs.Close();
        c.send();
        // The report must begin with the failing file's full path. Exactly one match is required,
        // so a failure reported twice or under the other file fails the case.
        const std::string failed = "failed " + m_dir.filePath(c.file).toStdString() + ": ";
        std::size_t failures = 0;
        for (const auto& call : m_sink.m_calls) {
            // rfind from position 0 tests whether the call starts with the prefix.
            failures += call.rfind(failed, 0) == 0 ? 1u : 0u;
        }
        EXPECT_EQ(failures, 1u) << c.name << ": " << ::testing::PrintToString(m_sink.m_calls);
        EXPECT_NE(std::find(m_sink.m_calls.begin(), m_sink.m_calls.end(), c.shown),
                  m_sink.m_calls.end())
            << c.name << ": " << ::testing::PrintToString(m_sink.m_calls);
    }
}

// Loads four readings at 1000, 2000, 3000 and 4000 ms, and keeps pointers to them, since sample
// events and batches carry pointers.
class ReplayEvents : public Router {
protected:
    void SetUp() override {
        Router::SetUp();
        SampleList samples;
        for (int i = 0; i < 4; ++i) {
            samples.push_back(recording::MakeSample(i, 20080305, 1000 * (i + 1)));
        }
        m_player.Load(std::move(samples), {});
        for (std::size_t i = 0; i < 4; ++i) {
            // The pointers point into the player's own list after Load, so they stay valid only
            // while that list is not reloaded.
            m_pointers.push_back(&m_player.m_samples[i]);
        }
    }

    // A batch is a start pointer into m_pointers plus a count, e.g. Batch(2, 2) covers the
    // readings at 3000 and 4000 ms.
    CReplayPlayer::SampleBatch Batch(std::size_t from, std::size_t count) const {
        return {m_pointers.data() + from, count};
    }

    std::vector<const MeasurementSample*> m_pointers;
};

TEST_F(ReplayEvents, eachEventUpdatesDisplaysPositionAndFlags) {
    struct Case {
        const char* name;
        int code;
        int position;  // the player's position when the event comes
        std::size_t from;
        std::size_t count;
        Calls calls;
        bool rewindPending;
        bool replaying;
    };
    // Sample and advance show the batch's last reading in the readout and chart every reading.
    // Rewind also clears the chart first and repaints after. Only the end event leaves
    // rewindPending set and clears replaying.
    const Case cases[] = {
        {"sample",
         CReplayPlayer::kEventSample,
         1,
         1,
         1,
         {"readout 2000 status 579", "position 1", "chart 2000 valid 1"},
         false,
         true},
        {"rewind redraws from the start",
         CReplayPlayer::kEventRewind,
         2,
         0,
         3,
         {"position 2", "clear", "readout 3000 status 579", "chart 1000 valid 1",
          "chart 2000 valid 1", "chart 3000 valid 1", "repaint"},
         false,
         true},
        {"rewind with nothing",
         CReplayPlayer::kEventRewind,
         0,
         0,
         0,
         {"position 0", "clear", "repaint"},
         false,
         true},
        {"advance appends",
         CReplayPlayer::kEventAdvance,
         3,
         2,
         2,
         {"readout 4000 status 579", "position 3", "chart 3000 valid 1", "chart 4000 valid 1"},
         false,
         true},
        {"advance by nothing", CReplayPlayer::kEventAdvance, 3, 0, 0, {"position 3"}, false, true},
        {"end", CReplayPlayer::kEventEnd, 3, 0, 0, {"position 3", "ended"}, true, false},
    };
    for (const auto& c : cases) {
        m_sink.m_calls.clear();
        m_state.replaying = true;
        m_state.fileLoaded = true;
        m_state.rewindPending = true;
        m_player.m_position = c.position;
        const CReplayPlayer::SampleBatch batch = Batch(c.from, c.count);
        // A sample event carries one reading pointer, the end event carries none, and rewind and
        // advance carry a pointer to the batch.
        const void* data = c.code == CReplayPlayer::kEventSample
                               ? static_cast<const void*>(m_pointers[c.from])
                           : c.code == CReplayPlayer::kEventEnd ? nullptr
                                                                : &batch;
        EXPECT_EQ(m_router.OnReplayEvent(c.code, data), 0);
        EXPECT_EQ(m_sink.m_calls, c.calls) << c.name;
        EXPECT_EQ(m_state.rewindPending, c.rewindPending) << c.name;
        EXPECT_EQ(m_state.replaying, c.replaying) << c.name;
        EXPECT_TRUE(m_state.fileLoaded) << c.name;
    }
}

TEST_F(ReplayEvents, replayedConfigurationIsAppliedAndAMissingOneIgnored) {
    const MeterConfig config = recording::MakeConfig(20080305, 1000, meter::kSensor7311);
    m_router.OnReplayEvent(CReplayPlayer::kEventConfig, &config);
    EXPECT_EQ(m_sink.m_calls, (Calls{"config 581 rfl 0"}));
    EXPECT_EQ(m_router.SensorType(), meter::kSensor7311);
    m_sink.m_calls.clear();
    // A null configuration changes neither the displays nor the sensor type set by the one before
    // it.
    m_router.OnReplayEvent(CReplayPlayer::kEventConfig, nullptr);
    EXPECT_TRUE(m_sink.m_calls.empty());
    EXPECT_EQ(m_router.SensorType(), meter::kSensor7311);
}

TEST_F(ReplayEvents, replayIsNeverWrittenToTheRecording) {
    // Opened with interval 0, so a written reading would be kept, which makes the empty result
    // show that replay writes nothing.
    StartRecording(0);
    m_state.recording = false;  // replay clears it; the files may still be open
    m_router.OnReplayEvent(CReplayPlayer::kEventSample, m_pointers[0]);
    SampleList samples;
    std::vector<MeterConfig> configs;
    ReadBack(samples, configs);
    EXPECT_EQ(samples.size(), 0u);
}

}  // namespace
