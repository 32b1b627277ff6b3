// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecorderFixtures.h"
#include "support/CaseName.h"

#include "alarms/AlarmSettings.h"
#include "recorder/MetricsText.h"
#include "recorder/ReadingRing.h"
#include "recorder/ReadingStore.h"
#include "recorder/RecorderFields.h"
#include "recorder/RecorderJson.h"
#include "recorder/http/HttpRequest.h"
#include "recorder/http/RecorderService.h"
#include "recorder/http/RequestGate.h"
#include "recorder/http/SignIn.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using recorder_test::Alarm;
using recorder_test::Configuration;
using recorder_test::Reading;

// Fixed "now" in milliseconds since the epoch, used by most tests. A reading stored at kNow - 300
// renders as a last-reading timestamp of 1799999999.7 seconds, because (1'800'000'000'000 - 300) /
// 1000 = 1799999999.7.
constexpr qint64 kNow = 1'800'000'000'000;

// ---- The readings of the last hour ----

struct RingCase {
    std::string name;
    std::size_t capacity;
    std::vector<qint64> added;  // arrival times, ms
    // Lower bound handed to Since. The cases show it is exclusive: in "onlyThoseAfterTheStart" the
    // entry at 1500 is not returned when since is 1500.
    qint64 since;
    std::vector<qint64> expected;  // times returned by Since, oldest first
};

class ReadingRingTest : public ::testing::TestWithParam<RingCase> {};

// Each sample carries its arrival time reduced to a time of day (epoch ms modulo 86,400,000). The
// loop below can then check that every returned sample still sits with the epoch it was added
// under, even after the ring has overwritten slots.
TEST_P(ReadingRingTest, keepsTheNewestReadingsOfTheLastHourInOrder) {
    const RingCase& c = GetParam();
    // The ring is sized per case, so a small capacity forces overwriting after only a few
    // additions.
    ReadingRing ring(c.capacity);
    for (const qint64 t : c.added) {
        MeasurementSample s = Reading();
        s.timeMs = static_cast<std::int32_t>(t % 86'400'000);
        ring.Add(t, s);
    }
    std::vector<qint64> got;
    // Since yields stored readings oldest first. Collecting only their epochs lets the whole
    // sequence be compared with one EXPECT_EQ.
    for (const StoredReading& r : ring.Since(c.since)) {
        got.push_back(r.epochMs);
        EXPECT_EQ(r.sample.timeMs, static_cast<std::int32_t>(r.epochMs % 86'400'000));
    }
    EXPECT_EQ(got, c.expected);
}

// Returns count values starting at from and spaced by step. For example, Steps(10, 10, 8) gives
// 10, 20, …, 80, and Steps(0, 500, 7201) ends at 3,600,000.
std::vector<qint64> Steps(qint64 from, qint64 step, int count) {
    std::vector<qint64> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(from + step * i);
    }
    return out;
}

// The hour is measured back from the newest arrival. In "olderThanAnHourLeaves", 0 and 500 lie
// 3,600,501 and 3,600,001 ms before 3,600,501 and are dropped, while a gap of exactly 3,600,000 ms
// in "exactlyAnHourStays" is kept. "fullBlockDropsTheOldest" keeps the last four of six.
// "wrapsAroundTheBlock" writes eight entries into three slots and still returns 60, 70, 80 in
// order.
INSTANTIATE_TEST_SUITE_P(
    Ring, ReadingRingTest,
    ::testing::Values(
        RingCase{"empty", 16, {}, 0, {}},
        RingCase{"onlyThoseAfterTheStart", 16, {1000, 1500, 2000, 2500}, 1500, {2000, 2500}},
        RingCase{"fullBlockDropsTheOldest", 4, {1, 2, 3, 4, 5, 6}, 0, {3, 4, 5, 6}},
        RingCase{"exactlyAnHourStays", 16, {0, 3'600'000}, -1, {0, 3'600'000}},
        RingCase{"olderThanAnHourLeaves", 16, {0, 500, 3'600'501}, -1, {3'600'501}},
        // An hour of 500 ms polling: 7201 entries span exactly the hour; the last hour is 7200.
        RingCase{"anHourOfPollingFits", ReadingRing::kDefaultCapacity, Steps(0, 500, 7201), 0,
                 Steps(500, 500, 7200)},
        RingCase{"wrapsAroundTheBlock", 3, Steps(10, 10, 8), 55, {60, 70, 80}}),
    CaseName{});

// ---- The store's state and counters ----

TEST(ReadingStoreTest, countsLossesOnlyOnTheChangeIntoThem) {
    // Losses count only entries into the lost state. Of Lost, Lost, Present, NoSensor, Lost, the
    // first and the last Lost count, giving 2. The repeated Lost and the NoSensor add nothing.
    ReadingStore store;
    for (const MeterStatus s : {MeterStatus::Lost, MeterStatus::Lost, MeterStatus::Present,
                                MeterStatus::NoSensor, MeterStatus::Lost}) {
        store.SetMeterStatus(s);
    }
    // The device side starts out as present. For false, false, true, false, true, losses are
    // counted at the first false and at the false after true, giving 2.
    for (const bool present : {false, false, true, false, true}) {
        store.SetDevicePresent(present);
    }
    EXPECT_EQ(store.Counters().meterLosses, 2U);
    EXPECT_EQ(store.Counters().deviceLosses, 2U);
}

// A sample whose valid field is 0 carries status only. It neither counts as received nor becomes
// the last reading. The following valid sample counts once and is the single entry in the ring.
TEST(ReadingStoreTest, statusOnlySamplesAreNoReadings) {
    ReadingStore store;
    MeasurementSample statusOnly = Reading();
    statusOnly.valid = 0;
    store.AddReading(kNow, statusOnly);
    EXPECT_EQ(store.Counters().samplesReceived, 0U);
    EXPECT_FALSE(store.LastReading().has_value());
    store.AddReading(kNow, Reading());
    EXPECT_EQ(store.Counters().samplesReceived, 1U);
    EXPECT_EQ(store.Readings().Size(), 1U);
}

struct UpCase {
    std::string name;
    // Status set after the reading; nullopt leaves the store with the status it starts with.
    std::optional<MeterStatus> statusAfterReading;
    bool devicePresent;
    qint64 age;  // ms between the reading and now
    bool up;
};

class MeterUpTest : public ::testing::TestWithParam<UpCase> {};

// Up holds only when all of these are true: a reading younger than kStaleMs, no Lost or NoSensor
// status, and the device present. In "clockSetFarBack" the reading is stamped 60 s after now, and
// that also counts as down.
TEST_P(MeterUpTest, upOnlyWhileFreshReadingsArrive) {
    const UpCase& c = GetParam();
    ReadingStore store;
    store.AddReading(kNow - c.age, Reading());
    if (c.statusAfterReading) {
        store.SetMeterStatus(*c.statusAfterReading);
    }
    store.SetDevicePresent(c.devicePresent);
    EXPECT_EQ(store.MeterUp(kNow), c.up);
}

// "stale" ages the reading by kStaleMs + 1, one millisecond past the limit. The other down cases
// use a 400 ms age, so only the one condition under test fails.
INSTANTIATE_TEST_SUITE_P(
    Up, MeterUpTest,
    ::testing::Values(UpCase{"fresh", std::nullopt, true, 400, true},
                      UpCase{"stale", std::nullopt, true, ReadingStore::kStaleMs + 1, false},
                      UpCase{"meterLost", MeterStatus::Lost, true, 400, false},
                      UpCase{"noSensor", MeterStatus::NoSensor, true, 400, false},
                      UpCase{"deviceGone", std::nullopt, false, 400, false},
                      UpCase{"clockSetFarBack", std::nullopt, true, -60'000, false}),
    CaseName{});

// ---- Prometheus text ----

const char* const kFamilies[] = {
    "vovaze_forward_power_watts",
    "vovaze_reflected_power_watts",
    "vovaze_vswr",
    "vovaze_return_loss_decibels",
    "vovaze_match_efficiency_ratio",
    "vovaze_meter_up",
    "vovaze_sensor_info",
    "vovaze_samples_received_total",
    "vovaze_meter_losses_total",
    "vovaze_device_losses_total",
    "vovaze_samples_recorded_total",
    "vovaze_recording_bytes_total",
    "vovaze_alarm_state",
    "vovaze_last_reading_timestamp_seconds",
};

struct MetricsCase {
    std::string name;
    // Runs on a fresh, empty store before rendering, so each case builds exactly the state it
    // names.
    std::function<void(ReadingStore&)> fill;
    std::vector<std::string> present;  // whole sample lines
    std::vector<std::string> absent;   // metric names (with labels, if any) without a line
};

class MetricsTextTest : public ::testing::TestWithParam<MetricsCase> {};

// Keeps only sample lines. It splits on '\n' and drops blank lines and the '#' HELP and TYPE
// lines, so checks compare whole "name{labels} value" lines.
QStringList SampleLines(const QByteArray& text) {
    QStringList lines;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
            lines << line;
        }
    }
    return lines;
}

TEST_P(MetricsTextTest, writesValuesThatExistAndLeavesOutThoseThatDoNot) {
    const MetricsCase& c = GetParam();
    ReadingStore store;
    c.fill(store);
    // Rendering takes the same kNow the fill used, so reading ages and staleness are fixed per
    // case.
    const QByteArray text = MetricsText::Render(store, kNow);
    const QStringList lines = SampleLines(text);

    // Every family in kFamilies gets HELP and TYPE lines in every case, even "noMeterYet", where
    // most families have no samples. The trailing space stops a name from matching a longer family
    // that begins with it.
    for (const char* family : kFamilies) {
        const QString name = QString::fromLatin1(family);
        EXPECT_TRUE(text.contains(("# HELP " + name + ' ').toUtf8())) << family;
        EXPECT_TRUE(text.contains(("# TYPE " + name + ' ').toUtf8())) << family;
    }
    for (const std::string& line : c.present) {
        EXPECT_TRUE(lines.contains(QString::fromStdString(line))) << line << "\n"
                                                                  << text.constData();
    }
    // A name counts as absent only when no sample line starts with it followed by a blank (no
    // labels) or an opening brace (labels). A longer family sharing the prefix does not trip the
    // check.
    for (const std::string& name : c.absent) {
        for (const QString& line : lines) {
            EXPECT_FALSE(line.startsWith(QString::fromStdString(name + " ")) ||
                         line.startsWith(QString::fromStdString(name + "{")))
                << line.toStdString();
        }
    }
    // Every value reads back without a locale: '.' decimals, no grouping.
    for (const QString& line : lines) {
        // The value is the last blank-separated token. std::from_chars ignores the locale and must
        // consume the whole token, so a comma decimal, a group separator or trailing text fails.
        // "nan" or "inf" would parse but then fail the isfinite check.
        const std::string value = line.section(QLatin1Char(' '), -1).toStdString();
        double parsed = 0;
        const auto result = std::from_chars(value.data(), value.data() + value.size(), parsed);
        EXPECT_EQ(result.ptr, value.data() + value.size()) << line.toStdString();
        EXPECT_TRUE(std::isfinite(parsed)) << line.toStdString();
    }
}

// Every quantity family of a current reading. The "readingsStopped" case expects all of them to
// vanish once the reading is stale.
const std::vector<std::string> kQuantities = {
    "vovaze_forward_power_watts", "vovaze_reflected_power_watts", "vovaze_vswr",
    "vovaze_return_loss_decibels", "vovaze_match_efficiency_ratio"};
// The four families that a reading from meter::kSensor7311 leaves out in the case below; the
// forward power stays.
const std::vector<std::string> kReflectedQuantities = {"vovaze_reflected_power_watts",
                                                       "vovaze_vswr", "vovaze_return_loss_decibels",
                                                       "vovaze_match_efficiency_ratio"};

// In "meterLostAfterReadings" the quantities and sensor info go once the meter is lost, but the
// timestamp 1799999999 stays. In "readingsStopped" a reading 60 s old makes the meter down and
// drops its quantities, though no status was set. In "countersAndAlarms" the acknowledged critical
// transition replaces the unacknowledged one, so only one critical state reads 1.
INSTANTIATE_TEST_SUITE_P(
    Metrics, MetricsTextTest,
    ::testing::Values(
        MetricsCase{
            "noMeterYet",
            [](ReadingStore&) {},
            {"vovaze_meter_up 0", "vovaze_samples_received_total 0"},
            {"vovaze_forward_power_watts", "vovaze_reflected_power_watts", "vovaze_vswr",
             "vovaze_sensor_info", "vovaze_alarm_state", "vovaze_last_reading_timestamp_seconds"}},
        MetricsCase{"sensor7310Reading",
                    [](ReadingStore& s) {
                        s.SetConfiguration(Configuration());
                        // 300 ms old, well inside the staleness limit, so meter_up is 1 and every
                        // quantity appears.
                        s.AddReading(kNow - 300, Reading());
                    },
                    {"vovaze_forward_power_watts 12.5", "vovaze_reflected_power_watts 0.5",
                     "vovaze_vswr 1.5", "vovaze_return_loss_decibels -13.98",
                     "vovaze_match_efficiency_ratio 0.96", "vovaze_meter_up 1",
                     "vovaze_sensor_info{model=\"7310\"} 1", "vovaze_samples_received_total 1",
                     "vovaze_last_reading_timestamp_seconds 1799999999.7"},
                    {}},
        MetricsCase{"sensor7311HasNoReflectedSide",
                    [](ReadingStore& s) {
                        s.SetConfiguration(Configuration(meter::kSensor7311));
                        // Both the configuration and the reading come from meter::kSensor7311, so
                        // the sensor info label reads "7311".
                        s.AddReading(kNow, Reading(meter::kSensor7311));
                    },
                    {"vovaze_forward_power_watts 12.5", "vovaze_sensor_info{model=\"7311\"} 1"},
                    kReflectedQuantities},
        MetricsCase{"meterLostAfterReadings",
                    [](ReadingStore& s) {
                        s.SetConfiguration(Configuration());
                        s.AddReading(kNow - 1000, Reading());
                        // A change to Lost after one reading: meter_losses_total becomes 1, and
                        // the quantities of that reading stop being shown.
                        s.SetMeterStatus(MeterStatus::Lost);
                    },
                    {"vovaze_meter_up 0", "vovaze_meter_losses_total 1",
                     "vovaze_last_reading_timestamp_seconds 1799999999"},
                    {"vovaze_forward_power_watts", "vovaze_vswr", "vovaze_sensor_info"}},
        MetricsCase{"readingsStopped",
                    [](ReadingStore& s) { s.AddReading(kNow - 60'000, Reading()); },
                    {"vovaze_meter_up 0", "vovaze_last_reading_timestamp_seconds 1799999940"},
                    kQuantities},
        MetricsCase{"notANumberIsLeftOut",
                    [](ReadingStore& s) {
                        MeasurementSample r = Reading();
                        // A NaN field and a negative-infinity field must be left out rather than
                        // written, while their neighbours still appear with their values.
                        r.vswr = std::numeric_limits<float>::quiet_NaN();
                        r.returnLoss = -std::numeric_limits<float>::infinity();
                        s.AddReading(kNow, r);
                    },
                    {"vovaze_forward_power_watts 12.5", "vovaze_reflected_power_watts 0.5"},
                    {"vovaze_vswr", "vovaze_return_loss_decibels"}},
        MetricsCase{
            "countersAndAlarms",
            [](ReadingStore& s) {
                // The store starts with the device present, so this one change makes
                // device_losses_total 1.
                s.SetDevicePresent(false);
                // Adds 3 recorded samples and 250 bytes. These come out as the two recording
                // counters.
                s.AddRecorded(3, 250);
                s.SetAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Warning, AlarmState::Normal,
                                 1.2, 1.5, kNow));
                // The critical alarm for the same quantity goes active and then acknowledged. The
                // later transition replaces the earlier one, and the warning entry keeps its
                // normal state.
                s.SetAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                                 AlarmState::ActiveUnacknowledged, 2.31, 2.0, kNow));
                s.SetAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                                 AlarmState::ActiveAcknowledged, 2.31, 2.0, kNow));
            },
            {"vovaze_device_losses_total 1", "vovaze_samples_recorded_total 3",
             "vovaze_recording_bytes_total 250",
             "vovaze_alarm_state{quantity=\"vswr_high\",level=\"warning\",state=\"normal\"} 1",
             "vovaze_alarm_state{quantity=\"vswr_high\",level=\"critical\",state=\"active_"
             "acknowledged\"} 1",
             "vovaze_alarm_state{quantity=\"vswr_high\",level=\"critical\",state=\"active_"
             "unacknowledged\"} 0"},
            {}}),
    CaseName{});

// Label values are written as the exposition format escapes them: a quote, a backslash and a line
// end can never end the label early.
TEST(MetricsTextTest, labelValuesAreEscaped) {
    // A quote becomes backslash-quote, a backslash becomes two backslashes, and a line end becomes
    // backslash-n. Rendered labels therefore stay on one line and close only at their own quote.
    EXPECT_EQ(MetricsText::EscapeLabel(QStringLiteral("odd\"name\\")), "odd\\\"name\\\\");
    EXPECT_EQ(MetricsText::EscapeLabel(QStringLiteral("two\nlines")), "two\\nlines");
}

// No settings are loaded, so the only alarm series are those of this one critical alarm. It gets
// one series per state, four in all, and exactly one of them, its current state, reads 1.
TEST(MetricsTextTest, eachAlarmHasOneLinePerState) {
    ReadingStore store;
    store.SetAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                         AlarmState::ClearedUnacknowledged, 1.4, 2.0, kNow));
    const QStringList lines = SampleLines(MetricsText::Render(store, kNow));
    EXPECT_EQ(lines.filter(QStringLiteral("vovaze_alarm_state{")).size(), 4);
    EXPECT_EQ(
        lines.filter(QRegularExpression(QStringLiteral("^vovaze_alarm_state.* 1$"))),
        QStringList{QStringLiteral("vovaze_alarm_state{quantity=\"vswr_high\",level=\"critical\","
                                   "state=\"cleared_unacknowledged\"} 1")});
}

// ---- Alarms and identity for a fleet ----

// The value of the one sample line that starts with `series` followed by a blank; empty when
// there is none.
QString SampleValue(const QStringList& lines, const QString& series) {
    for (const QString& line : lines) {
        if (line.startsWith(series + QLatin1Char(' '))) {
            // Skips the series text and the blank after it, leaving the value token exactly as
            // rendered.
            return line.mid(series.size() + 1);
        }
    }
    return {};
}

// Builds the label set in the order the renderer writes it: quantity, level, state. The
// comparisons are textual, so any other order would find nothing.
QString AlarmSeries(const char* quantity, const char* level, const char* state) {
    return QStringLiteral("vovaze_alarm_state{quantity=\"%1\",level=\"%2\",state=\"%3\"}")
        .arg(QLatin1String(quantity), QLatin1String(level), QLatin1String(state));
}

// Alert rules and dashboards find every alarm before the first one rises: a missing series and a
// normal one must not look alike.
TEST(MetricsTextTest, everyAlarmOfTheLimitsIsShownNormalFromTheStart) {
    ReadingStore store;
    // Default settings alone, with no transition yet, must already produce every alarm series.
    store.SetAlarmSettings(AlarmSettings());
    const QStringList lines = SampleLines(MetricsText::Render(store, kNow));
    // Walks every quantity, level and state. A status-raised quantity has no warning series, so
    // SampleValue returns an empty string there. Everywhere else the normal state reads 1 and the
    // other states read 0.
    for (const AlarmQuantity quantity : kAlarmQuantities) {
        const QByteArray q = AlarmQuantityKey(quantity).toLatin1();
        for (const AlarmLevel level : {AlarmLevel::Warning, AlarmLevel::Critical}) {
            const QByteArray l = AlarmLevelKey(level).toLatin1();
            // Limits raised by the meter's status have only a critical level.
            const bool exists = !IsStatusAlarm(quantity) || level == AlarmLevel::Critical;
            for (const AlarmState state : kAlarmStates) {
                const QString series =
                    AlarmSeries(q.constData(), l.constData(), AlarmStateKey(state).toLatin1());
                // An empty QString stands for "no such line". A missing series is thus told apart
                // from one rendered with value 0.
                EXPECT_EQ(SampleValue(lines, series), !exists ? QString()
                                                      : state == AlarmState::Normal
                                                          ? QStringLiteral("1")
                                                          : QStringLiteral("0"))
                    << series.toStdString();
            }
        }
    }
}

struct LevelMoveCase {
    std::string name;
    std::vector<AlarmTransition> transitions;  // of VSWR, in order
    const char* warningState;                  // the state whose series is 1, per level
    const char* criticalState;
};

class AlarmLevelMoveTest : public ::testing::TestWithParam<LevelMoveCase> {};

// The monitor keeps one alarm per quantity: a rise to critical or a fall to warning leaves the
// level it came from, which must not go on reading as active.
TEST_P(AlarmLevelMoveTest, onlyTheLevelTheAlarmStandsAtIsActive) {
    const LevelMoveCase& c = GetParam();
    ReadingStore store;
    store.SetAlarmSettings(AlarmSettings());
    // Transitions are applied in order, each for the same quantity. The last one decides which
    // level holds the active or cleared state, and the level it left must fall back to normal.
    for (const AlarmTransition& t : c.transitions) {
        store.SetAlarm(t);
    }
    const QStringList lines = SampleLines(MetricsText::Render(store, kNow));
    for (const auto& [level, expected] :
         {std::pair{"warning", c.warningState}, std::pair{"critical", c.criticalState}}) {
        for (const AlarmState state : kAlarmStates) {
            const QByteArray name = AlarmStateKey(state).toLatin1();
            EXPECT_EQ(SampleValue(lines, AlarmSeries("vswr_high", level, name.constData())),
                      name == expected ? QStringLiteral("1") : QStringLiteral("0"))
                << level << " " << name.constData();
        }
    }
    // The JSON's list tells the same.
    for (const AlarmTransition& alarm : store.Alarms()) {
        // Each entry in the JSON alarm list must show the state expected for its own level. An
        // entry left over at the level the alarm moved away from would fail here.
        EXPECT_EQ(AlarmStateKey(alarm.state).toStdString(),
                  alarm.level == AlarmLevel::Warning ? c.warningState : c.criticalState);
    }
}

// Short names keep the transition lists of the cases below readable.
constexpr auto kWarn = AlarmLevel::Warning;
constexpr auto kCrit = AlarmLevel::Critical;
constexpr auto kActive = AlarmState::ActiveUnacknowledged;

// In "raisedToCritical" the warning level returns to normal once critical is reached. In
// "downToWarningAcknowledged" the acknowledgement carries down with the alarm, and critical goes
// back to normal. In "clearedAfterRisingThroughBothLevels" the clear happens at critical, so
// warning stays normal and critical reads cleared_unacknowledged.
INSTANTIATE_TEST_SUITE_P(
    Moves, AlarmLevelMoveTest,
    ::testing::Values(
        LevelMoveCase{"warningRises",
                      {Alarm(AlarmQuantity::VswrHigh, kWarn, kActive, 1.6, 1.5, kNow)},
                      "active_unacknowledged",
                      "normal"},
        LevelMoveCase{"raisedToCritical",
                      {Alarm(AlarmQuantity::VswrHigh, kWarn, kActive, 1.6, 1.5, kNow),
                       Alarm(AlarmQuantity::VswrHigh, kCrit, kActive, 2.5, 2.0, kNow + 1000)},
                      "normal",
                      "active_unacknowledged"},
        LevelMoveCase{"downToWarningAcknowledged",
                      {Alarm(AlarmQuantity::VswrHigh, kCrit, kActive, 2.5, 2.0, kNow),
                       Alarm(AlarmQuantity::VswrHigh, kCrit, AlarmState::ActiveAcknowledged, 2.5,
                             2.0, kNow + 1000),
                       Alarm(AlarmQuantity::VswrHigh, kWarn, AlarmState::ActiveAcknowledged, 1.7,
                             1.5, kNow + 2000)},
                      "active_acknowledged",
                      "normal"},
        LevelMoveCase{"clearedAfterRisingThroughBothLevels",
                      {Alarm(AlarmQuantity::VswrHigh, kWarn, kActive, 1.6, 1.5, kNow),
                       Alarm(AlarmQuantity::VswrHigh, kCrit, kActive, 2.5, 2.0, kNow + 1000),
                       Alarm(AlarmQuantity::VswrHigh, kCrit, AlarmState::ClearedUnacknowledged, 1.2,
                             2.0, kNow + 2000)},
                      "normal",
                      "cleared_unacknowledged"}),
    CaseName{});

// A dashboard draws the levels in force and tells which alarms are off; a level of an alarm that
// is off is in force nowhere, and a status alarm has none.
TEST(MetricsTextTest, levelsInForceAndWhichAlarmsAreOn) {
    AlarmSettings settings;
    // The first three values of a limit are the enabled flag, the warning level and the critical
    // level, as the expected lines show: 1.25 and 3 for VSWR. The last two values are not checked
    // in this test.
    settings.SetLimit(AlarmQuantity::VswrHigh, {true, 1.25, 3.0, 2, 5});
    settings.SetLimit(AlarmQuantity::ForwardLow, {true, 10, 5.5, 2, 5});
    settings.SetLimit(AlarmQuantity::ForwardHigh, {false, 100, 120, 2, 5});
    settings.SetLimit(AlarmQuantity::ReflectedHigh, {false, 5, 10, 2, 5});
    // A status alarm can be enabled, which gives an enabled series of 1, but it has no levels to
    // draw.
    settings.SetLimit(AlarmQuantity::MeterLost, {true, 0, 0, 0, 0});
    settings.SetLimit(AlarmQuantity::NoSensor, {false, 0, 0, 0, 0});
    ReadingStore store;
    store.SetAlarmSettings(settings);
    const QStringList lines = SampleLines(MetricsText::Render(store, kNow));

    // Every quantity has an enabled series of 1 or 0, whether or not it has levels.
    const std::pair<const char*, const char*> enabled[] = {
        {"vswr_high", "1"},      {"forward_high", "0"}, {"forward_low", "1"},
        {"reflected_high", "0"}, {"meter_lost", "1"},   {"no_sensor", "0"}};
    for (const auto& [quantity, value] : enabled) {
        EXPECT_EQ(SampleValue(lines, QStringLiteral("vovaze_alarm_enabled{quantity=\"%1\"}")
                                         .arg(QLatin1String(quantity))),
                  QLatin1String(value))
            << quantity;
    }
    // Level lines appear only for enabled quantities that have levels. Two quantities are disabled
    // and the two status alarms have none, which leaves four lines. Values are written without
    // trailing zeros (3.0 as "3"). Sorting makes the comparison independent of output order.
    QStringList levels = lines.filter(QRegularExpression(QStringLiteral("^vovaze_alarm_level\\{")));
    levels.sort();
    EXPECT_EQ(levels,
              QStringList({"vovaze_alarm_level{quantity=\"forward_low\",level=\"critical\"} 5.5",
                           "vovaze_alarm_level{quantity=\"forward_low\",level=\"warning\"} 10",
                           "vovaze_alarm_level{quantity=\"vswr_high\",level=\"critical\"} 3",
                           "vovaze_alarm_level{quantity=\"vswr_high\",level=\"warning\"} 1.25"}));
}

struct IdentityCase {
    std::string name;
    RecorderIdentity identity;
    // Written as the port label whether or not a meter has answered.
    QString port;
    std::optional<std::int32_t> sensor;  // the configuration's, if one came
    QString meterInfo;                   // whole sample lines
    QString buildInfo;
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// Series of many sites carry their identity through one info series each, always there, so a
// query joins on it whatever the meter does.
TEST_P(IdentityTest, infoSeriesNameTheSiteThePortTheSensorAndTheBuild) {
    const IdentityCase& c = GetParam();
    ReadingStore store;
    store.SetIdentity(c.identity);
    store.SetPort(c.port);
    if (c.sensor) {
        store.SetConfiguration(Configuration(*c.sensor));
        // With no sensor set, the meter_info line has no sensor label. In the siteAndSensor and
        // siteNeedingEscapes cases a sensor is set.
        store.SetMeterStatus(MeterStatus::Lost);  // the sensor stays known while the meter is away
    }
    const QStringList lines = SampleLines(MetricsText::Render(store, kNow));
    // Exactly one meter_info line must exist. The "[{ ]" after the name matches the family with or
    // without labels, but not a longer name that starts the same way.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^vovaze_meter_info[{ ]"))),
              QStringList{c.meterInfo});
    // The expected build line takes the running library version from qVersion(), so the case holds
    // under whatever Qt version runs the test.
    const QString qt = QString::fromLatin1(qVersion());
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^vovaze_build_info[{ ]"))),
              QStringList{QString(c.buildInfo).replace(QStringLiteral("QT"), qt)});
}

// An empty revision or site drops its label entirely, and no sensor label appears without a
// configuration. Site text is escaped as EscapeLabel does, so a quote, a backslash and a line end
// stay inside the label.
INSTANTIATE_TEST_SUITE_P(
    Identity, IdentityTest,
    ::testing::Values(
        IdentityCase{"siteAndSensor",
                     {"1.4.0", "1a2b3c4", "mast-7"},
                     "/dev/ttyUSB0",
                     meter::kSensor7310,
                     "vovaze_meter_info{site=\"mast-7\",port=\"/dev/ttyUSB0\",sensor=\"7310\"} 1",
                     "vovaze_build_info{version=\"1.4.0\",revision=\"1a2b3c4\","
                     "qt_version=\"QT\"} 1"},
        IdentityCase{"nothingKnownYet",
                     {"1.4.0", "", ""},
                     "COM3",
                     std::nullopt,
                     "vovaze_meter_info{port=\"COM3\"} 1",
                     "vovaze_build_info{version=\"1.4.0\",qt_version=\"QT\"} 1"},
        IdentityCase{"siteNeedingEscapes",
                     {"1.4.0", "1a2b3c4+changes", "roof \"B\"\\north\nmast"},
                     "COM12",
                     meter::kSensor7311,
                     "vovaze_meter_info{site=\"roof \\\"B\\\"\\\\north\\nmast\",port=\"COM12\","
                     "sensor=\"7311\"} 1",
                     "vovaze_build_info{version=\"1.4.0\",revision=\"1a2b3c4+changes\","
                     "qt_version=\"QT\"} 1"}),
    CaseName{});

// ---- JSON ----

QJsonObject Parse(const QByteArray& json) {
    // Fails the test on malformed JSON and returns the top-level object. QJsonDocument::object
    // gives an empty object when the top level is not an object, so later lookups then fail rather
    // than crash.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.object();
}

TEST(RecorderJsonTest, statusHoldsStateConfigurationReadingAlarmsFileAndPort) {
    ReadingStore store;
    // Before any status or reading arrives, the meter state reads "unknown".
    EXPECT_EQ(Parse(RecorderJson::Status(store, kNow))[QStringLiteral("meter")]
                  .toObject()[QStringLiteral("state")],
              QStringLiteral("unknown"));
    store.SetPort(QStringLiteral("/dev/ttyUSB0"));
    store.SetConfiguration(Configuration());
    // The reading is 100 ms old and no SetMeterStatus call was made, yet the status JSON below
    // must show the state "present" and up as true.
    store.AddReading(kNow - 100, Reading());
    store.SetRecordingFile(QStringLiteral("/var/lib/vovaze/20261213_060000.log"));
    store.SetAlarm(Alarm(AlarmQuantity::VswrHigh, AlarmLevel::Critical,
                         AlarmState::ActiveUnacknowledged, 2.31, 2.0, kNow));

    const QJsonObject status = Parse(RecorderJson::Status(store, kNow));
    const QJsonObject meterObject = status[QStringLiteral("meter")].toObject();
    EXPECT_EQ(meterObject[QStringLiteral("state")], QStringLiteral("present"));
    EXPECT_EQ(meterObject[QStringLiteral("up")], true);
    EXPECT_EQ(status[QStringLiteral("port")], QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(status[QStringLiteral("recordingFile")],
              QStringLiteral("/var/lib/vovaze/20261213_060000.log"));
    const QJsonObject config = status[QStringLiteral("configuration")].toObject();
    EXPECT_EQ(config[QStringLiteral("model")], QStringLiteral("7310"));
    EXPECT_EQ(config[QStringLiteral("fwdFullScale")], 100.0);
    const QJsonObject last = status[QStringLiteral("lastReading")].toObject();
    EXPECT_EQ(last[QStringLiteral("vswr")], 1.5);
    EXPECT_EQ(last[QStringLiteral("returnLoss")], -13.98);  // the float's shortest decimal
    // "t" is the arrival epoch in milliseconds, written as a JSON number.
    EXPECT_EQ(last[QStringLiteral("t")], static_cast<double>(kNow - 100));
    const QJsonArray alarms = status[QStringLiteral("alarms")].toArray();
    // One alarm was set, so the list holds exactly one entry, with its quantity, measured value
    // and state as keys.
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].toObject()[QStringLiteral("quantity")], QStringLiteral("vswr_high"));
    EXPECT_EQ(alarms[0].toObject()[QStringLiteral("value")], 2.31);
    EXPECT_EQ(alarms[0].toObject()[QStringLiteral("state")],
              QStringLiteral("active_unacknowledged"));
}

TEST(RecorderJsonTest, quantitiesWithoutAValueAreNull) {
    ReadingStore store;
    store.SetConfiguration(Configuration(meter::kSensor7311));
    MeasurementSample r = Reading(meter::kSensor7311);
    // An infinite field becomes null. The reflected-side keys are null because both the
    // configuration and the reading are from meter::kSensor7311, while fwdW keeps its value.
    r.cfwdW = std::numeric_limits<float>::infinity();
    store.AddReading(kNow, r);
    const QJsonObject last =
        Parse(RecorderJson::Status(store, kNow))[QStringLiteral("lastReading")].toObject();
    for (const char* key :
         {"cfwdW", "rflW", "crflW", "rflDbm", "vswr", "rho", "returnLoss", "matchPct"}) {
        EXPECT_TRUE(last[QLatin1String(key)].isNull()) << key;
    }
    EXPECT_EQ(last[QStringLiteral("fwdW")], 12.5);
}

TEST(RecorderJsonTest, readingsAreThoseOfTheLastNSecondsOldestFirst) {
    ReadingStore store;
    // Ten readings 500 ms apart, aged 5000 down to 500 ms. The second argument of Reading gives
    // cfwdW = 10 + i, so the oldest carries 10 and the newest 19.
    for (int i = 0; i < 10; ++i) {
        store.AddReading(kNow - 5000 + 500 * i, Reading(meter::kSensor7310, 10.0F + float(i)));
    }
    // With seconds = 2, only the readings aged 1500, 1000 and 500 ms (i = 7, 8, 9) fall inside,
    // carrying cfwdW 17, 18 and 19. The reply echoes the requested seconds.
    const QJsonObject json = Parse(RecorderJson::Readings(store, 2, kNow));
    EXPECT_EQ(json[QStringLiteral("seconds")], 2);
    const QJsonArray readings = json[QStringLiteral("readings")].toArray();
    // Arrived 1.5, 1.0 and 0.5 s ago; the one of exactly 2 s ago is no longer inside.
    ASSERT_EQ(readings.size(), 3);
    EXPECT_EQ(readings.first().toObject()[QStringLiteral("cfwdW")], 17.0);
    EXPECT_EQ(readings.last().toObject()[QStringLiteral("cfwdW")], 19.0);
}

// ---- The fields both the JSON and the metrics are made from ----

// Every number a different one, so a field that reads its neighbour's member shows.
MeasurementSample DistinctReading() {
    // The first valid reading of the store; valid is set to 1 at the end so it is not taken as
    // status-only.
    MeasurementSample s;
    s.date = 20261213;
    s.timeMs = 21600000;
    s.status = meter::kSensor7310;
    s.fwdW = 11.0F;
    s.cfwdW = 12.5F;
    s.rflW = 0.25F;
    s.crflW = 0.5F;
    s.fwdDbm = 40.5F;
    s.rflDbm = 27.0F;
    s.matchPct = 96.0F;
    s.rho = 0.2F;
    s.vswr = 1.5F;
    s.returnLoss = -13.98F;
    s.valid = 1;
    return s;
}

TEST(RecorderFieldsTest, eachFieldOfAReadingShowsItsOwnValueInTheJsonAndTheMetrics) {
    ReadingStore store;
    store.SetConfiguration(Configuration());
    // Feeder loss in dB between meter and antenna. The antenna values below depend on it: 1.5 dB
    // scales power by 10^0.15, about 1.4125.
    store.SetFeederLoss(1.5);
    store.AddReading(kNow - 100, DistinctReading());

    const std::vector<std::pair<const char*, double>> json = {
        {"t", static_cast<double>(kNow - 100)},
        {"date", 20261213},
        {"timeMs", 21600000},
        {"sensor", meter::kSensor7310},
        {"fwdW", 11.0},
        {"cfwdW", 12.5},
        {"fwdDbm", 40.5},
        {"rflW", 0.25},
        {"crflW", 0.5},
        {"rflDbm", 27.0},
        {"matchPct", 96.0},
        {"rho", 0.2},
        {"vswr", 1.5},
        {"returnLoss", -13.98}};
    // 12.5 W and 0.5 W behind a 1.5 dB feeder: rho^2 = 0.04 x 10^0.3 at the antenna.
    const std::vector<std::pair<const char*, double>> antennaJson = {
        {"antennaFwdW", 8.849322},
        {"antennaRflW", 0.7062688},
        {"antennaVswr", 1.787486},
        {"antennaReturnLoss", -10.979400},
        {"antennaMatchPct", 92.018951}};
    // Forward at the antenna is 12.5 / 10^0.15 ≈ 8.849 W, and reflected is 0.5 × 10^0.15 ≈ 0.7063
    // W. The antenna rho is √0.0798 ≈ 0.2825, so VSWR ≈ 1.2825 / 0.7175 ≈ 1.787, return loss ≈
    // −13.98 + 3.0 ≈ −10.98 dB, and match ≈ (1 − 0.0798) × 100 ≈ 92.02 %.
    const QByteArray text = RecorderJson::ReadingText(store, *store.LastReading());
    const QJsonObject reading = Parse(text);
    // The key count is 14 meter fields plus 5 antenna fields, 19 in all, so an extra or duplicated
    // key also fails.
    EXPECT_EQ(reading.size(), static_cast<qsizetype>(json.size() + antennaJson.size()))
        << text.constData();
    for (const auto& [key, value] : json) {
        EXPECT_EQ(reading[QLatin1String(key)], value) << key;
    }
    for (const auto& [key, value] : antennaJson) {
        // Antenna values are compared within 2 parts per million of the expected value, not
        // exactly.
        EXPECT_NEAR(reading[QLatin1String(key)].toDouble(), value, std::abs(value) * 2e-6) << key;
    }
    // The stream and the readings list write the fields in this order.
    EXPECT_TRUE(text.startsWith("{\"t\":1799999999900,\"date\":20261213,\"timeMs\":21600000,"))
        << text.constData();

    const std::vector<std::pair<QByteArray, double>> metrics = {
        {"vovaze_forward_power_watts", 12.5},
        {"vovaze_reflected_power_watts", 0.5},
        {"vovaze_vswr", 1.5},
        {"vovaze_return_loss_decibels", -13.98},
        {"vovaze_match_efficiency_ratio", 0.96},
    };
    // The same store rendered as metrics. The match efficiency appears as a ratio, 96 % becoming
    // 0.96, while the JSON keeps the percentage.
    const QByteArray exposition = MetricsText::Render(store, kNow);
    for (const auto& [name, value] : metrics) {
        EXPECT_DOUBLE_EQ(recorder_test::Metric(exposition, name), value) << name.constData();
    }
    const std::vector<std::pair<QByteArray, double>> antennaMetrics = {
        {"vovaze_antenna_forward_power_watts", 8.849322},
        {"vovaze_antenna_reflected_power_watts", 0.7062688},
        {"vovaze_antenna_vswr", 1.787486},
        {"vovaze_antenna_return_loss_decibels", -10.979400},
        {"vovaze_antenna_match_efficiency_ratio", 0.92018951},
        {"vovaze_feeder_loss_decibels", 1.5}};
    for (const auto& [name, value] : antennaMetrics) {
        EXPECT_NEAR(recorder_test::Metric(exposition, name), value, std::abs(value) * 2e-6)
            << name.constData();
    }
    // The status JSON reports the feeder loss that the antenna fields were computed with.
    EXPECT_EQ(Parse(RecorderJson::Status(store, kNow))[QStringLiteral("feederLossDb")], 1.5);
    // Checks the table against both outputs: every JSON key it names is present in the reading,
    // and every metric it names yields a number in the exposition.
    for (const ReadingField& field : RecorderFields::Reading()) {
        if (field.key != nullptr) {
            EXPECT_TRUE(reading.contains(QLatin1String(field.key))) << field.key;
        }
        if (field.metric != nullptr) {
            EXPECT_FALSE(std::isnan(recorder_test::Metric(exposition, field.metric)))
                << field.metric;
        }
    }
}

TEST(RecorderFieldsTest, eachCounterShowsTheSameValueInTheStatusAndTheMetrics) {
    ReadingStore store;
    store.AddReading(kNow, Reading());
    // Lost, Present, Lost enters the lost state twice, so meter losses are 2.
    store.SetMeterStatus(MeterStatus::Lost);
    store.SetMeterStatus(MeterStatus::Present);
    store.SetMeterStatus(MeterStatus::Lost);
    // Three changes from present to absent, so device losses are 3.
    for (const bool present : {false, true, false, true, false, true}) {
        store.SetDevicePresent(present);
    }
    // Four recorded samples and 5000 bytes, read back by both outputs.
    store.AddRecorded(4, 5000);

    // One counter as both outputs name it: its JSON key, its metric family and the value both must
    // show.
    struct Expected {
        const char* key;
        QByteArray metric;
        double value;
    };
    const std::vector<Expected> counters = {
        {"samplesReceived", "vovaze_samples_received_total", 1},
        {"meterLosses", "vovaze_meter_losses_total", 2},
        {"deviceLosses", "vovaze_device_losses_total", 3},
        {"samplesRecorded", "vovaze_samples_recorded_total", 4},
        {"recordingBytes", "vovaze_recording_bytes_total", 5000}};
    const QJsonObject json =
        Parse(RecorderJson::Status(store, kNow))[QStringLiteral("counters")].toObject();
    const QByteArray exposition = MetricsText::Render(store, kNow);
    // The counters object holds exactly the five counters, no more.
    EXPECT_EQ(json.size(), static_cast<qsizetype>(counters.size()));
    for (const Expected& c : counters) {
        EXPECT_EQ(json[QLatin1String(c.key)], c.value) << c.key;
        EXPECT_EQ(recorder_test::Metric(exposition, c.metric), c.value) << c.key;
    }
}

TEST(RecorderFieldsTest, eachFieldOfTheConfigurationShowsItsOwnValue) {
    MeterConfig c;
    c.date = 20261213;
    c.timeMs = 21599000;
    c.elemType = 3;
    c.measType = meter::mode::kAverage;
    c.fwdFullScale = 100.0F;
    c.rflFullScale = 5.0F;
    c.offset = -0.5F;
    c.setupNum = 7;
    c.fwdRflRatio = 20.0F;
    c.features = meter::kSensor7311;
    // A NaN dynamic range must become JSON null rather than a number.
    c.dynRange = std::numeric_limits<float>::quiet_NaN();
    const QJsonObject json = RecorderJson::Configuration(c);
    const QJsonObject expected{
        {"date", 20261213},      {"timeMs", 21599000},  {"sensor", meter::kSensor7311},
        {"model", "7311"},       {"elemType", 3},       {"measType", meter::mode::kAverage},
        {"fwdFullScale", 100.0}, {"rflFullScale", 5.0}, {"offset", -0.5},
        {"setupNum", 7},         {"fwdRflRatio", 20.0}, {"dynRange", QJsonValue::Null}};
    // QJsonObject equality needs the exact key set, so a missing or extra key fails. The model
    // "7311" comes from the features value, not from a field of its own.
    EXPECT_EQ(json, expected) << RecorderJson::Compact(json).constData();
}

// Prometheus refuses a scrape with a family twice or a name outside its alphabet; names say
// their base unit, and counters end in _total. JSON keys are camelCase and unique per object.
TEST(RecorderFieldsTest, namesAreUniqueAndFollowTheirConventions) {
    // The metric name needs the vovaze_ prefix, then lowercase segments of letters and digits
    // joined by single underscores, with the first segment starting with a letter.
    const QRegularExpression metricName(QStringLiteral("^vovaze_[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    // JSON keys start with a lowercase letter and contain only letters and digits, which is
    // camelCase.
    const QRegularExpression jsonKey(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
    QStringList metrics;
    QStringList readingKeys;
    for (const ReadingField& field : RecorderFields::Reading()) {
        // Each reading field reads its value through exactly one accessor: whole, real or antenna.
        EXPECT_EQ((field.whole != nullptr) + (field.real != nullptr) + (field.antenna != nullptr),
                  1)
            << field.key;
        EXPECT_TRUE(field.key != nullptr || field.metric != nullptr);
        if (field.key != nullptr) {
            readingKeys << QLatin1String(field.key);
        }
        if (field.metric != nullptr) {
            const QString name = QLatin1String(field.metric);
            metrics << name;
            // A field read through whole never becomes a metric; only real or antenna fields may
            // carry a metric name.
            EXPECT_TRUE(field.real != nullptr || field.antenna != nullptr) << field.metric;
            EXPECT_FALSE(QByteArray(field.help).isEmpty()) << field.metric;
            // When a unit is set, it must be the final underscore segment of the metric name, such
            // as _watts.
            EXPECT_TRUE(QByteArray(field.unit).isEmpty() ||
                        name.endsWith(QLatin1Char('_') + QLatin1String(field.unit)))
                << field.metric;
            EXPECT_FALSE(name.endsWith(QLatin1String("_total"))) << "a gauge: " << field.metric;
        }
    }
    QStringList counterKeys;
    for (const CounterField& field : RecorderFields::Counters()) {
        metrics << QLatin1String(field.metric);
        counterKeys << QLatin1String(field.key);
        // Counter families must end in _total, the reverse of the gauge rule above.
        EXPECT_TRUE(QLatin1String(field.metric).endsWith(QLatin1String("_total"))) << field.metric;
        EXPECT_FALSE(QByteArray(field.help).isEmpty()) << field.metric;
    }
    QStringList configurationKeys;
    for (const ConfigurationField& field : RecorderFields::Configuration()) {
        configurationKeys << QLatin1String(field.key);
        // Each configuration field is read as exactly one of a whole number, a real number or
        // text.
        EXPECT_EQ((field.whole != nullptr) + (field.real != nullptr) + (field.text != nullptr), 1)
            << field.key;
    }

    // The exposition's families, the table's among them, each once.
    ReadingStore store;
    store.SetConfiguration(Configuration());
    // The configuration and a fresh reading together make every family in the tables appear, so
    // the containment check below sees them all.
    store.AddReading(kNow, Reading());
    QStringList families;
    for (const QString& line : QString::fromUtf8(MetricsText::Render(store, kNow)).split('\n')) {
        if (line.startsWith(QLatin1String("# TYPE "))) {
            // In "# TYPE name kind", section 2, counted from zero on blanks, is the family name.
            families << line.section(QLatin1Char(' '), 2, 2);
        }
    }
    for (const QString& name : families) {
        EXPECT_TRUE(metricName.match(name).hasMatch()) << name.toStdString();
        // Each family may be declared only once in one exposition.
        EXPECT_EQ(families.count(name), 1) << name.toStdString();
    }
    for (const QString& name : metrics) {
        // Every metric named in the reading and counter tables must be among the families actually
        // rendered.
        EXPECT_TRUE(families.contains(name)) << name.toStdString();
    }
    for (const QStringList* keys : {&readingKeys, &counterKeys, &configurationKeys}) {
        for (const QString& key : *keys) {
            EXPECT_TRUE(jsonKey.match(key).hasMatch()) << key.toStdString();
            // Keys must be unique within each list, since each list fills one JSON object.
            EXPECT_EQ(keys->count(key), 1) << key.toStdString();
        }
    }
}

struct SecondsCase {
    std::string name;
    QString text;
    // The accepted number of seconds, or nullopt when the text is refused.
    std::optional<int> seconds;
};

class SecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, acceptsWholeSecondsFromOneToAnHour) {
    EXPECT_EQ(RecorderService::ParseSeconds(GetParam().text), GetParam().seconds);
}

// Only plain digits from 1 to 3600 pass, and a leading zero is fine. A sign, a blank, a decimal
// point or an exponent is refused. A 20-digit value is refused rather than wrapped into range.
INSTANTIATE_TEST_SUITE_P(
    Seconds, SecondsTest,
    ::testing::Values(SecondsCase{"one", QStringLiteral("1"), 1},
                      SecondsCase{"anHour", QStringLiteral("3600"), 3600},
                      SecondsCase{"leadingZero", QStringLiteral("060"), 60},
                      SecondsCase{"zero", QStringLiteral("0"), std::nullopt},
                      SecondsCase{"overAnHour", QStringLiteral("3601"), std::nullopt},
                      SecondsCase{"negative", QStringLiteral("-5"), std::nullopt},
                      SecondsCase{"plusSign", QStringLiteral("+5"), std::nullopt},
                      SecondsCase{"blank", QStringLiteral(" 5"), std::nullopt},
                      SecondsCase{"empty", QString(), std::nullopt},
                      SecondsCase{"fraction", QStringLiteral("5.0"), std::nullopt},
                      SecondsCase{"exponent", QStringLiteral("1e3"), std::nullopt},
                      SecondsCase{"huge", QStringLiteral("99999999999999999999"), std::nullopt}),
    CaseName{});

// ---- Requests before routing ----

struct GateCase {
    std::string name;
    QByteArray method;
    QByteArray target;
    HttpRequest::Fields fields;
    int status;  // 0: passed on to the routes
    // Whether the refusal asks for the connection to be closed after the response.
    bool close = false;
    QString path = {};  // decoded, when passed
};

class RequestGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(RequestGateTest, refusesWhatDoesNotMeanOneThingForThisServer) {
    const GateCase& c = GetParam();
    // The gate knows the address it listens on and one extra allowed host name. Host headers are
    // matched against both, plus localhost.
    const RequestGate gate(
        {QHostAddress(QStringLiteral("127.0.0.1")), {QStringLiteral("meter.example")}});
    const HttpRequest request(c.method, c.target, "HTTP/1.1", c.fields);
    // No value means the request goes on to routing; otherwise the value is the response to send
    // instead.
    const std::optional<HttpResponse> refusal = gate.Refusal(request);
    if (c.status == 0) {
        EXPECT_FALSE(refusal.has_value()) << (refusal ? refusal->status : 0);
        // Path() is the target's path with percent escapes decoded and the query cut off.
        EXPECT_EQ(request.Path(), c.path);
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->status, c.status);
    EXPECT_EQ(refusal->close, c.close);
}

// A Host header naming the listen address with a port, enough to pass for a plain request.
const HttpRequest::Fields kHost = {{"Host", "127.0.0.1:9310"}};

// Bad percent escapes, a target not starting with '/', or a missing or doubled Host give 400. A
// host other than the listen address, localhost or the allowed name gives 421; names match without
// regard to case, and a trailing dot is allowed. GET may announce only an empty body. Chunked
// bodies are always refused. POST is allowed only on /login with a body and on /logout without
// one. A refused POST closes the connection only when it announced a body.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestGateTest,
    ::testing::Values(
        GateCase{"plain", "GET", "/metrics", kHost, 0, false, "/metrics"},
        GateCase{"wholeEscapes", "GET", "/a%20b%2F", kHost, 0, false, "/a b/"},
        GateCase{"queryKeptApart", "GET", "/api/v1/readings?seconds=60", kHost, 0, false,
                 "/api/v1/readings"},
        GateCase{"escapeWithoutHexDigits", "GET", "/%VMetrics", kHost, 400, true},
        GateCase{"escapeWithOneHexDigit", "GET", "/metrics%4", kHost, 400, true},
        GateCase{"escapeOfPunctuation", "GET", "/%!/", kHost, 400, true},
        GateCase{"badEscapeInTheQuery", "GET", "/api/v1/readings?seconds=%G0", kHost, 400, true},
        GateCase{"notAPath", "GET", "metrics", kHost, 400, true},
        GateCase{"absoluteForm", "GET", "http://127.0.0.1/metrics", kHost, 400, true},
        GateCase{"noHost", "GET", "/metrics", {}, 400, true},
        GateCase{"twoHosts",
                 "GET",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Host", "127.0.0.1"}},
                 400,
                 true},
        GateCase{"foreignHost", "GET", "/metrics", {{"Host", "attacker.example"}}, 421, true},
        GateCase{"foreignHostWithPort", "GET", "/", {{"Host", "attacker.example:9310"}}, 421, true},
        GateCase{"otherAddress", "GET", "/", {{"Host", "127.0.0.2:9310"}}, 421, true},
        GateCase{"hostWithBadPort", "GET", "/", {{"Host", "127.0.0.1:93x"}}, 421, true},
        GateCase{"localhost", "GET", "/", {{"Host", "LocalHost:9310"}}, 0, false, "/"},
        GateCase{"localhostWithFinalDot", "GET", "/", {{"Host", "localhost."}}, 0, false, "/"},
        GateCase{"allowedName", "GET", "/", {{"Host", "Meter.Example"}}, 0, false, "/"},
        GateCase{"subdomainOfAllowedName", "GET", "/", {{"Host", "x.meter.example"}}, 421, true},
        GateCase{"bodyOnGet",
                 "GET",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Content-Length", "5"}},
                 400,
                 true},
        GateCase{"emptyBodyOnGet",
                 "GET",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Content-Length", "0"}},
                 0,
                 false,
                 "/metrics"},
        GateCase{"twoLengths",
                 "GET",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Content-Length", "0"}, {"Content-Length", "40"}},
                 400,
                 true},
        GateCase{"chunked",
                 "GET",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Transfer-Encoding", "chunked"}},
                 400,
                 true},
        GateCase{"postWithBody",
                 "POST",
                 "/metrics",
                 {{"Host", "127.0.0.1"}, {"Content-Length", "3"}},
                 405,
                 true},
        GateCase{"postWithoutBody", "POST", "/metrics", kHost, 405, false},
        GateCase{"signInForm",
                 "POST",
                 "/login",
                 {{"Host", "localhost"}, {"Content-Length", "12"}},
                 0,
                 false,
                 "/login"},
        GateCase{"signInFormChunked",
                 "POST",
                 "/login",
                 {{"Host", "localhost"}, {"Transfer-Encoding", "chunked"}},
                 400,
                 true},
        GateCase{"signOut", "POST", "/logout", kHost, 0, false, "/logout"},
        GateCase{"signOutWithBody",
                 "POST",
                 "/logout",
                 {{"Host", "127.0.0.1"}, {"Content-Length", "3"}},
                 405,
                 true}),
    CaseName{});

TEST(RequestGate, wildcardListenTakesAnyAddressButNoForeignName) {
    // With a wildcard listen address, any literal address is accepted, with or without port and
    // with IPv6 in brackets, and so is localhost. Names, bracketed names, an empty host and a bare
    // port are refused.
    const RequestGate gate({QHostAddress(QHostAddress::Any), {}});
    EXPECT_TRUE(gate.HostAllowed("192.0.2.7:9310"));
    EXPECT_TRUE(gate.HostAllowed("[2001:db8::1]:9310"));
    EXPECT_TRUE(gate.HostAllowed("localhost"));
    EXPECT_FALSE(gate.HostAllowed("attacker.example"));
    EXPECT_FALSE(gate.HostAllowed("[attacker.example]"));
    EXPECT_FALSE(gate.HostAllowed(""));
    EXPECT_FALSE(gate.HostAllowed(":9310"));
}

// The token, in a bearer header or through a session signed in with it; failed sign-ins make
// their address wait longer each time.
TEST(SignIn, bearerOrSessionCookieLetsInAndFailuresWait) {
    // The configured token ends in a line end. The bearer check below still accepts it without
    // that line end; the two form arguments are not checked here.
    SignIn signIn("s3cret\n", "form", "form again");
    // Builds a request from one fixed peer, so every failed sign-in counts against the same
    // address. POST requests go to /login with the given form body.
    const auto request = [](HttpRequest::Fields fields, QByteArray method = "GET",
                            QByteArray body = {}) {
        HttpRequest made(method, method == "POST" ? "/login" : "/", "HTTP/1.1", fields);
        made.SetPeer(QHostAddress(QStringLiteral("192.0.2.9")));
        made.SetBody(body);
        return made;
    };
    constexpr qint64 kThen = 1'800'000'000'000;
    EXPECT_FALSE(signIn.Authorized(request({}), kThen));
    // The scheme matches without regard to case; a token with its last character missing is
    // refused.
    EXPECT_TRUE(signIn.Authorized(request({{"authorization", "bearer s3cret"}}), kThen));
    EXPECT_FALSE(signIn.Authorized(request({{"authorization", "Bearer s3cre"}}), kThen));

    // The first failure starts a 1 s wait. At 500 ms even the right token gets 429. At 1000 ms the
    // wait is over, and a wrong token fails a second time, starting a 2 s wait.
    EXPECT_EQ(signIn.Login(request({}, "POST", "token=s3cre"), kThen).status, 401);
    EXPECT_EQ(signIn.Login(request({}, "POST", "token=s3cret"), kThen + 500).status, 429);
    EXPECT_EQ(signIn.Login(request({}, "POST", "token=wrong"), kThen + 1000).status, 401);
    // At 1500 ms into the 2 s wait, 500 ms remain, and the first header carries "1".
    const HttpResponse waiting = signIn.Login(request({}, "POST", "token=s3cret"), kThen + 2500);
    EXPECT_EQ(waiting.status, 429) << "the second failure waits 2 s";
    EXPECT_EQ(waiting.headers.value(0).second, "1");

    // At exactly 2 s after the second failure, sign-in is allowed again. The %0A in the form
    // decodes to a line end, and the token still matches. The response is 303 with the session
    // cookie as its second header.
    const HttpResponse in = signIn.Login(request({}, "POST", "token=s3cret%0A"), kThen + 3000);
    ASSERT_EQ(in.status, 303);
    const QByteArray cookie = in.headers.value(1).second;
    // The cookie's name=value part ends at the first ';', and attributes follow.
    const QByteArray session = cookie.left(cookie.indexOf(';'));
    EXPECT_TRUE(session.startsWith("vovaze_session=")) << cookie.constData();
    // 15 characters of name and '=' plus 64 characters of value.
    EXPECT_EQ(session.size(), 15 + 64) << "256 random bits";
    // Other cookies in the same header do not hide the session.
    const HttpRequest withCookie = request({{"cookie", "theme=dark; " + session}});
    EXPECT_TRUE(signIn.Authorized(withCookie, kThen + 3000));
    EXPECT_TRUE(signIn.Authorized(withCookie, kThen + 3000 + SignIn::kSessionMs - 1));
    // A session is valid up to one millisecond before kSessionMs after sign-in and ends at exactly
    // kSessionMs.
    EXPECT_FALSE(signIn.Authorized(withCookie, kThen + 3000 + SignIn::kSessionMs));
    // A value with one character added matches no session.
    EXPECT_FALSE(signIn.Authorized(request({{"cookie", session + "0"}}), kThen + 3000));

    // Logging out removes the session at once, well before it would expire, and leaves none
    // stored.
    signIn.Logout(withCookie);
    EXPECT_FALSE(signIn.Authorized(withCookie, kThen + 4000));
    EXPECT_EQ(signIn.Sessions(), 0U);
}

TEST(SignIn, sessionsStayBoundedAndTheOldestMakesRoom) {
    SignIn signIn("s3cret", {}, {});
    // Login is called directly without a Host header or peer, since only the session store is
    // under test.
    HttpRequest login("POST", "/login", "HTTP/1.1", {});
    login.SetBody("token=s3cret");
    QByteArray first;
    // One sign-in more than kMaxSessions, each 1 ms later than the one before, so the first is
    // clearly the oldest.
    for (std::size_t i = 0; i <= SignIn::kMaxSessions; ++i) {
        const HttpResponse in = signIn.Login(login, 1000 + static_cast<qint64>(i));
        if (i == 0) {
            // Keeps only the first session's name=value part, which is what a browser sends back.
            first = in.headers.value(1).second.split(';').front();
        }
    }
    EXPECT_EQ(signIn.Sessions(), SignIn::kMaxSessions);
    // The store stays at its bound by dropping the oldest session, so the first cookie no longer
    // lets in.
    EXPECT_FALSE(signIn.Authorized(HttpRequest("GET", "/", "HTTP/1.1", {{"cookie", first}}), 2000));
}

}  // namespace
