// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmMonitor.h"

#include "link/MeterCodes.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// NaN and the infinities stand in for readings that cannot be judged; the cases check that they
// neither raise nor clear an alarm.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One thing that happens to the monitor at a time.
struct Step {
    // Each kind maps to one AlarmMonitor call in the replay loop below: OnSample, OnMeterStatus,
    // AcknowledgeAll, OnTime or OnSensorType.
    enum Kind { Reading, Status, Ack, Tick, Sensor } kind;
    // Time in milliseconds passed to that call; transitions caused by the call are stamped with
    // it.
    qint64 t;
    // Used only by Reading steps; status is used only by Status steps, and code only by Sensor
    // steps.
    MeasurementSample sample{};
    MeterStatus status = MeterStatus::Present;
    std::int32_t code = 0;
};

// Builds a valid sample from the sensor code kSensor7310, with rho derived from VSWR as (vswr − 1)
// / (vswr + 1), so 2.5 gives 1.5 / 3.5 ≈ 0.43. A non-finite VSWR gets rho 0.
MeasurementSample Reading(double vswr, double fwdW, double rflW) {
    MeasurementSample s;
    s.valid = 1;
    s.status = meter::kSensor7310;
    s.vswr = static_cast<float>(vswr);
    s.rho = std::isfinite(vswr) ? static_cast<float>((vswr - 1) / (vswr + 1)) : 0.0f;
    s.cfwdW = static_cast<float>(fwdW);
    s.crflW = static_cast<float>(rflW);
    return s;
}

// Varies only VSWR; forward 50 W and reflected 1 W stay fixed.
Step V(qint64 t, double vswr) {
    return {Step::Reading, t, Reading(vswr, 50, 1)};
}
// Varies only forward power, with VSWR 1.1 kept below the default VSWR warning of 1.5.
Step F(qint64 t, double fwdW) {
    return {Step::Reading, t, Reading(1.1, fwdW, 0.1)};
}
// Varies only reflected power, with forward fixed at 100 W and VSWR at 1.1.
Step R(qint64 t, double rflW) {
    return {Step::Reading, t, Reading(1.1, 100, rflW)};
}
// More reflected than forward power: the meter's arithmetic gives a negative VSWR.
Step Reversed(qint64 t) {
    // rho 2 and VSWR −3 agree with VSWR = (1 + rho) / (1 − rho) = 3 / −1.
    Step s{Step::Reading, t, Reading(1.1, 1, 4)};
    s.sample.rho = 2;
    s.sample.vswr = -3;
    return s;
}
// Carries only a time and the new meter status.
Step St(qint64 t, MeterStatus status) {
    Step s{Step::Status, t};
    s.status = status;
    return s;
}
Step Ack(qint64 t) {
    return {Step::Ack, t};
}
Step Tick(qint64 t) {
    return {Step::Tick, t};
}
// Carries only a time and the new sensor code.
Step Sensor(qint64 t, std::int32_t code) {
    Step s{Step::Sensor, t};
    s.code = code;
    return s;
}

// Renders a transition as "time quantity level state value / limit" with at most four significant
// digits, so 2.0 prints "2" and 1.5773 prints "1.577". A NaN value or limit is left out, which is
// why the meter_lost lines end at the state.
std::string Text(const AlarmTransition& t) {
    std::string text = std::to_string(t.timeMs) + " " + AlarmQuantityKey(t.quantity).toStdString() +
                       " " + AlarmLevelKey(t.level).toStdString() + " " +
                       AlarmStateKey(t.state).toStdString();
    if (std::isfinite(t.value)) {
        text += " " + QString::number(t.value, 'g', 4).toStdString();
    }
    if (std::isfinite(t.limit)) {
        text += " / " + QString::number(t.limit, 'g', 4).toStdString();
    }
    return text;
}

struct MonitorCase {
    std::string name;
    // Optional change to the default settings before the monitor gets them; empty for cases that
    // use the defaults.
    std::function<void(AlarmSettings&)> adjust;
    std::vector<Step> steps;
    // Every transition the case must emit, in order, rendered by Text.
    std::vector<std::string> expected;
};
void PrintTo(const MonitorCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmMonitorTable : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(AlarmMonitorTable, readingsBecomeTransitions) {
    const MonitorCase& c = GetParam();
    AlarmSettings settings;
    if (c.adjust) {
        c.adjust(settings);
    }
    AlarmMonitor monitor;
    // Settings and the sensor type are both given at time 0, before any step.
    monitor.SetSettings(settings, 0);
    monitor.OnSensorType(meter::kSensor7310, 0);
    std::vector<std::string> seen;
    // Connected without a context object, so the lambda runs inside the emitting call and seen is
    // complete when the loop ends.
    QObject::connect(&monitor, &AlarmMonitor::transition,
                     [&seen](const AlarmTransition& t) { seen.push_back(Text(t)); });
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::Reading:
                // A reading that escalates an acknowledged warning starts a new unacknowledged
                // alarm. Clearing an acknowledged alarm goes straight to normal.
                monitor.OnSample(step.sample, step.t);
                break;
            case Step::Status:
                // Meter status drives meter_lost and no_sensor, which carry no value or limit. A
                // lost meter also clears no_sensor within the same call, after raising meter_lost.
                monitor.OnMeterStatus(step.status, step.t);
                break;
            case Step::Ack:
                // Moves an active unacknowledged alarm to active_acknowledged and a cleared one to
                // normal. A second acknowledgement emits nothing, so
                // clearedBeforeAcknowledgementWaitsForIt gets one line for two Acks.
                monitor.AcknowledgeAll(step.t);
                break;
            case Step::Tick:
                // A tick can complete a waiting delay when the last reading met the condition.
                monitor.OnTime(step.t);
                break;
            case Step::Sensor:
                // Switching to kSensor7311 clears a VSWR alarm at once, and from then on neither
                // VSWR nor reflected power raises anything.
                monitor.OnSensorType(step.code, step.t);
                break;
        }
    }
    // The whole ordered list is compared. In sensorMissingGivesWayToMeterLost, for example, the
    // meter_lost raise comes before the no_sensor clear at the same 500 ms.
    EXPECT_EQ(seen, c.expected);
}

// Copies the current limit first, so delay and hysteresis keep their defaults and only the enable
// flag and the two levels change.
void Enable(AlarmSettings& s, AlarmQuantity q, double warning, double critical) {
    AlarmLimit limit = s.Limit(q);
    limit.enabled = true;
    limit.warning = warning;
    limit.critical = critical;
    s.SetLimit(q, limit);
}

// VSWR warns at 1.5 and is critical at 2, but only once the condition has held 2000 ms. A reading
// at 1999 ms is too early, and a reading back below the level restarts the wait (break at 1500,
// raise at 4000). A NaN or infinite reading neither raises nor clears and does not restart the
// wait: with 2.5 at 0, NaN at 500 and a tick at 2500 nothing happens, yet the next 2.5 at 3500
// raises at once. A negative VSWR counts as beyond every level.
INSTANTIATE_TEST_SUITE_P(Sequences, AlarmMonitorTable,
                         ::testing::Values(MonitorCase{"delayNotYetMet",
                                                       {},
                                                       {V(0, 2.5), V(500, 2.5), V(1500, 2.5),
                                                        V(1999, 2.5), V(2400, 1.2)},
                                                       {}},
                                           MonitorCase{"delayMetRaisesCritical",
                                                       {},
                                                       {V(0, 2.5), V(500, 2.5), V(1500, 2.5),
                                                        V(2000, 2.5), V(2500, 2.6)},
                                                       {"2000 vswr_high critical "
                                                        "active_unacknowledged 2.5 / 2"}},
                                           MonitorCase{"conditionBrokenRestartsDelay",
                                                       {},
                                                       {V(0, 2.5), V(1500, 1.2), V(2000, 2.5),
                                                        V(3500, 2.5), V(4000, 2.5)},
                                                       {"4000 vswr_high critical "
                                                        "active_unacknowledged 2.5 / 2"}},
                                           MonitorCase{
                                               "warningThenEscalationIsNewUnacknowledgedAlarm",
                                               {},
                                               {V(0, 1.6), V(2000, 1.6), Ack(2500), V(3000, 2.2),
                                                V(4500, 2.2), V(5000, 2.2)},
                                               {"2000 vswr_high warning active_unacknowledged 1.6 "
                                                "/ 1.5",
                                                "2500 vswr_high warning active_acknowledged 1.6 / "
                                                "1.5",
                                                "5000 vswr_high critical active_unacknowledged 2.2 "
                                                "/ 2"}},
                                           MonitorCase{
                                               "hysteresisHoldsThenStepsDownThenClears",
                                               {},
                                               {V(0, 2.5), V(2000, 2.5), V(2500, 1.95),
                                                V(3000, 1.89), V(3500, 1.45), V(4000, 1.42),
                                                Ack(4500)},
                                               {"2000 vswr_high critical active_unacknowledged 2.5 "
                                                "/ 2",
                                                "3000 vswr_high warning active_unacknowledged 1.89 "
                                                "/ 1.5",
                                                "4000 vswr_high warning cleared_unacknowledged "
                                                "1.42 / 1.5",
                                                "4500 vswr_high warning normal 1.42 / 1.5"}},
                                           MonitorCase{"zeroHysteresisClearsJustBelowTheLevel",
                                                       [](AlarmSettings& s) {
                                                           // By default a level holds until the reading falls
                                                           // some way below it. Critical 2 holds at 1.95 but
                                                           // steps down to warning at 1.89, and warning 1.5
                                                           // holds at 1.45 but clears at 1.42; neither step
                                                           // waits for the delay. With hysteresis and delay
                                                           // both 0 here, 1.5 raises at once because reaching
                                                           // the level counts, and 1.49 clears at once.
                                                           AlarmLimit l =
                                                               s.Limit(AlarmQuantity::VswrHigh);
                                                           l.hysteresisPercent = 0;
                                                           l.delaySeconds = 0;
                                                           s.SetLimit(AlarmQuantity::VswrHigh, l);
                                                       },
                                                       {V(0, 1.5), V(500, 1.5), V(1000, 1.49)},
                                                       {"0 vswr_high warning active_unacknowledged "
                                                        "1.5 / 1.5",
                                                        "1000 vswr_high warning "
                                                        "cleared_unacknowledged 1.49 / 1.5"}},
                                           MonitorCase{"clearedBeforeAcknowledgementWaitsForIt",
                                                       {},
                                                       {V(0, 2.5), V(2000, 2.5), V(2500, 1.1),
                                                        V(3000, 1.1), Ack(3500), Ack(4000)},
                                                       {"2000 vswr_high critical "
                                                        "active_unacknowledged 2.5 / 2",
                                                        "2500 vswr_high critical "
                                                        "cleared_unacknowledged 1.1 / 2",
                                                        "3500 vswr_high critical normal 1.1 / 2"}},
                                           MonitorCase{
                                               "acknowledgedThenClearedIsNormal",
                                               {},
                                               {V(0, 2.5), V(2000, 2.5), Ack(2200), V(2500, 1.1)},
                                               {"2000 vswr_high critical active_unacknowledged 2.5 "
                                                "/ 2",
                                                "2200 vswr_high critical active_acknowledged 2.5 / "
                                                "2",
                                                "2500 vswr_high critical normal 1.1 / 2"}},
                                           MonitorCase{
                                               "notANumberNeitherRaisesNorClears",
                                               {},
                                               {V(0, 2.5), V(500, kNaN), Tick(2500),
                                                V(3000, kInf), V(3500, 2.5), V(4000, kNaN),
                                                Tick(6000), V(6500, -kInf), V(7000, 1.1)},
                                               {"3500 vswr_high critical active_unacknowledged 2.5 "
                                                "/ 2",
                                                "7000 vswr_high critical cleared_unacknowledged "
                                                "1.1 / 2"}},
                                           MonitorCase{
                                               "timePassingCompletesTheDelay",
                                               {},
                                               {V(0, 2.5), Tick(1000), Tick(2000)},
                                               {"2000 vswr_high critical active_unacknowledged 2.5 "
                                                "/ 2"}},
                                           MonitorCase{
                                               "moreReflectedThanForwardIsBeyondEveryLevel",
                                               {},
                                               {Reversed(0), Reversed(2000)},
                                               {"2000 vswr_high critical active_unacknowledged -3 "
                                                "/ 2"}},
                                           MonitorCase{"meterLostAndBack",
                                                       {},
                                                       {St(1000, MeterStatus::Lost), Tick(5000),
                                                        St(6000, MeterStatus::Present), Ack(6500)},
                                                       {"1000 meter_lost critical "
                                                        "active_unacknowledged",
                                                        "6000 meter_lost critical "
                                                        "cleared_unacknowledged",
                                                        "6500 meter_lost critical normal"}},
                                           MonitorCase{
                                               "meterLostWithDelayRisesOnTimePassing",
                                               [](AlarmSettings& s) {
                                                   // Unlike the default, under which meterLostAndBack
                                                   // raises at once, meter loss gets a 2 s delay here.
                                                   // Lost at 1000, the tick at 2500 is only 1.5 s
                                                   // later, and the tick at 3000 raises, stamped with
                                                   // the tick's time.
                                                   AlarmLimit l = s.Limit(AlarmQuantity::MeterLost);
                                                   l.delaySeconds = 2;
                                                   s.SetLimit(AlarmQuantity::MeterLost, l);
                                               },
                                               {St(1000, MeterStatus::Lost), Tick(2500),
                                                Tick(3000)},
                                               {"3000 meter_lost critical active_unacknowledged"}},
                                           MonitorCase{
                                               "sensorMissingGivesWayToMeterLost",
                                               {},
                                               {St(0, MeterStatus::NoSensor),
                                                St(500, MeterStatus::Lost)},
                                               {"0 no_sensor critical active_unacknowledged",
                                                "500 meter_lost critical active_unacknowledged",
                                                "500 no_sensor critical cleared_unacknowledged"}},
                                           MonitorCase{"statusAlarmsOffRaiseNothing",
                                                       [](AlarmSettings& s) {
                                                           // With both status quantities off, neither status
                                                           // change nor the later tick emits anything.
                                                           for (const AlarmQuantity q :
                                                                {AlarmQuantity::MeterLost,
                                                                 AlarmQuantity::NoSensor}) {
                                                               AlarmLimit l = s.Limit(q);
                                                               l.enabled = false;
                                                               s.SetLimit(q, l);
                                                           }
                                                       },
                                                       {St(0, MeterStatus::NoSensor),
                                                        St(500, MeterStatus::Lost), Tick(9000)},
                                                       {}},
                                           MonitorCase{
                                               "sensorWithoutReflectedChannelRaisesNoVswrOrReflecte"
                                               "d",
                                               [](AlarmSettings& s) {
                                                   // Reflected-high is enabled at 5 W and 10 W. Because
                                                   // kSensor7311 is set first, neither VSWR 3.0 nor 20
                                                   // W reflected raises anything, even past 2 s and at
                                                   // the tick at 9000.
                                                   Enable(s, AlarmQuantity::ReflectedHigh, 5, 10);
                                               },
                                               {Sensor(0, meter::kSensor7311), V(0, 3.0),
                                                R(500, 20), V(2500, 3.0), R(3000, 20), Tick(9000)},
                                               {}},
                                           MonitorCase{"changeToSensorWithoutReflectedChannelClears"
                                                       "ItsAlarms",
                                                       {},
                                                       {V(0, 2.5), V(2000, 2.5),
                                                        Sensor(2500, meter::kSensor7311),
                                                        V(3000, 2.5), V(6000, 2.5)},
                                                       {"2000 vswr_high critical "
                                                        "active_unacknowledged 2.5 / 2",
                                                        "2500 vswr_high critical "
                                                        "cleared_unacknowledged 2.5 / 2"}},
                                           MonitorCase{"forwardPowerLowRisesAtOrBelowItsLevels",
                                                       [](AlarmSettings& s) {
                                                           // Forward-low is a falling limit, so its critical
                                                           // level 5 lies below its warning 10. 8 W warns after
                                                           // 2000 ms, and 5 W is critical because reaching the
                                                           // level counts. 10.4 W steps back only to warning,
                                                           // since it is still close above 10, and 10.6 W
                                                           // clears. The step down at 5000 is emitted as
                                                           // active_unacknowledged without waiting.
                                                           Enable(s, AlarmQuantity::ForwardLow, 10,
                                                                  5);
                                                       },
                                                       {F(0, 8), F(2000, 8), F(2500, 5), F(4500, 5),
                                                        F(5000, 10.4), F(5500, 10.6)},
                                                       {"2000 forward_low warning "
                                                        "active_unacknowledged 8 / 10",
                                                        "4500 forward_low critical "
                                                        "active_unacknowledged 5 / 5",
                                                        "5000 forward_low warning "
                                                        "active_unacknowledged 10.4 / 10",
                                                        "5500 forward_low warning "
                                                        "cleared_unacknowledged 10.6 / 10"}},
                                           MonitorCase{
                                               "forwardHighAndReflectedHighRise",
                                               [](AlarmSettings& s) {
                                                   // Forward 130 W is critical against 120. The next
                                                   // sample at 2500 carries forward 100 W from R, which
                                                   // is still at the warning level and steps down at
                                                   // once. Its 6 W reflected starts a separate
                                                   // reflected-high wait that raises at 4500.
                                                   Enable(s, AlarmQuantity::ForwardHigh, 100, 120);
                                                   Enable(s, AlarmQuantity::ReflectedHigh, 5, 10);
                                               },
                                               {F(0, 130), F(2000, 130), R(2500, 6), R(4500, 6)},
                                               {"2000 forward_high critical active_unacknowledged "
                                                "130 / 120",
                                                "2500 forward_high warning active_unacknowledged "
                                                "100 / 100",
                                                "4500 reflected_high warning active_unacknowledged "
                                                "6 / 5"}},
                                           MonitorCase{"disabledLimitRaisesNothing",
                                                       [](AlarmSettings& s) {
                                                           // With VSWR off, 5 raises nothing, even long after
                                                           // the delay.
                                                           AlarmLimit l =
                                                               s.Limit(AlarmQuantity::VswrHigh);
                                                           l.enabled = false;
                                                           s.SetLimit(AlarmQuantity::VswrHigh, l);
                                                       },
                                                       {V(0, 5), V(3000, 5), Tick(9000)},
                                                       {}}),
                         CaseName{});

TEST(AlarmMonitorShows, theMostUrgentAlarmAndSoundsOnlyForUnacknowledgedCritical) {
    AlarmSettings settings;
    // Delay 0, so a single reading raises immediately.
    AlarmLimit instant = settings.Limit(AlarmQuantity::VswrHigh);
    instant.delaySeconds = 0;
    settings.SetLimit(AlarmQuantity::VswrHigh, instant);
    AlarmLimit forward = settings.Limit(AlarmQuantity::ForwardLow);
    // Brace assignment replaces every field of the limit, in AlarmLimit's declaration order.
    forward = {true, 10, 5, 0, 5};
    settings.SetLimit(AlarmQuantity::ForwardLow, forward);
    AlarmMonitor monitor;
    monitor.SetSettings(settings, 0);
    monitor.OnSensorType(meter::kSensor7310, 0);
    // With no alarm active, Highest gives an empty optional.
    EXPECT_FALSE(monitor.Highest().has_value());

    monitor.OnSample(Reading(2.5, 50, 1), 1000);  // VSWR critical
    ASSERT_TRUE(monitor.Highest().has_value());
    EXPECT_EQ(monitor.Highest()->quantity, AlarmQuantity::VswrHigh);
    // sinceMs is the time of the reading that raised the alarm.
    EXPECT_EQ(monitor.Highest()->sinceMs, 1000);
    // An unacknowledged critical alarm is what CriticalUnacknowledged reports, which the test name
    // ties to sounding.
    EXPECT_TRUE(monitor.CriticalUnacknowledged());

    // Acknowledging silences the critical alarm while it stays the most urgent.
    monitor.AcknowledgeAll(1500);
    EXPECT_FALSE(monitor.CriticalUnacknowledged());
    // VSWR 2.6 keeps the critical alarm, and forward 8 W raises a forward-low warning.
    monitor.OnSample(Reading(2.6, 8, 1), 2000);  // forward warning, unacknowledged
    // A critical alarm, even acknowledged, outranks a warning.
    EXPECT_EQ(monitor.Highest()->quantity, AlarmQuantity::VswrHigh);
    // The value shown stays at the raising reading and does not follow the later 2.6.
    EXPECT_EQ(monitor.Highest()->value, 2.5);  // the reading that raised it

    monitor.OnSample(Reading(1.1, 8, 0), 2500);  // VSWR clears, acknowledged: gone
    // With the VSWR alarm gone, the unacknowledged forward warning is now the most urgent.
    EXPECT_EQ(monitor.Highest()->quantity, AlarmQuantity::ForwardLow);
    EXPECT_EQ(monitor.Highest()->state, AlarmState::ActiveUnacknowledged);

    // Counts only transitions from here on, to check that Reset is silent.
    int transitions = 0;
    QObject::connect(&monitor, &AlarmMonitor::transition,
                     [&transitions](const AlarmTransition&) { ++transitions; });
    // Reset drops every alarm without emitting a transition for it.
    monitor.Reset();
    EXPECT_FALSE(monitor.Highest().has_value());
    EXPECT_EQ(transitions, 0);
}

TEST(AlarmMonitorSettings, takeEffectAtOnceForTheMetersStatus) {
    AlarmMonitor monitor;
    AlarmSettings settings;
    // Default settings, and no sensor type is ever given in this test.
    monitor.SetSettings(settings, 0);
    std::vector<std::string> seen;
    QObject::connect(&monitor, &AlarmMonitor::transition,
                     [&seen](const AlarmTransition& t) { seen.push_back(Text(t)); });
    // Meter loss has no default delay, so this raises at 1000.
    monitor.OnMeterStatus(MeterStatus::Lost, 1000);

    AlarmLimit lost = settings.Limit(AlarmQuantity::MeterLost);
    lost.enabled = false;
    settings.SetLimit(AlarmQuantity::MeterLost, lost);
    // Turning the limit off while the meter is lost clears the alarm at the settings' time, 2000.
    monitor.SetSettings(settings, 2000);
    // Turned on again with a delay while the meter is still lost: the delay runs from then.
    lost.enabled = true;
    lost.delaySeconds = 3;
    settings.SetLimit(AlarmQuantity::MeterLost, lost);
    // Re-enabled at 3000 with a 3 s delay, the wait runs from 3000 and not from the loss at 1000.
    // The tick at 5500 is too early, and the tick at 6000 raises.
    monitor.SetSettings(settings, 3000);
    monitor.OnTime(5500);
    monitor.OnTime(6000);

    // A limit on readings turned off clears too.
    monitor.OnSample(Reading(2.5, 50, 1), 7000);
    // 2.5 held since 7000 meets the 2000 ms VSWR delay at 9000.
    monitor.OnSample(Reading(2.5, 50, 1), 9000);
    AlarmLimit vswr = settings.Limit(AlarmQuantity::VswrHigh);
    vswr.enabled = false;
    settings.SetLimit(AlarmQuantity::VswrHigh, vswr);
    // Turned off while active, the VSWR alarm emits cleared_unacknowledged at 9500 and keeps its
    // raising value.
    monitor.SetSettings(settings, 9500);

    const std::vector<std::string> expected = {
        "1000 meter_lost critical active_unacknowledged",
        "2000 meter_lost critical cleared_unacknowledged",
        "6000 meter_lost critical active_unacknowledged",
        "9000 vswr_high critical active_unacknowledged 2.5 / 2",
        "9500 vswr_high critical cleared_unacknowledged 2.5 / 2"};
    EXPECT_EQ(seen, expected);
}

// The VSWR limit on the antenna's VSWR: 100 W forward with 2.51 W reflected is a return loss of
// 16 dB at the meter (VSWR 1.38, no alarm) and of 13 dB behind a 1.5 dB feeder (VSWR 1.58).
struct AntennaAlarmCase {
    std::string name;
    // Passed to SetVswrAtAntenna; it decides whether the limit judges the VSWR at the antenna
    // rather than the meter's own.
    bool atAntenna;
    // Given to the monitor through SetFeederLoss, apart from the settings.
    double feederLossDb;
    std::vector<std::pair<qint64, double>> readings;  // time, reflected power at the meter
    std::vector<std::string> expected;
};
void PrintTo(const AntennaAlarmCase& c, std::ostream* os) {
    *os << c.name;
}

// A sample as the meter would report it for 100 W forward: rho = sqrt(reflected / forward) and
// VSWR = (1 + rho) / (1 − rho). For example, 2.511886 W gives rho ≈ 0.1585 and VSWR ≈ 1.377.
MeasurementSample MeterReading(double rflW) {
    MeasurementSample s = Reading(1.0, 100, rflW);
    const double rho = std::sqrt(rflW / 100);
    // 0 W is below the reflected floor: the meter marks it with rho 0 and VSWR 1.
    s.rho = static_cast<float>(rho);
    s.vswr = static_cast<float>((1 + rho) / (1 - rho));
    return s;
}

class AntennaVswrAlarm : public ::testing::TestWithParam<AntennaAlarmCase> {};

TEST_P(AntennaVswrAlarm, judgesTheVswrTheSettingsName) {
    const AntennaAlarmCase& c = GetParam();
    AlarmSettings settings;
    settings.SetVswrAtAntenna(c.atAntenna);
    AlarmMonitor monitor;
    monitor.SetSettings(settings, 0);
    // Set after the settings and before any reading.
    monitor.SetFeederLoss(c.feederLossDb);
    monitor.OnSensorType(meter::kSensor7310, 0);
    std::vector<std::string> seen;
    QObject::connect(&monitor, &AlarmMonitor::transition,
                     [&seen](const AlarmTransition& t) { seen.push_back(Text(t)); });
    for (const auto& [t, rflW] : c.readings) {
        monitor.OnSample(MeterReading(rflW), t);
    }
    EXPECT_EQ(seen, c.expected);
}

// 100 W × 10^(−1.6), the reflected power 16 dB below forward.
constexpr double kRl16 = 2.511886;

INSTANTIATE_TEST_SUITE_P(
    Cases, AntennaVswrAlarm,
    ::testing::Values(
        AntennaAlarmCase{
            "theMetersVswrUnlessAsked", false, 1.5, {{0, kRl16}, {1000, kRl16}, {2000, kRl16}}, {}},
        AntennaAlarmCase{"theAntennasVswrWhenAsked",
                         true,
                         1.5,
                         {{0, kRl16}, {1000, kRl16}, {2000, kRl16}},
                         {"2000 vswr_high warning active_unacknowledged 1.577 / 1.5"}},
        AntennaAlarmCase{"noFeederLossJudgesTheSameVswr",
                         true,
                         0.0,
                         {{0, kRl16}, {1000, kRl16}, {2000, kRl16}},
                         {}},
        AntennaAlarmCase{"reflectedBelowItsFloorClearsAsAtTheMeter",
                         true,
                         1.5,
                         {{0, kRl16}, {1000, kRl16}, {2000, kRl16}, {3000, 0.0}},
                         {"2000 vswr_high warning active_unacknowledged 1.577 / 1.5",
                          "3000 vswr_high warning cleared_unacknowledged 1 / 1.5"}}),
    CaseName());

}  // namespace
