// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's plain rules: command enabling, chart buttons, display-code stepping, the
// logging interval, recording names and the Connect failure texts.
#include "link/MeterCodes.h"
#include "mainwindow/ChartButtonRules.h"
#include "mainwindow/ConnectFailure.h"
#include "mainwindow/EnablingTable.h"
#include "mainwindow/WindowState.h"
#include "platform/CommError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>
#include <vector>

namespace {

// Walks every row of the enabling table through every named state. Replay controls are judged by
// ReplayControlsVisible rather than IsEnabled, so one flag decides that whole group. Each row's
// enabled array is indexed by the state's position in States(), so the table columns and the state
// list must stay in the same order, both with kStateCount entries.
TEST(WindowRules, everyCommandFollowsTheEnablingTableInEveryState) {
    const auto states = enabling::States();
    for (const auto& row : enabling::kRows) {
        for (int s = 0; s < enabling::kStateCount; ++s) {
            const WindowState& state = states[static_cast<std::size_t>(s)].flags;
            const bool actual = enabling::IsReplayControl(row.command)
                                    ? state.ReplayControlsVisible()
                                    : state.IsEnabled(row.command);
            EXPECT_EQ(actual, row.enabled[static_cast<std::size_t>(s)])
                << "command " << row.command << " in state "
                << states[static_cast<std::size_t>(s)].name;
        }
    }
}

// A connected window hides the replay controls even when fileLoaded is also set, so being
// connected outranks a loaded file.
TEST(WindowRules, replayControlsHideWhileConnectedEvenWithAFileFlag) {
    WindowState state;
    state.fileLoaded = true;
    state.connected = true;
    EXPECT_FALSE(state.ReplayControlsVisible());
}

// One expectation for ChartButtonRules::PlanFor: the sensor code and whether a sensor is still
// awaited go in, and the four plan flags are checked.
struct PlanCase {
    std::int32_t sensorType;
    bool noSensorYet;
    bool power;
    bool derived;
    bool reflectedCaptions;
    bool clearDerived;
};

// While noSensorYet is set, every button stays off and the derived rows are cleared, whatever the
// code. Once a sensor is known, the power buttons turn on, and the derived buttons and reflected
// captions follow the code. For example, kSensor7311 and the plain code 1 get power buttons only
// and clear the derived rows, while kSensor7310 gets everything.
TEST(WindowRules, chartButtonsFollowTheSensorsChannels) {
    const PlanCase cases[] = {
        {meter::kNoSensor, true, false, false, false, true},    // start-up and Connect
        {meter::kSensor7310, true, false, false, false, true},  // still waiting
        {meter::kSensor7310, false, true, true, true, false},
        {meter::kSensor7310B, false, true, true, true, false},
        {meter::kSensor7312, false, true, true, true, false},
        {meter::kSensor7311, false, true, false, false, true},  // forward only
        {meter::kNoSensor, false, true, false, false, true},
        {meter::kNoMeter, false, true, true, true, false},  // every bit set
        {1, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        const auto plan = ChartButtonRules::PlanFor(c.sensorType, c.noSensorYet);
        // SCOPED_TRACE attaches the code and the flag to each of the four checks below, so a
        // failure names its case without repeating it on every line.
        SCOPED_TRACE(testing::Message()
                     << "code " << c.sensorType << " noSensorYet " << c.noSensorYet);
        EXPECT_EQ(plan.powerButtonsEnabled, c.power);
        EXPECT_EQ(plan.derivedButtonsEnabled, c.derived);
        EXPECT_EQ(plan.reflectedCaptions, c.reflectedCaptions);
        EXPECT_EQ(plan.clearDerived, c.clearDerived);
    }
}

// One step through a display-code cycle: the cycle's name, the code shown now, whether the sensor
// has a reflected channel, and the code expected next.
struct StepCase {
    const char* cycle;
    std::int32_t current;
    bool hasReflected;
    std::int32_t next;
};

// Worked steps: in the reflected cycle, 6 goes to 11 and 11 wraps to 2, and a code outside the
// cycle, such as 9 or 0, restarts at 2. Without a reflected channel the step no longer walks the
// cycle: 7 and 11 land on 2, while 6 and 2 land on 3. In the forward cycle with no reflected
// channel, 8 goes to 6 but 12 goes to 11.
TEST(WindowRules, displayCodesStepThroughTheirCycles) {
    const StepCase cases[] = {
        // reflected cycle 2, 3, 5, 6, 11 with a reflected channel
        {"reflected", 2, true, 3},
        {"reflected", 3, true, 5},
        {"reflected", 5, true, 6},
        {"reflected", 6, true, 11},
        {"reflected", 11, true, 2},  // wraps
        {"reflected", 9, true, 2},   // not in the cycle: first
        {"reflected", 0, true, 2},
        // without a reflected channel: first code for a watt code, else the second
        {"reflected", 7, false, 2},
        {"reflected", 11, false, 2},
        {"reflected", 6, false, 3},
        {"reflected", 2, false, 3},
        // forward cycle 6, 11
        {"forward", 6, true, 11},
        {"forward", 11, true, 6},
        {"forward", 3, true, 6},
        {"forward", 11, false, 6},
        {"forward", 8, false, 6},
        {"forward", 6, false, 11},
        {"forward", 12, false, 11},
        // any other cycle steps the same way, e.g. 9, 8, 10
        {"other", 9, true, 8},
        {"other", 10, true, 9},
    };
    // A cycle of the test's own, in no sorted order, shows that NextCode works only from the span
    // it is given: 9 steps to 8, and 10 wraps back to 9.
    static constexpr std::int32_t kOtherCycle[] = {9, 8, 10};
    for (const auto& c : cases) {
        const std::string_view name = c.cycle;
        // The cycle name picks the span. Any name other than reflected or forward falls through to
        // kOtherCycle.
        const std::span<const std::int32_t> cycle =
            name == "reflected" ? std::span<const std::int32_t>(ChartButtonRules::kReflectedCycle)
            : name == "forward" ? std::span<const std::int32_t>(ChartButtonRules::kForwardCycle)
                                : std::span<const std::int32_t>(kOtherCycle);
        EXPECT_EQ(ChartButtonRules::NextCode(cycle, c.current, c.hasReflected), c.next)
            << c.cycle << " from " << c.current << " reflected " << c.hasReflected;
    }
}

// Without a reflected channel, neither the reflected button nor the both-rows forward step acts,
// for any measurement type tried. With one, type 1 lets the reflected button act, type 2 makes a
// forward step set both rows, and type 6 does neither.
TEST(WindowRules, readoutButtonsActOnlyWhereTheMeasurementAllows) {
    struct Case {
        bool hasReflected;
        std::int32_t measType;
        bool reflectedActs;
        bool forwardSetsBoth;
    };
    const Case cases[] = {
        {true, 1, true, false},   {true, 2, false, true},   {true, 6, false, false},
        {false, 1, false, false}, {false, 2, false, false}, {false, 6, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChartButtonRules::ReflectedButtonActs(c.hasReflected, c.measType),
                  c.reflectedActs)
            << c.hasReflected << " " << c.measType;
        EXPECT_EQ(ChartButtonRules::ForwardStepSetsBothRows(c.hasReflected, c.measType),
                  c.forwardSetsBoth)
            << c.hasReflected << " " << c.measType;
    }
    // ForwardButtonActs depends on its one flag alone.
    EXPECT_TRUE(ChartButtonRules::ForwardButtonActs(true));
    EXPECT_FALSE(ChartButtonRules::ForwardButtonActs(false));
}

// Codes with fixed scales return true and write both values; 581 writes 0 for reflected. Unknown
// codes return false and must leave both outputs as they were.
TEST(WindowRules, replayedSensorsGetFixedFullScales) {
    struct Case {
        std::int32_t code;
        bool known;
        float forward;
        float reflected;
    };
    const Case cases[] = {{579, true, 50.0f, 5.0f},    {581, true, 0.01f, 0.0f},
                          {5087, true, 150.0f, 15.0f}, {707, false, -1.0f, -1.0f},
                          {0, false, -1.0f, -1.0f},    {-1, false, -1.0f, -1.0f}};
    for (const auto& c : cases) {
        // Seeded with -1, so any write for an unknown code would show up as a changed value.
        float forward = -1.0f;
        float reflected = -1.0f;
        EXPECT_EQ(ChartButtonRules::FixedFullScales(c.code, &forward, &reflected), c.known);
        EXPECT_FLOAT_EQ(forward, c.forward) << c.code;
        EXPECT_FLOAT_EQ(reflected, c.reflected) << c.code;
    }
}

// Recorded full scales stay unless they are zero or not finite, and each channel is judged on its
// own. For example, a kSensor7312 recorded as 200 and 0 shows 200 forward and 15 reflected. A
// sensor with no fixed scales keeps its zeros.
TEST(WindowRules, replayedConfigurationsKeepTheirFullScalesWhereTheyHaveThem) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::int32_t sensor;
        float forward, reflected;          // recorded
        float wantForward, wantReflected;  // shown
    };
    const Case cases[] = {
        {"recordedKept", meter::kSensor7310, 500.0f, 50.0f, 500.0f, 50.0f},
        {"zeroTakesTheUsual", meter::kSensor7310, 0.0f, 0.0f, 50.0f, 5.0f},
        {"notFiniteTakesTheUsual", meter::kSensor7312, kNaN, kInf, 150.0f, 15.0f},
        {"eachChannelOnItsOwn", meter::kSensor7312, 200.0f, 0.0f, 200.0f, 15.0f},
        {"unknownSensorKeepsZero", meter::kSensor7310B, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        MeterConfig config;
        config.features = c.sensor;
        config.fwdFullScale = c.forward;
        config.rflFullScale = c.reflected;
        // The sensor code is passed separately from config.features; here both carry the same
        // value.
        ChartButtonRules::UseFallbackFullScales(c.sensor, &config);
        EXPECT_FLOAT_EQ(config.fwdFullScale, c.wantForward) << c.name;
        EXPECT_FLOAT_EQ(config.rflFullScale, c.wantReflected) << c.name;
    }
}

// Describe builds a text naming the port, the device and the reason, plus a detail saying what to
// do. The last check ties the dialout advice to exactly those reasons that contain "Permission",
// in both directions.
TEST(WindowRules, connectFailuresSayWhichPortWhichDeviceWhyAndWhatToDo) {
    // Two known ports, which the no-device case must list in the detail as "name (device)".
    const std::vector<platform::SerialPortEntry> ports = {
        {1, QStringLiteral("COM1"), QStringLiteral("/dev/ttyS0"), QString()},
        {4, QStringLiteral("COM4"), QStringLiteral("/dev/ttyUSB0"), QString()},
    };
    struct Case {
        const char* name;
        int port;
        const char* device;
        const char* reason;
        std::vector<platform::SerialPortEntry> ports;
        std::vector<const char*> inText;
        std::vector<const char*> inDetail;
    };
    // Each case lists fragments that must appear in the text and in the detail. An empty detail
    // list means the detail itself must be empty, as for an input/output error, whose reason is
    // only repeated in the text.
    const std::vector<Case> cases = {
        {"no device lists the ports",
         3,
         "",
         "there is no serial device for this port",
         ports,
         {"COM3", "no serial device"},
         {"COM1 (/dev/ttyS0)", "COM4 (/dev/ttyUSB0)"}},
        {"no device and no ports", 3, "", "none", {}, {"COM3"}, {"No serial ports"}},
        {"permission denied tells about dialout",
         4,
         "/dev/ttyUSB0",
         "Permission denied",
         ports,
         {"COM4", "/dev/ttyUSB0", "Permission denied"},
         {"dialout", "log out"}},
        {"busy port",
         4,
         "/dev/ttyUSB0",
         "Device or resource busy",
         ports,
         {"COM4", "/dev/ttyUSB0", "busy"},
         {"Another program"}},
        {"other reasons are shown as they are",
         4,
         "/dev/ttyUSB0",
         "Input/output error",
         ports,
         {"COM4", "/dev/ttyUSB0", "Input/output error"},
         {}},
    };
    for (const auto& c : cases) {
        const platform::CommError error(c.port, QString::fromLatin1(c.device),
                                        QString::fromLatin1(c.reason));
        const ConnectFailure failure = ConnectFailure::Describe(error, c.ports);
        for (const char* part : c.inText) {
            EXPECT_TRUE(failure.text.contains(QString::fromLatin1(part)))
                << c.name << ": " << qPrintable(failure.text);
        }
        for (const char* part : c.inDetail) {
            EXPECT_TRUE(failure.detail.contains(QString::fromLatin1(part)))
                << c.name << ": " << qPrintable(failure.detail);
        }
        if (c.inDetail.empty()) {
            EXPECT_TRUE(failure.detail.isEmpty()) << c.name;
        }
        EXPECT_EQ(failure.detail.contains(QStringLiteral("dialout")),
                  QString::fromLatin1(c.reason).contains(QStringLiteral("Permission")))
            << c.name;
    }
}

}  // namespace
