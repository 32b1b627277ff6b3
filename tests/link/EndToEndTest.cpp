// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The link on a real pseudo-terminal through QSerialPort, against the simulator program.
#include "link/CMeterLink.h"
#include "platform/CommError.h"
#include "platform/SerialPortList.h"
#include "settings/SettingsRecord.h"
#include "support/PortsFolderFixture.h"
#include "support/SensorMessageRecorder.h"
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// Upper bound in milliseconds for every condition wait and for the simulator's exit. At 20 s it is
// far longer than the protocol's periods, so a slow machine still passes.
constexpr int kWaitMs = 20000;
// COM number shared by the simulator's alias and by m_settings.comPort. With 6, the alias is
// "<PortsFolder>/COM6", and the link finds the simulator's device only through that name.
constexpr short kPort = 6;

// Each test gets one real link on the port alias, with a recorder as its notify window. Most tests
// start the simulator through StartSimulator before OpenPort.
class EndToEnd : public PortsFolderFixture {
protected:
    // The base fixture is set up first and torn down last. comPort is set before Create, and
    // Create must report 1 before the recorder is attached.
    void SetUp() override {
        PortsFolderFixture::SetUp();
        m_settings.comPort = kPort;
        ASSERT_EQ(m_link.Create(&m_settings), 1);
        m_link.SetNotifyWindow(&m_recorder);
    }

    // The port is closed before the simulator stops. The base fixture's teardown comes last, after
    // everything that uses it is gone.
    void TearDown() override {
        m_link.ClosePort();
        m_simulator.Stop();
        PortsFolderFixture::TearDown();
    }

    // The symlink the simulator creates for kPort, compared below with the device path Start
    // returns.
    QString AliasPath() const {
        return platform::SerialPortList::PortsFolder() + QStringLiteral("/COM%1").arg(kPort);
    }

    // Starts the simulator as COM<kPort>, its load at VSWR 1.5 as the readings checked here
    // assume, and waits until it has printed its device.
    void StartSimulator(QStringList arguments) {
        // Appended after the caller's arguments, so every test's load is the same one that
        // ExpectSteadySample's numbers are worked out for.
        arguments << QStringLiteral("--vswr") << QStringLiteral("1.5");
        m_device = m_simulator.Start(QStringLiteral(ZUZ_SIM_PROGRAM), kPort, m_home.path(),
                                     std::move(arguments));
        // The alias must already point at the started device, or OpenPort could not reach the
        // simulator.
        ASSERT_TRUE(QFileInfo(AliasPath()).isSymLink());
        ASSERT_EQ(QFileInfo(AliasPath()).symLinkTarget(), m_device);
    }

    // QTest::qWaitFor keeps the event loop running while it polls the condition, so the link
    // receives data meanwhile. It returns false once kWaitMs pass.
    bool WaitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, kWaitMs);
    }

    // Counts recorder entries with the given wParam, starting at index from, which is clamped to
    // the size so a start past the end counts 0. lParam must match only for wParam 0 and 1.
    // Count(3, 0) counts every sample, while Count(1, 1) counts only loss entries with lParam 1.
    std::size_t Count(unsigned long long wParam, long long lParam, std::size_t from = 0) const {
        const auto& entries = m_recorder.m_entries;
        return static_cast<std::size_t>(std::count_if(
            entries.begin() + static_cast<std::ptrdiff_t>(std::min(from, entries.size())),
            entries.end(), [&](const auto& e) {
                // wParam 2 and 3 entries match whatever their lParam is.
                return e.wParam == wParam && (wParam > 1 || e.lParam == lParam);
            }));
    }

    SimulatorProcess m_simulator;
    QString m_device;
    SettingsRecord m_settings;
    SensorMessageRecorder m_recorder;
    // Declared after the settings and the recorder whose addresses it is given, so it is destroyed
    // before them.
    CMeterLink m_link;
};

// The record is packed: its fields are copied out (unary +) before the checks take references.
void ExpectSimulatorConfig(const MeterConfig& config) {
    // The simulator's 7310 block.
    EXPECT_FLOAT_EQ(+config.fwdFullScale, 50.0f);
    // 579 is the feature word the simulator reports for its 7310 block.
    EXPECT_EQ(+config.features, 579);
    EXPECT_EQ(+config.measType, 1);
    EXPECT_EQ(+config.setupNum, 1);
    EXPECT_FLOAT_EQ(+config.offset, 0.0f);
    EXPECT_FLOAT_EQ(+config.fwdRflRatio, 10.0f);
    EXPECT_EQ(+config.elemType, 3);
    EXPECT_FLOAT_EQ(+config.dynRange, 30.0f);
    // 5 W is the forward full scale over the ratio: 50 / 10.
    EXPECT_FLOAT_EQ(+config.rflFullScale, 5.0f);
}

void ExpectSteadySample(const MeasurementSample& sample) {
    // The 7310's default 20 W into a VSWR of 1.5: rho 0.2, reflected 0.8 W.
    EXPECT_EQ(+sample.valid, 1);
    // The power values are consistent with each other: 20 W as 20000 mW gives 43.0103 dBm and 0.8
    // W gives 29.0309 dBm. rho is sqrt(0.8 / 20) = 0.2, VSWR is 1.2 / 0.8 = 1.5, match is (1 −
    // 0.04) · 100 = 96 and 20 · log10(0.2) = −13.9794.
    EXPECT_FLOAT_EQ(+sample.fwdW, 20.0f);
    EXPECT_FLOAT_EQ(+sample.rflW, 0.8f);
    EXPECT_FLOAT_EQ(+sample.cfwdW, 20.0f);
    EXPECT_FLOAT_EQ(+sample.crflW, 0.8f);
    EXPECT_NEAR(+sample.fwdDbm, 43.0103, 1e-3);
    EXPECT_NEAR(+sample.rflDbm, 29.0309, 1e-3);
    EXPECT_NEAR(+sample.rho, 0.2, 1e-6);
    EXPECT_NEAR(+sample.vswr, 1.5, 1e-5);
    EXPECT_NEAR(+sample.matchPct, 96.0, 1e-4);
    EXPECT_NEAR(+sample.returnLoss, -13.9794, 1e-3);
}

TEST_F(EndToEnd, identifiesConfiguresPollsThenLosesAndRecoversTheMeter) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--silent-after"),
                    QStringLiteral("5"), QStringLiteral("--silent-for"), QStringLiteral("4")});
    // kDone means the port opened and the link went on to identification.
    ASSERT_EQ(m_link.OpenPort(), CMeterLink::kDone);

    ASSERT_TRUE(WaitFor([&] { return Count(3, 0) >= 3; })) << "no three samples";
    const auto configs = m_recorder.Of(2);
    ASSERT_EQ(configs.size(), 1u);
    ExpectSimulatorConfig(configs[0].config);
    // No sample may reach the window before the configuration record.
    EXPECT_EQ(m_recorder.m_entries.front().wParam, 2u) << "configuration comes first";
    for (const auto& entry : m_recorder.Of(3)) {
        ExpectSteadySample(entry.sample);
    }

    // Silence: four unanswered polls, and the loss is told twice in a row.
    ASSERT_TRUE(WaitFor([&] { return Count(1, 0) >= 2; })) << "the silence went unnoticed";
    const auto& entries = m_recorder.m_entries;
    // The first loss entry. The two loss reports must be adjacent, with nothing recorded between
    // them.
    const auto lost =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.wParam == 1; });
    // Guarantees that lost + 1 can be dereferenced by the checks that follow.
    ASSERT_NE(lost + 1, entries.end());
    EXPECT_EQ(lost->lParam, 0);
    EXPECT_EQ((lost + 1)->wParam, 1u);
    EXPECT_EQ((lost + 1)->lParam, 0);
    EXPECT_GE(Count(3, 0), 3u);
    // The silence must not be reported as a sensor error.
    EXPECT_EQ(Count(1, 1), 0u);

    // The meter answers again: identification, configuration and samples as before.
    const auto afterLoss = static_cast<std::size_t>(lost - entries.begin()) + 2;
    ASSERT_TRUE(WaitFor([&] { return Count(2, 0, afterLoss) >= 1 && Count(3, 0, afterLoss) >= 2; }))
        << "no recovery";
    const auto recovered = m_recorder.Of(2);
    // back() is the configuration recorded after the recovery.
    ExpectSimulatorConfig(recovered.back().config);
    ExpectSteadySample(m_recorder.Of(3).back().sample);

    // Ending the simulator removes its alias.
    m_link.ClosePort();
    // On Unix, terminate sends SIGTERM. The exit checks expect the simulator to end normally with
    // code 0 and to remove its alias on the way out.
    m_simulator.Process().terminate();
    ASSERT_TRUE(m_simulator.Process().waitForFinished(kWaitMs));
    EXPECT_EQ(m_simulator.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_simulator.Process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo(AliasPath()).isSymLink());
    // With the alias gone, the COM number maps to no device, which gives an empty QString.
    EXPECT_EQ(platform::SerialPortList::DeviceFor(kPort), QString());
}

// With no sensor, the link reports a sensor error (lParam 1), records no sample and stays in the
// configure phase. Its configuration record stays unfilled, so features is 0.
TEST_F(EndToEnd, sensorErrorReachesTheWindow) {
    StartSimulator({QStringLiteral("--sensor"), QStringLiteral("none")});
    ASSERT_EQ(m_link.OpenPort(), CMeterLink::kDone);
    ASSERT_TRUE(WaitFor([&] { return Count(1, 1) >= 1; }));
    EXPECT_EQ(Count(3, 0), 0u);
    EXPECT_EQ(m_link.Timer().Id(), CMeterLink::kPhaseConfigure);
    EXPECT_EQ(+m_link.Config().features, 0);  // copied out of the packed record
}

// One byte at a time with a 1 gap, garbage every 2 and a fixed seed. The framer must still rebuild
// each reply exactly.
TEST_F(EndToEnd, noisyByteByByteLineStillGivesExactReadings) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--byte-by-byte"),
                    QStringLiteral("--byte-gap"), QStringLiteral("1"),
                    QStringLiteral("--garbage-every"), QStringLiteral("2"),
                    QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_EQ(m_link.OpenPort(), CMeterLink::kDone);
    ASSERT_TRUE(WaitFor([&] { return Count(3, 0) >= 3; }));
    ExpectSimulatorConfig(m_recorder.Of(2).front().config);
    for (const auto& entry : m_recorder.Of(3)) {
        ExpectSteadySample(entry.sample);
    }
}

TEST_F(EndToEnd, portWithoutDeviceFailsToOpenWithAClearReason) {
    // Changed after Create, yet OpenPort uses 251. The error's Port() shows that the value is read
    // at open time.
    m_settings.comPort = 251;
    try {
        m_link.OpenPort();
        // Reached only if OpenPort returned instead of throwing.
        FAIL() << "OpenPort on a port without a device raised nothing";
    } catch (const platform::CommError& error) {
        EXPECT_EQ(error.Port(), 251);
        EXPECT_FALSE(error.Reason().isEmpty());
        // The text names the port as COM251, not just as the number.
        EXPECT_TRUE(error.Text().contains(QStringLiteral("COM251"))) << qPrintable(error.Text());
    }
    // A failed open leaves the link closed with its timer off and nothing sent to the window.
    EXPECT_FALSE(m_link.IsPortOpen());
    EXPECT_FALSE(m_link.Timer().IsEnabled());
    EXPECT_TRUE(m_recorder.m_entries.empty());
}

// The simulator's device disappears and then comes back under the same COM alias. The link must
// report the loss once and recover by itself.
TEST_F(EndToEnd, pulledDeviceIsLostOnceAndFoundAgainUnderItsComNumber) {
    StartSimulator({QStringLiteral("--steady"), QStringLiteral("--unplug-after"),
                    QStringLiteral("2"), QStringLiteral("--unplug-for"), QStringLiteral("2")});
    ASSERT_EQ(m_link.OpenPort(), CMeterLink::kDone);
    ASSERT_TRUE(WaitFor([&] { return Count(3, 0) >= 2; }));
    ASSERT_TRUE(WaitFor([&] { return Count(1, 0) >= 1; }));
    // Entries after this index belong to the reconnection.
    const std::size_t lostAt = m_recorder.m_entries.size();
    EXPECT_FALSE(m_link.IsPortOpen());
    // After losing the device the port is closed, but the link keeps trying to reopen it.
    EXPECT_TRUE(m_link.IsReopening());

    // The simulator comes back on a new terminal under the same alias.
    ASSERT_TRUE(WaitFor([&] { return Count(2, 0, lostAt) >= 1 && Count(3, 0, lostAt) >= 2; }));
    // Exactly one loss report for an unplug, where the silence test expects two in a row.
    EXPECT_EQ(Count(1, 0), 1u);
    EXPECT_FALSE(m_link.IsReopening());
    ExpectSimulatorConfig(m_recorder.Of(2).back().config);
    ExpectSteadySample(m_recorder.Of(3).back().sample);

    m_link.ClosePort();
    // Closing the port also ends any reopening attempt.
    EXPECT_FALSE(m_link.IsReopening());
}

}  // namespace
