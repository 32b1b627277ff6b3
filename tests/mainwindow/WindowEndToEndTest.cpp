// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window against the meter simulator on a real pseudo-terminal through QSerialPort: live
// readings, a recording across a silent meter, and the replay of that recording.
#include "mainwindow/SimulatedWindowFixture.h"
#include "mainwindow/WindowHarness.h"
#include "platform/SerialPortList.h"
#include "platform/WindowMessage.h"
#include "recording/LogLine.h"
#include "session/LoggingGate.h"
#include "session/SensorMessage.h"
#include "support/EventWait.h"
#include "support/PortsFolderFixture.h"
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace {

using harness::Trigger;

// Timeout for every wait on the simulator process; each wait returns as soon as its condition
// holds, so the bound matters only on failure.
constexpr int kWaitMs = 30000;

// Copies every "SensorMessage" the window's session gets while `m_on` is set, in order.
class MessageTap : public QObject {
public:
    // A flat copy of one decoded notice, with all four fields copied whatever the kind. Readers
    // look only at the field that kind carries: config for a finished configuration, status for
    // link status, sample for a new reading.
    struct Item {
        platform::WParam kind = 0;
        platform::LParam status = 0;
        MeterConfig config;
        MeasurementSample sample;
    };

    // Always returns false, so every event still reaches the session; the tap only watches. Each
    // decoded notice goes to m_all, and to m_recorded only while m_on is set.
    bool eventFilter(QObject*, QEvent* event) override {
        const std::optional<SensorNotice> notice = DecodeSensorMessage(*event);
        // Events that do not decode as a sensor message pass through untouched and are not
        // recorded.
        if (!notice) {
            return false;
        }
        Item item;
        item.kind = notice->kind;
        item.status = notice->status;
        item.config = notice->config;
        item.sample = notice->sample;
        m_all.push_back(item);
        if (m_on) {
            m_recorded.push_back(item);
        }
        return false;
    }

    // Counts the items of one kind from index `from` on. Tests pass an earlier m_all.size() to
    // count only what arrived after that moment; a `from` at or past the end gives 0.
    std::size_t Count(platform::WParam kind, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < m_all.size(); ++i) {
            n += m_all[i].kind == kind ? 1u : 0u;
        }
        return n;
    }

    // The test sets this just before Start Record and clears it just after Stop, so m_recorded
    // holds what the recording was sent.
    bool m_on = false;
    std::vector<Item> m_all;
    std::vector<Item> m_recorded;
};

class WindowEndToEnd : public SimulatedWindowFixture {
protected:
    void SetUp() override {
        SimulatedWindowFixture::SetUp();
        // Installed before show and before any Connect, so the notices from the first
        // identification are captured.
        m_window->Session().installEventFilter(&m_tap);
        m_window->show();
    }

    // Polls the condition while processing events, and gives false if kWaitMs passes first.
    bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    MessageTap m_tap;
};

// What the recording must hold for what the window was sent: every configuration, every status
// line, and the readings at least a second apart (less the tolerance) by their own stamps.
struct ExpectedLine {
    // False marks a status line; only sample.status is then meaningful.
    bool reading = false;
    MeasurementSample sample;
};

// Rebuilds the recording's expected lines from the tapped notices. A finished configuration is
// appended to `configs` and its features become the type stamped on later readings. A link status
// adds a status line. A reading is kept only if it comes at least 750 ms after the last kept one.
// Example: stamps of 0, 500, 1000 and 1500 ms keep 0 and 1000.
std::vector<ExpectedLine> ExpectedLog(const std::vector<MessageTap::Item>& items,
                                      std::int32_t sensorType, std::vector<MeterConfig>* configs) {
    std::vector<ExpectedLine> lines;
    std::int64_t last = -1;
    for (const auto& item : items) {
        if (item.kind == meter::notify::kConfigComplete) {
            configs->push_back(item.config);
            sensorType = item.config.features;
        } else if (item.kind == meter::notify::kLinkStatus) {
            // Status 0 gives -1 and any other value gives 0. The value is both the status line's
            // own status and the type stamped on the readings that follow, until the next
            // configuration.
            sensorType = item.status == 0 ? -1 : 0;
            ExpectedLine line;
            line.sample.status = sensorType;
            lines.push_back(line);
        } else if (item.kind == meter::notify::kNewSample) {
            const std::int64_t stamp = LoggingGate::StampMs(item.sample.date, item.sample.timeMs);
            // `last` moves only on kept readings, so gaps are measured from the last reading
            // written, not from the last one polled: a reading 740 ms after it is dropped, one 760
            // ms after it is kept.
            if (last >= 0 && stamp - last < 1000 - 250) {
                continue;
            }
            last = stamp;
            ExpectedLine line;
            line.reading = true;
            line.sample = item.sample;
            line.sample.status = sensorType;
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(WindowEndToEnd, liveRecordingAcrossASilentMeterThenItsReplay) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--silent-after"),
                    QStringLiteral("5"), QStringLiteral("--silent-for"), QStringLiteral("4")});

    // Connect: the 7310 configuration reaches strip, readout and chart buttons.
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    // Connect must raise no prompt; any message here means the port or the simulator failed.
    ASSERT_TRUE(m_prompts.m_messages.empty());
    ASSERT_TRUE(W().State().connected);
    // Two readings make sure the readout and the chart have both been fed before they are checked.
    ASSERT_TRUE(WaitFor([&] { return m_tap.Count(meter::notify::kNewSample) >= 2; }));
    EXPECT_EQ(+W().SensorInfo().Config().features, meter::kSensor7310);
    EXPECT_EQ(W().SensorInfo().SensorType(), meter::kSensor7310);
    EXPECT_EQ(W().Readout().SensorType(), meter::kSensor7310);
    EXPECT_FLOAT_EQ(+W().Readout().Config().fwdFullScale, 50.0f);
    for (const int id : {ctl::kRadioPower, ctl::kRadioDbm, ctl::kRadioMatch, ctl::kRadioVswr,
                         ctl::kRadioReturnLoss}) {
        auto* radio = W().findChild<QRadioButton*>(QString::number(id));
        ASSERT_NE(radio, nullptr);
        EXPECT_TRUE(radio->isEnabled()) << id;
    }
    EXPECT_EQ(W().findChild<QRadioButton*>(QString::number(ctl::kRadioDbm))->text(),
              QStringLiteral("Fwd && Rfl Power(dBm)"));
    // Samples reach the readout and the chart, stamped with the sensor type.
    EXPECT_TRUE(W().Readout().HasValidSample());
    EXPECT_FLOAT_EQ(+W().Readout().Sample().fwdW, 20.0f);
    EXPECT_EQ(+W().Readout().Sample().status, meter::kSensor7310);
    ASSERT_FALSE(W().Chart().Data().Samples().empty());
    EXPECT_FLOAT_EQ(W().Chart().Data().Samples().back().fwdW, 20.0f);
    EXPECT_TRUE(W().Chart().Data().ShowsReflected());

    // Record across the silence and the meter's return.
    m_tap.m_on = true;
    ASSERT_TRUE(Trigger(W(), cmd::kToolRecord));
    ASSERT_TRUE(m_prompts.m_messages.empty());
    const QString base = W().RecordingBase();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(W().windowTitle().endsWith(QFileInfo(base).fileName() + QStringLiteral(".log")));
    // Read after Record: the readings before the first new configuration carry this type, and the
    // file begins with this configuration.
    const std::int32_t sensorAtStart = W().Config().features;
    const MeterConfig configAtStart = W().Config();

    ASSERT_TRUE(WaitFor([&] { return W().Readout().SensorType() == meter::kNoMeter; }))
        << "the silence went unnoticed";
    EXPECT_EQ(W().SensorInfo().SensorType(), meter::kNoMeter);
    EXPECT_FALSE(W().Chart().Data().Samples().back().valid);
    // Notices from here on belong to the meter's return, so the counts below ignore the first
    // identification.
    const std::size_t atLoss = m_tap.m_all.size();
    ASSERT_TRUE(WaitFor([&] {
        return m_tap.Count(meter::notify::kConfigComplete, atLoss) >= 1 &&
               m_tap.Count(meter::notify::kNewSample, atLoss) >= 3;
    })) << "the meter did not come back";
    EXPECT_EQ(W().Readout().SensorType(), meter::kSensor7310);
    ASSERT_TRUE(Trigger(W(), cmd::kToolStop));
    m_tap.m_on = false;
    EXPECT_FALSE(W().State().recording);

    // The file holds what was sent, thinned to one reading a second.
    std::vector<MeterConfig> expectedConfigs{configAtStart};
    const auto expected = ExpectedLog(m_tap.m_recorded, sensorAtStart, &expectedConfigs);
    const QByteArray text = testsupport::ReadAll(base + QStringLiteral(".log"));
    QList<QByteArray> lines = text.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    // Lines end in "\r\n", so splitting at '\n' leaves the '\r' on each line.
    ASSERT_EQ(lines.takeFirst(),
              QByteArray(LogLine::kHeader.data(), static_cast<qsizetype>(LogLine::kHeader.size())) +
                  "\r");
    // The final line end leaves one empty element, which is removed here.
    ASSERT_EQ(lines.takeLast(), QByteArray());
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), expected.size());
    std::size_t readings = 0;
    std::size_t statusLines = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adding back the '\n' rebuilds the full line, with its "\r\n", as Format produces it.
        const QByteArray line = lines[static_cast<qsizetype>(i)] + "\n";
        if (expected[i].reading) {
            ++readings;
            // Readings must match the formatter byte for byte, stamped type included.
            const std::string formatted = LogLine::Format(expected[i].sample, {});
            EXPECT_EQ(line.toStdString(), formatted) << "line " << i;
        } else {
            // Status lines are parsed rather than compared, and checked only for their status,
            // zero validity and the "NO ZUZ" text.
            ++statusLines;
            MeasurementSample parsed;
            ASSERT_TRUE(LogLine::Parse(line.toStdString(), &parsed)) << "line " << i;
            EXPECT_EQ(parsed.status, expected[i].sample.status) << "line " << i;
            EXPECT_EQ(parsed.valid, 0) << "line " << i;
            EXPECT_TRUE(line.contains("NO ZUZ")) << line.constData();
        }
    }
    EXPECT_GE(readings, 4u);
    EXPECT_GE(statusLines, 1u);
    std::size_t polled = 0;
    for (const auto& item : m_tap.m_recorded) {
        polled += item.kind == meter::notify::kNewSample ? 1u : 0u;
    }
    // Fewer readings than were polled shows the one-a-second thinning took effect.
    EXPECT_LT(readings, polled) << "every reading was written: the interval is ignored";
    {
        CLogFile reader;
        ASSERT_TRUE(reader.Open(base, false));
        SampleList samples;
        std::vector<MeterConfig> configs;
        // ReadAll returns the configurations separately from the lines, so their count and order
        // can be checked against expectedConfigs.
        ASSERT_TRUE(reader.ReadAll(samples, configs));
        ASSERT_EQ(configs.size(), expectedConfigs.size());
        for (std::size_t i = 0; i < configs.size(); ++i) {
            EXPECT_TRUE(recording::SameConfig(configs[i], expectedConfigs[i])) << "config " << i;
        }
    }

    // Replay it.
    ASSERT_TRUE(Trigger(W(), cmd::kToolDisconnect));
    m_prompts.m_chosen = base + QStringLiteral(".log");
    ASSERT_TRUE(Trigger(W(), cmd::kToolOpen));
    ASSERT_TRUE(m_prompts.m_messages.empty());
    ASSERT_TRUE(W().State().fileLoaded);
    // The player has one entry per line of the file, status lines included.
    const int count = W().Replay().Player().SampleCount();
    ASSERT_EQ(static_cast<std::size_t>(count), expected.size());
    // Positions run from 0, so the bar's maximum is the last index.
    EXPECT_EQ(W().Progress().maximum(), count - 1);
    EXPECT_FALSE(W().Progress().isHidden());

    ASSERT_TRUE(Trigger(W(), cmd::kToolStart));
    EXPECT_EQ(W().Replay().Player().Position(), 0);
    EXPECT_EQ(W().Readout().SensorType(), meter::kSensor7310);
    ASSERT_TRUE(WaitFor([&] { return W().Replay().Player().Position() >= 1; }));

    // A click on the position bar seeks there.
    auto* bar = W().findChild<CReplayProgressBar*>(QString::number(cmd::kProgress));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, 3));
    // The position under the click's x; it is clamped because the mapping may fall outside 0 to
    // count - 1.
    const int target = static_cast<int>(bar->PositionFor(bar->width() / 2));
    EXPECT_EQ(W().Replay().Player().Position(), std::clamp(target, 0, count - 1));
    EXPECT_EQ(bar->value(), W().Replay().Player().Position());

    // Seeking to the last sample ends the replay; the next Start begins from the first.
    ASSERT_TRUE(Trigger(W(), cmd::kToolLast));
    EXPECT_FALSE(W().State().replaying);
    EXPECT_EQ(bar->value(), count - 1);
    // When the last expected line is a status line, this compares the value with itself, so only a
    // final reading's time is really checked.
    EXPECT_EQ(+W().Readout().Sample().timeMs, expected.back().reading
                                                  ? expected.back().sample.timeMs
                                                  : W().Readout().Sample().timeMs);
    EXPECT_TRUE(harness::Action(W(), cmd::kToolStart)->isEnabled());
    ASSERT_TRUE(Trigger(W(), cmd::kToolStart));
    EXPECT_EQ(W().Replay().Player().Position(), 0);
    // A Start after the end begins again, leaving the chart with only the first sample.
    EXPECT_EQ(W().Chart().Data().Samples().size(), 1u);
    ASSERT_TRUE(Trigger(W(), cmd::kCloseFile));
    EXPECT_FALSE(W().State().fileLoaded);
    EXPECT_TRUE(W().Progress().isHidden());
}

// Pulling the meter's adapter and plugging it in again, at three moments of a session.
struct UnplugCase {
    const char* name;
    QStringList simulator;
    // When true, the simulator's pull happens while a recording is open.
    bool record;            // Start Record once the first reading is in
    // Whether a finished configuration must already have arrived when the loss is reported.
    bool configuredBefore;  // the identification was over when the device went
};

// The byte-by-byte case sends 6 ms between bytes, so 25 bytes take 150 ms, longer than the 0.05 s
// before the pull.
const UnplugCase kUnplugCases[] = {
    {"duringPolling", {"--steady", "--unplug-after", "1.5", "--unplug-for", "1.5"}, false, true},
    // Slow replies: 25 bytes of identification take longer than the device stays.
    {"duringIdentification",
     {"--steady", "--byte-by-byte", "--byte-gap", "6", "--unplug-after", "0.05", "--unplug-for",
      "1.5"},
     false,
     false},
    {"duringARecording", {"--steady", "--unplug-after", "1.5", "--unplug-for", "1.5"}, true, true},
};

// One window serves all cases; each case stops the previous simulator and clears the tap, so
// counts start at zero.
TEST_F(WindowEndToEnd, unpluggedMeterIsLostOnceAndFoundAgainWithoutAClick) {
    for (const UnplugCase& c : kUnplugCases) {
        SCOPED_TRACE(c.name);
        m_simulator.Stop();
        m_tap.m_all.clear();
        StartSimulator(c.simulator);
        // Counts the link-status notices that report the meter as lost, from index `from` on.
        const auto losses = [&](std::size_t from = 0) {
            std::size_t n = 0;
            for (std::size_t i = from; i < m_tap.m_all.size(); ++i) {
                n += m_tap.m_all[i].kind == meter::notify::kLinkStatus &&
                             m_tap.m_all[i].status == meter::notify::kMeterLost
                         ? 1u
                         : 0u;
            }
            return n;
        };

        ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
        ASSERT_TRUE(m_prompts.m_messages.empty());
        QString base;
        if (c.record) {
            ASSERT_TRUE(WaitFor([&] { return m_tap.Count(meter::notify::kNewSample) >= 1; }));
            ASSERT_TRUE(Trigger(W(), cmd::kToolRecord));
            base = W().RecordingBase();
            ASSERT_FALSE(base.isEmpty());
        }

        // Gone: "No ZUZ", and the link waits for the device instead of writing into it.
        ASSERT_TRUE(WaitFor([&] { return losses() >= 1; })) << "the pull went unnoticed";
        const std::size_t lostAt = m_tap.m_all.size();
        EXPECT_EQ(W().Readout().SensorType(), meter::kNoMeter);
        EXPECT_EQ(W().SensorInfo().SensorType(), meter::kNoMeter);
        // A configuration counted before the loss shows that the identification had finished.
        EXPECT_EQ(m_tap.Count(meter::notify::kConfigComplete, 0) > 0, c.configuredBefore);
        // While reopening, the session stays connected and any recording stays open.
        EXPECT_TRUE(W().Session().Link().IsReopening());
        EXPECT_TRUE(W().State().connected);
        EXPECT_EQ(W().State().recording, c.record);

        // Back: configuration and readings again, the loss told once.
        ASSERT_TRUE(WaitFor([&] {
            return m_tap.Count(meter::notify::kConfigComplete, lostAt) >= 1 &&
                   m_tap.Count(meter::notify::kNewSample, lostAt) >= 2;
        })) << "the meter was not found again";
        // Exactly one loss over the whole pull and return, with no repeat while the device is
        // away.
        EXPECT_EQ(losses(), 1u);
        EXPECT_FALSE(W().Session().Link().IsReopening());
        EXPECT_EQ(W().Readout().SensorType(), meter::kSensor7310);
        EXPECT_FLOAT_EQ(+W().Readout().Sample().fwdW, 20.0f);
        EXPECT_TRUE(m_prompts.m_messages.empty());

        if (c.record) {
            ASSERT_TRUE(Trigger(W(), cmd::kToolStop));
            CLogFile reader;
            ASSERT_TRUE(reader.Open(base, false));
            SampleList samples;
            std::vector<MeterConfig> configs;
            ASSERT_TRUE(reader.ReadAll(samples, configs));
            // The first configuration was written at Record, the second after the meter came back.
            EXPECT_EQ(configs.size(), 2u) << "one at the start, one after the return";
            std::size_t statusLines = 0;
            std::size_t readingsBefore = 0;
            std::size_t readingsAfter = 0;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const MeasurementSample& sample = samples[i];
                if (sample.valid == 0) {
                    ++statusLines;
                    EXPECT_EQ(sample.status, meter::kNoMeter);
                } else {
                    (statusLines == 0 ? readingsBefore : readingsAfter) += 1;
                }
            }
            EXPECT_EQ(statusLines, 1u);
            EXPECT_GE(readingsBefore, 1u);
            EXPECT_GE(readingsAfter, 1u);
        }

        // Disconnect must end the reopening, so the next case starts from a closed link.
        ASSERT_TRUE(Trigger(W(), cmd::kToolDisconnect));
        EXPECT_FALSE(W().Session().Link().IsReopening());
    }
}

TEST_F(WindowEndToEnd, disconnectWhileTheMeterIsAwayEndsTheAttempts) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--unplug-after"),
                    QStringLiteral("1"), QStringLiteral("--unplug-for"), QStringLiteral("1")});
    ASSERT_TRUE(Trigger(W(), cmd::kToolConnect));
    // The first link-status notice comes from the pull, once the meter is gone.
    ASSERT_TRUE(WaitFor([&] { return m_tap.Count(meter::notify::kLinkStatus) >= 1; }));
    EXPECT_TRUE(W().Session().Link().IsReopening());
    ASSERT_TRUE(Trigger(W(), cmd::kToolDisconnect));
    EXPECT_FALSE(W().Session().Link().IsReopening());
    const std::size_t atDisconnect = m_tap.m_all.size();

    // The device returns under its number, and nobody opens it.
    ASSERT_TRUE(WaitFor([] { return !platform::SerialPortList::DeviceFor(3).isEmpty(); }));
    // Three reopen periods pass with nothing happening, and any attempt would have opened the port
    // or sent a notice.
    IdlePeriods(CMeterLink::kReopenMs, 3);  // an attempt would have come every period
    EXPECT_FALSE(W().Session().IsPortOpen());
    EXPECT_FALSE(W().Session().Link().IsReopening());
    // No notice at all arrived after Disconnect.
    EXPECT_EQ(m_tap.m_all.size(), atDisconnect);
    EXPECT_FALSE(W().State().connected);
}

}  // namespace
