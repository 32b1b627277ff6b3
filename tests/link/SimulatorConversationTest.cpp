// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The link and the simulator's protocol side talking in-process over a scripted line: every
// sensor and fault mode, with ticks driven by hand.
#include "LinkFixture.h"
#include "MeterSimulator.h"

#include "support/CaseName.h"

namespace {

class Conversation : public LinkFixture {
protected:
    void Start(const SimulatorOptions& options) {
        m_simulator = std::make_unique<MeterSimulator>(options);
        Exchange();
    }

    // Carries every command on the wire to the simulator and every reply back, as one receive
    // event each, until the wire is quiet.
    void Exchange() {
        for (QByteArray wire = Wire(); !wire.isEmpty(); wire = Wire()) {
            for (const QByteArray& reply : m_simulator->Receive(wire, m_seconds)) {
                Meter(reply);
            }
        }
    }

    void Tick(double seconds) {
        m_seconds += seconds;
        m_link->OnTimer(Phase());
        Exchange();
    }

    static SimulatorOptions Steady() {
        SimulatorOptions options;
        options.driftPercent = 0;
        options.noisePercent = 0;
        options.seed = 1;
        options.vswr = 1.5;  // reflected power exactly 4 % of the forward
        return options;
    }

    std::unique_ptr<MeterSimulator> m_simulator;
    double m_seconds = 0;
};

struct SensorCase {
    const char* name;
    const char* sensor;
    float fullScale;
    int features;
    int measType;
    float rflFullScale;
    float forward;  // the sensor's default forward power, W
    float second;   // reflected W, or the range index of a forward-only sensor
};

class SensorConversation : public Conversation, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(SensorConversation, configurationAndReadingsArriveAsSent) {
    const SensorCase& c = GetParam();
    SimulatorOptions options = Steady();
    options.sensor = QString::fromLatin1(c.sensor);
    Start(options);

    const auto configs = m_recorder.Of(2);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_FLOAT_EQ(+configs[0].config.fwdFullScale, c.fullScale);
    EXPECT_EQ(+configs[0].config.features, c.features);
    EXPECT_EQ(+configs[0].config.measType, c.measType);
    EXPECT_FLOAT_EQ(+configs[0].config.rflFullScale, c.rflFullScale);
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);

    for (int i = 0; i < 3; ++i) {
        Tick(0.5);
    }
    const auto samples = m_recorder.Of(3);
    ASSERT_EQ(samples.size(), 3u);
    for (const auto& entry : samples) {
        EXPECT_FLOAT_EQ(+entry.sample.fwdW, c.forward);
        EXPECT_LT(+entry.sample.fwdW, c.fullScale / 2);
        EXPECT_FLOAT_EQ(+entry.sample.rflW, c.second);
    }
    EXPECT_EQ(m_link->Timeouts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sensors, SensorConversation,
                         ::testing::Values(
                             // Full scales as the readout's table has them; at VSWR 1.5 the
                             // reflected power is 4 % of the forward.
                             SensorCase{"s7310", "7310", 50, 579, 1, 5, 20, 0.8f},
                             SensorCase{"s7310B", "7310B", 50, 707, 6, 5, 20, 0.8f},
                             // 2 mW lies in range 3, [1 mW, 10 mW).
                             SensorCase{"s7311", "7311", 0.01f, 581, 1, 0.01f, 0.002f, 3},
                             SensorCase{"s7312", "7312", 150, 5087, 2, 15, 60, 2.4f}),
                         CaseName());

struct FaultCase {
    const char* name;
    void (*set)(SimulatorOptions&);
    int sensorErrors;
    int samples;
    int configurations;  // after the first poll: a second one means it was asked for again
};

class FaultConversation : public Conversation, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultConversation, replyOfTheFaultSteersTheLink) {
    SimulatorOptions options = Steady();
    GetParam().set(options);
    Start(options);
    ASSERT_EQ(Phase(), CMeterLink::kPhasePoll);
    Tick(0.5);
    EXPECT_EQ(m_recorder.CountOf(1, 1), GetParam().sensorErrors);
    EXPECT_EQ(static_cast<int>(m_recorder.Of(3).size()), GetParam().samples);
    EXPECT_EQ(static_cast<int>(m_recorder.Of(2).size()), GetParam().configurations);
    EXPECT_EQ(m_recorder.CountOf(1, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultConversation,
    ::testing::Values(
        FaultCase{"errSensor", [](SimulatorOptions& o) { o.errSensor = true; }, 1, 0, 2},
        FaultCase{"noSensor", [](SimulatorOptions& o) { o.sensor = QStringLiteral("none"); }, 1, 0,
                  2},
        FaultCase{"errSetupIsIgnored", [](SimulatorOptions& o) { o.errSetup = true; }, 0, 0, 1},
        FaultCase{"bangAsksForConfiguration", [](SimulatorOptions& o) { o.bang = true; }, 0, 0, 2},
        FaultCase{"garbageIsIgnored", [](SimulatorOptions& o) { o.garbageEvery = 1; }, 0, 1, 1}),
    CaseName());

TEST_F(Conversation, crOnlyLinesWaitForTheNextByteYetArriveWhole) {
    SimulatorOptions options = Steady();
    options.crOnly = true;
    Start(options);
    // The identification line's CR is the buffer's last byte: it waits, nothing moves.
    EXPECT_TRUE(m_recorder.m_entries.empty());
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);
    // Every later reply completes the one before it.
    for (int i = 0; i < 12 && m_recorder.Of(3).size() < 3; ++i) {
        Tick(Period() / 1000.0);
    }
    ASSERT_FALSE(m_recorder.Of(2).empty());
    EXPECT_FLOAT_EQ(+m_recorder.Of(2).back().config.fwdFullScale, 50.0f);
    const auto samples = m_recorder.Of(3);
    ASSERT_EQ(samples.size(), 3u);
    for (const auto& entry : samples) {
        EXPECT_FLOAT_EQ(+entry.sample.fwdW, 20.0f);
        EXPECT_FLOAT_EQ(+entry.sample.rflW, 0.8f);
    }
    EXPECT_EQ(m_recorder.CountOf(1, 0), 0);
}

TEST_F(Conversation, silenceLosesTheMeterAndItsEndRecoversIt) {
    SimulatorOptions options = Steady();
    options.silentAfterS = 2.0;
    options.silentForS = 3.0;
    Start(options);
    while (m_seconds < 2.0) {
        Tick(0.5);
    }
    const std::size_t samplesBefore = m_recorder.Of(3).size();
    EXPECT_GE(samplesBefore, 3u);
    for (int i = 0; i < 4; ++i) {
        Tick(0.5);
    }
    EXPECT_EQ(m_recorder.CountOf(1, 0), 2);
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);
    EXPECT_EQ(m_recorder.Of(2).size(), 1u);
    for (int i = 0; i < 5 && m_recorder.Of(2).size() < 2; ++i) {
        Tick(1.0);
    }
    EXPECT_GE(m_seconds, 5.0) << "answered while it should be silent";
    ASSERT_EQ(m_recorder.Of(2).size(), 2u);
    EXPECT_EQ(m_recorder.Of(3).size(), samplesBefore);
    Tick(0.5);
    EXPECT_EQ(m_recorder.Of(3).size(), samplesBefore + 1);
}

}  // namespace
