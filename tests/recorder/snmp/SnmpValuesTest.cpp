// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder's rows of VOVAZE-MIB as values, in process: the scales with their ends, the values
// that must be absent rather than stale, the alarm rows and the notifications' variables.

#include "recorder/RecorderFixtures.h"

#include "alarms/AlarmSettings.h"
#include "link/MeterCodes.h"
#include "recorder/ReadingStore.h"
#include "recorder/snmp/SnmpValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using recorder_test::Configuration;
using recorder_test::Reading;

// Inputs with no finite value: the scales answer NaN and infinity with no value at all, while
// AlarmAmount maps NaN to kNoAmount and minus infinity to its lowest real amount.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// These are the upper ends of SNMP's Gauge32/Unsigned32 and Integer32. The scales pin out-of-range
// results to these ends rather than letting them wrap.
constexpr qint64 kUInt32Max = 4294967295LL;
constexpr qint64 kInt32Max = 2147483647LL;
constexpr qint64 kReadingMs = 1765605600000LL;  // 2025-12-13 06:00:00 UTC

// Each row is one table case. The scale under test is a plain function pointer, so every
// SnmpValues scale taking a double and giving an optional number fits the same table.
struct ScaleCase {
    const char* what;
    std::optional<qint64> (*scale)(double);
    double input;
    std::optional<qint64> expected;
};

TEST(SnmpScales, carryTheMetersResolutionAndSaturateAtTheTypesEnds) {
    const ScaleCase cases[] = {
        {"150 W sensor's full scale", SnmpValues::Microwatts, 150.0, 150000000},
        {"10 mW sensor's last digit", SnmpValues::Microwatts, 0.0098765, 9877},
        {"a microwatt", SnmpValues::Microwatts, 1e-6, 1},
        {"noise below zero", SnmpValues::Microwatts, -2e-6, 0},
        {"beyond 32 bits", SnmpValues::Microwatts, 5000.0, kUInt32Max},
        {"power not a number", SnmpValues::Microwatts, kNaN, std::nullopt},
        {"power infinite", SnmpValues::Microwatts, kInf, std::nullopt},
        {"VSWR 1.5", SnmpValues::Thousandths, 1.5, 1500},
        {"VSWR rounds to the nearest", SnmpValues::Thousandths, 2.0076, 2008},
        {"VSWR of a full reflection", SnmpValues::Thousandths, kInf, std::nullopt},
        {"VSWR huge", SnmpValues::Thousandths, 1e12, kUInt32Max},
        {"return loss", SnmpValues::Hundredths, -13.98, -1398},
        {"match", SnmpValues::Hundredths, 96.0, 9600},
        {"hundredths too large", SnmpValues::Hundredths, 1e12, kInt32Max},
        {"hundredths too small", SnmpValues::Hundredths, -1e12, -kInt32Max - 1},
        {"hundredths not a number", SnmpValues::Hundredths, kNaN, std::nullopt},
    };
    // Worked: 0.0098765 W × 1,000,000 = 9876.5 µW, which is expected as 9877, so halves round up.
    // 2.0076 × 1000 = 2007.6 becomes 2008, and -13.98 × 100 = -1398. Outside a type's range the
    // result is pinned to that end, never absent, and negative power is pinned to 0. In this table
    // only NaN and infinity give no value.
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(c.scale(c.input), c.expected) << c.what;
    }
}

TEST(SnmpScales, alarmAmountsKeepNoneApartFromEveryValue) {
    const struct {
        double input;
        qint64 expected;
    } cases[] = {
        {2.0, 2000000},                 // VSWR 2:1
        {0.0025, 2500},                 // 2.5 mW
        {1e6, kInt32Max},               // the largest power limit saturates
        {-1e9, -kInt32Max},             // one above "none", never "none"
        {kNaN, SnmpValues::kNoAmount},  // no value: meter lost, level off
        {-kInf, -kInt32Max},
    };
    // AlarmAmount scales by a million into Integer32 (2.0 gives 2000000, 0.0025 gives 2500). Its
    // low end stops at -kInt32Max, because -kInt32Max - 1 is kNoAmount, so -1e9 and minus infinity
    // must never read as "none". Only NaN gives kNoAmount.
    for (const auto& c : cases) {
        EXPECT_EQ(SnmpValues::AlarmAmount(c.input), c.expected) << c.input;
    }
    // Pins "none" to Integer32's lowest value, the one number that no real amount can be scaled
    // to.
    EXPECT_EQ(SnmpValues::kNoAmount, -kInt32Max - 1);
}

TEST(SnmpScales, timesAreElevenOctetDateAndTimeInUtc) {
    // The time given is a fixed number of milliseconds. Comparing against fixed octets can only
    // hold if the conversion ignores the machine's time zone, as the test's name requires.
    const QByteArray t = SnmpValues::DateAndTime(kReadingMs + 250);
    const QByteArray expected("\x07\xe9\x0c\x0d\x06\x00\x00\x02+\x00\x00", 11);
    // Compared as space-separated hex, so a mismatch prints octet by octet instead of raw bytes.
    EXPECT_EQ(t.toHex(' '), expected.toHex(' '));
}

// --------------------------------------------------------------------------- the meter's row

class SnmpMeterRow : public ::testing::Test {
protected:
    // Every column below is derived from this store: the port, a configuration whose offset 20.5
    // reads as Integer 2050 in hundredths, a present meter and one reading at kReadingMs.
    void SetUp() override {
        m_store.SetPort(QStringLiteral("COM4"));
        MeterConfig config = Configuration();
        config.offset = 20.5F;
        m_store.SetConfiguration(config);
        m_store.SetMeterStatus(MeterStatus::Present);
        // The fixture's Reading() must carry the values the tables expect. For example, forward
        // power shows as Gauge 12500000 µW, that is 12.5 W, and VSWR 1.5 shows as Unsigned 1500.
        m_store.AddReading(kReadingMs, Reading());
    }

    // Defaults to one second after the reading. That must stay under ReadingStore::kStaleMs for
    // the reading's columns to show at all.
    SnmpCell Cell(quint32 column, qint64 nowMs = kReadingMs + 1000) const {
        return SnmpValues::MeterCell(m_store, column, nowMs);
    }

    ReadingStore m_store{1};
};

// These build the expected cells. Numeric types carry an empty octet string and the string type
// carries 0 as its number, so each expectation fills the same three fields SnmpValue holds.
SnmpValue Integer(qint64 n) {
    return {SnmpType::Integer32, n, {}};
}
SnmpValue Gauge(qint64 n) {
    return {SnmpType::Gauge32, n, {}};
}
SnmpValue Unsigned(qint64 n) {
    return {SnmpType::Unsigned32, n, {}};
}
SnmpValue Text(const char* text) {
    return {SnmpType::OctetString, 0, QByteArray(text)};
}
// A time column is an OctetString holding DateAndTime's octets, so the expectation goes through
// the same conversion as the code under test.
SnmpValue Time(qint64 ms) {
    return {SnmpType::OctetString, 0, SnmpValues::DateAndTime(ms)};
}

TEST_F(SnmpMeterRow, showsEveryColumnWhileReadingsArrive) {
    const struct {
        quint32 column;
        SnmpValue expected;
    } cases[] = {
        {SnmpValues::kMeterPort, Text("COM4")},
        {SnmpValues::kMeterSensorModel, Text("7310")},
        {SnmpValues::kMeterState, Integer(1)},
        {SnmpValues::kMeterForwardPower, Gauge(12500000)},
        {SnmpValues::kMeterReflectedPower, Gauge(500000)},
        {SnmpValues::kMeterVswr, Unsigned(1500)},
        {SnmpValues::kMeterReturnLoss, Integer(-1398)},
        {SnmpValues::kMeterMatchEfficiency, Integer(9600)},
        {SnmpValues::kMeterOffset, Integer(2050)},
        {SnmpValues::kMeterLastReading, Time(kReadingMs)},
    };
    // State 1 is what a present meter with a fresh reading shows. Every measurement column is a
    // scaled value taken from the one reading added in SetUp.
    for (const auto& c : cases) {
        EXPECT_EQ(Cell(c.column), c.expected) << "column " << c.column;
    }
    // A column number past the last one gives no value rather than an error.
    EXPECT_EQ(Cell(SnmpValues::kLastMeterColumn + 1), std::nullopt);
    EXPECT_EQ(Cell(1), std::nullopt) << "the index is not readable";
}

TEST_F(SnmpMeterRow, aReadingsValuesGoWhenTheyWouldBeStale) {
    // These columns come from the reading itself, and each must be absent in every case below.
    const quint32 readingColumns[] = {
        SnmpValues::kMeterForwardPower, SnmpValues::kMeterReflectedPower, SnmpValues::kMeterVswr,
        SnmpValues::kMeterReturnLoss, SnmpValues::kMeterMatchEfficiency};
    const struct {
        const char* what;
        std::function<void(ReadingStore&)> change;
        qint64 nowMs;
        std::optional<qint64> state;
    } cases[] = {
        {"no reading for longer than the stale time", [](ReadingStore&) {},
         kReadingMs + ReadingStore::kStaleMs + 1, 1},
        {"meter lost", [](ReadingStore& s) { s.SetMeterStatus(MeterStatus::Lost); },
         kReadingMs + 1000, 2},
        {"no sensor", [](ReadingStore& s) { s.SetMeterStatus(MeterStatus::NoSensor); },
         kReadingMs + 1000, 3},
        {"serial device gone", [](ReadingStore& s) { s.SetDevicePresent(false); },
         kReadingMs + 1000, 2},
    };
    for (const auto& c : cases) {
        // SetUp is rerun on the same store to undo the previous case's change. It sets the status
        // back to Present but never calls SetDevicePresent, so the case that removes the device
        // has to stay last.
        SetUp();
        c.change(m_store);
        for (quint32 column : readingColumns) {
            EXPECT_EQ(Cell(column, c.nowMs), std::nullopt) << c.what << ", column " << column;
        }
        // The state tells why the values went. A stale reading leaves state 1, a lost meter and a
        // missing serial device both read 2, and a missing sensor reads 3.
        EXPECT_EQ(Cell(SnmpValues::kMeterState, c.nowMs), Integer(*c.state)) << c.what;
        // What does not go stale stays: the port, the sensor, the offset, since when.
        EXPECT_EQ(Cell(SnmpValues::kMeterPort, c.nowMs), Text("COM4")) << c.what;
        EXPECT_EQ(Cell(SnmpValues::kMeterOffset, c.nowMs), Integer(2050)) << c.what;
        EXPECT_EQ(Cell(SnmpValues::kMeterLastReading, c.nowMs), Time(kReadingMs)) << c.what;
    }
}

TEST(SnmpMeterRowAbsent, beforeTheMeterSaysAnythingAndWithoutAReflectedChannel) {
    // With only a port set, and no status or reading, every column from the sensor model on is
    // absent. The loop relies on the port column being numbered before kMeterSensorModel.
    ReadingStore fresh{1};
    fresh.SetPort(QStringLiteral("COM9"));
    for (quint32 column = SnmpValues::kMeterSensorModel; column <= SnmpValues::kLastMeterColumn;
         ++column) {
        EXPECT_EQ(SnmpValues::MeterCell(fresh, column, kReadingMs), std::nullopt) << column;
    }
    EXPECT_EQ(SnmpValues::MeterCell(fresh, SnmpValues::kMeterPort, kReadingMs), Text("COM9"));

    ReadingStore forwardOnly{1};
    // A configuration and a reading for kSensor7311 make forward power show. Reflected power and
    // every column derived from it stay absent.
    forwardOnly.SetConfiguration(Configuration(meter::kSensor7311));
    forwardOnly.SetMeterStatus(MeterStatus::Present);
    forwardOnly.AddReading(kReadingMs, Reading(meter::kSensor7311));
    const qint64 now = kReadingMs + 500;
    EXPECT_EQ(SnmpValues::MeterCell(forwardOnly, SnmpValues::kMeterForwardPower, now),
              Gauge(12500000));
    for (quint32 column : {SnmpValues::kMeterReflectedPower, SnmpValues::kMeterVswr,
                           SnmpValues::kMeterReturnLoss, SnmpValues::kMeterMatchEfficiency}) {
        EXPECT_EQ(SnmpValues::MeterCell(forwardOnly, column, now), std::nullopt) << column;
    }

    ReadingStore brokenReading{1};
    brokenReading.SetMeterStatus(MeterStatus::Present);
    // This reading has an infinite VSWR and a NaN cfwdW. Each column whose source cannot be scaled
    // goes absent on its own: VSWR follows vswr and forward power follows cfwdW. Reflected power
    // from the same reading still shows.
    MeasurementSample sample = Reading();
    sample.vswr = std::numeric_limits<float>::infinity();
    sample.cfwdW = std::numeric_limits<float>::quiet_NaN();
    brokenReading.AddReading(kReadingMs, sample);
    EXPECT_EQ(SnmpValues::MeterCell(brokenReading, SnmpValues::kMeterVswr, now), std::nullopt);
    EXPECT_EQ(SnmpValues::MeterCell(brokenReading, SnmpValues::kMeterForwardPower, now),
              std::nullopt);
    EXPECT_EQ(SnmpValues::MeterCell(brokenReading, SnmpValues::kMeterReflectedPower, now),
              Gauge(500000));
}

// --------------------------------------------------------------------------- the alarm rows

class SnmpAlarmRows : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the default settings and reads each limit before changing it, so only the
        // fields set here differ from the defaults.
        AlarmSettings settings;
        AlarmLimit vswr = settings.Limit(AlarmQuantity::VswrHigh);
        vswr.enabled = true;
        // Limits of 1.5 and 2.0 show as 1500000 and 2000000 through AlarmAmount's scale of a
        // million.
        vswr.warning = 1.5;
        vswr.critical = 2.0;
        settings.SetLimit(AlarmQuantity::VswrHigh, vswr);
        AlarmLimit forward = settings.Limit(AlarmQuantity::ForwardHigh);
        // A disabled limit must show "none" for both its warning and critical columns.
        forward.enabled = false;
        settings.SetLimit(AlarmQuantity::ForwardHigh, forward);
        AlarmLimit lost = settings.Limit(AlarmQuantity::MeterLost);
        // MeterLost is enabled yet has no amounts, so its limits also read "none".
        lost.enabled = true;
        settings.SetLimit(AlarmQuantity::MeterLost, lost);
        m_store.SetAlarmSettings(settings);
    }

    SnmpCell Cell(AlarmQuantity quantity, quint32 column) const {
        return SnmpValues::AlarmCell(m_store, quantity, column);
    }

    ReadingStore m_store{1};
};

TEST_F(SnmpAlarmRows, limitsAreShownFromTheStartAndNoneWhereTheyDoNotApply) {
    const struct {
        AlarmQuantity quantity;
        qint64 warning;
        qint64 critical;
    } cases[] = {
        {AlarmQuantity::VswrHigh, 1500000, 2000000},
        {AlarmQuantity::ForwardHigh, SnmpValues::kNoAmount, SnmpValues::kNoAmount},  // off
        {AlarmQuantity::MeterLost, SnmpValues::kNoAmount, SnmpValues::kNoAmount},    // status
    };
    for (const auto& c : cases) {
        const int q = static_cast<int>(c.quantity);
        // The quantity column numbers quantities from 1: the enum's value plus one.
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmQuantity), Integer(q + 1)) << q;
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmWarningLimit), Integer(c.warning)) << q;
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmCriticalLimit), Integer(c.critical)) << q;
        // Before any transition, every row reads level 1 and state 1, with no value and no since
        // time.
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmLevel), Integer(1)) << q;
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmState), Integer(1)) << q;
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmValue), Integer(SnmpValues::kNoAmount)) << q;
        EXPECT_EQ(Cell(c.quantity, SnmpValues::kAlarmSince), std::nullopt) << q;
    }
}

TEST_F(SnmpAlarmRows, followTheAlarmThroughItsLife) {
    const qint64 t0 = kReadingMs;
    const struct {
        const char* what;
        AlarmTransition transition;
        qint64 level;
        qint64 state;
        qint64 value;
        qint64 limit;
        qint64 since;
    } steps[] = {
        {"warning raised",
         {t0, AlarmQuantity::VswrHigh, AlarmLevel::Warning, AlarmState::ActiveUnacknowledged, 1.7,
          1.5},
         2,
         2,
         1700000,
         1500000,
         t0},
        {"up to critical",
         {t0 + 1000, AlarmQuantity::VswrHigh, AlarmLevel::Critical,
          AlarmState::ActiveUnacknowledged, 2.5, 2.0},
         3,
         2,
         2500000,
         2000000,
         t0 + 1000},
        {"acknowledged",
         {t0 + 2000, AlarmQuantity::VswrHigh, AlarmLevel::Critical, AlarmState::ActiveAcknowledged,
          2.5, 2.0},
         3,
         3,
         2500000,
         2000000,
         t0 + 2000},
        {"cleared",
         {t0 + 3000, AlarmQuantity::VswrHigh, AlarmLevel::Critical, AlarmState::Normal, 2.5, 2.0},
         1,
         1,
         SnmpValues::kNoAmount,
         SnmpValues::kNoAmount,
         t0 + 3000},
    };
    for (const auto& step : steps) {
        // Each step feeds the same store in order, so every step's expectations build on the
        // transitions before it.
        m_store.SetAlarm(step.transition);
        const AlarmQuantity q = AlarmQuantity::VswrHigh;
        // Worked through the steps: Warning reads level 2 and Critical 3; ActiveUnacknowledged
        // reads state 2 and ActiveAcknowledged 3. Value and limit are scaled by a million, so 1.7
        // gives 1700000. Once the state is Normal, level and state fall back to 1 and value and
        // limit read "none". Since still takes the clearing transition's time.
        EXPECT_EQ(Cell(q, SnmpValues::kAlarmLevel), Integer(step.level)) << step.what;
        EXPECT_EQ(Cell(q, SnmpValues::kAlarmState), Integer(step.state)) << step.what;
        EXPECT_EQ(Cell(q, SnmpValues::kAlarmValue), Integer(step.value)) << step.what;
        EXPECT_EQ(Cell(q, SnmpValues::kAlarmLimit), Integer(step.limit)) << step.what;
        EXPECT_EQ(Cell(q, SnmpValues::kAlarmSince), Time(step.since)) << step.what;
        // Other alarms are untouched.
        EXPECT_EQ(Cell(AlarmQuantity::ForwardLow, SnmpValues::kAlarmState), Integer(1));
    }
}

// --------------------------------------------------------------------------- notifications

SnmpOid Oid(std::initializer_list<quint32> tail, SnmpOid base) {
    // Appends the tail's arcs after base's. Base is taken by value, so the caller's OID is left as
    // it was.
    base.insert(base.end(), tail);
    return base;
}

TEST(SnmpNotifications, alarmTransitionsRaiseAndClearButAcknowledgementsAreQuiet) {
    using S = AlarmState;
    const struct {
        S before;
        S now;
        std::optional<quint32> trap;
    } cases[] = {
        {S::Normal, S::ActiveUnacknowledged, SnmpValues::kAlarmRaised},
        {S::ClearedUnacknowledged, S::ActiveUnacknowledged, SnmpValues::kAlarmRaised},
        {S::ActiveUnacknowledged, S::ActiveAcknowledged, std::nullopt},
        {S::ActiveUnacknowledged, S::ClearedUnacknowledged, SnmpValues::kAlarmCleared},
        {S::ActiveAcknowledged, S::Normal, SnmpValues::kAlarmCleared},
        {S::ClearedUnacknowledged, S::Normal, std::nullopt},
        {S::ActiveUnacknowledged, S::ActiveUnacknowledged, std::nullopt},
    };
    // Traps follow the alarm's active part. Entering ActiveUnacknowledged from Normal or
    // ClearedUnacknowledged raises. Leaving an active state for ClearedUnacknowledged or Normal
    // clears. A change that only acknowledges, or no change at all, is quiet.
    for (const auto& c : cases) {
        const AlarmTransition t{
            kReadingMs, AlarmQuantity::ReflectedHigh, AlarmLevel::Warning, c.now, 0.75, 0.5};
        // 5 and "COM5" become the meter's index and port in the variables checked below.
        const auto n = SnmpValues::ForTransition(t, c.before, 5, QStringLiteral("COM5"));
        ASSERT_EQ(n.has_value(), c.trap.has_value())
            << static_cast<int>(c.before) << " -> " << static_cast<int>(c.now);
        if (n) {
            // A trap's OID is the module's OID followed by 0 and the trap's number.
            EXPECT_EQ(n->trapOid, Oid({0, *c.trap}, SnmpValues::Module()));
        }
    }

    const AlarmTransition raised{kReadingMs,
                                 AlarmQuantity::ReflectedHigh,
                                 AlarmLevel::Warning,
                                 S::ActiveUnacknowledged,
                                 0.75,
                                 0.5};
    const auto n = SnmpValues::ForTransition(raised, S::Normal, 5, QStringLiteral("COM5"));
    ASSERT_TRUE(n);
    const SnmpOid alarm = SnmpValues::AlarmEntry();
    // The variables are compared by position, so their order matters. Alarm variables are indexed
    // by meter 5 and then quantity 4, which is ReflectedHigh's number. Warning reads 2, and the
    // value 0.75 and limit 0.5 read 750000 and 500000.
    const std::vector<std::pair<SnmpOid, SnmpValue>> expected = {
        {Oid({SnmpValues::kMeterPort, 5}, SnmpValues::MeterEntry()), Text("COM5")},
        {Oid({SnmpValues::kAlarmQuantity, 5, 4}, alarm), Integer(4)},
        {Oid({SnmpValues::kAlarmLevel, 5, 4}, alarm), Integer(2)},
        {Oid({SnmpValues::kAlarmValue, 5, 4}, alarm), Integer(750000)},
        {Oid({SnmpValues::kAlarmLimit, 5, 4}, alarm), Integer(500000)},
    };
    ASSERT_EQ(n->varbinds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(n->varbinds[i].oid, expected[i].first) << i;
        EXPECT_EQ(n->varbinds[i].value, expected[i].second) << i;
    }

    // A meter lost has no value and no limit: "none", not zero.
    const AlarmTransition lost{kReadingMs, AlarmQuantity::MeterLost, AlarmLevel::Critical,
                               S::ActiveUnacknowledged};
    // This transition is built without a value or limit. Varbinds 3 and 4, the value and limit in
    // the order above, must therefore read kNoAmount.
    const auto l = SnmpValues::ForTransition(lost, S::Normal, 5, QStringLiteral("COM5"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->varbinds[3].value, Integer(SnmpValues::kNoAmount));
    EXPECT_EQ(l->varbinds[4].value, Integer(SnmpValues::kNoAmount));
}

TEST(SnmpNotifications, theMeterIsLostOnceAndBackOnce) {
    using M = MeterStatus;
    const struct {
        std::optional<M> before;
        M now;
        std::optional<quint32> trap;
    } cases[] = {
        {std::nullopt, M::Present, std::nullopt},
        {std::nullopt, M::Lost, SnmpValues::kMeterLost},
        {M::Present, M::Lost, SnmpValues::kMeterLost},
        {M::NoSensor, M::Lost, SnmpValues::kMeterLost},
        {M::Lost, M::Lost, std::nullopt},
        {M::Lost, M::Present, SnmpValues::kMeterBack},
        {M::Lost, M::NoSensor, SnmpValues::kMeterBack},
        {M::Present, M::NoSensor, std::nullopt},
    };
    // A before of nullopt means no status was seen yet: a first Present is quiet, while a first
    // Lost traps. Only entering Lost traps kMeterLost and only leaving it traps kMeterBack, so a
    // repeated Lost and a change from Present to NoSensor are quiet.
    for (const auto& c : cases) {
        const auto n = SnmpValues::ForMeterStatus(c.before, c.now, 2, QStringLiteral("COM2"));
        ASSERT_EQ(n.has_value(), c.trap.has_value()) << static_cast<int>(c.now);
        if (n) {
            EXPECT_EQ(n->trapOid, Oid({0, *c.trap}, SnmpValues::Module()));
            ASSERT_EQ(n->varbinds.size(), 2U);
            // The second variable is the meter's state at index 2, numbered by MeterStateNumber
            // for the new status. The first variable is not checked here.
            EXPECT_EQ(n->varbinds[1].oid,
                      Oid({SnmpValues::kMeterState, 2}, SnmpValues::MeterEntry()));
            EXPECT_EQ(n->varbinds[1].value, Integer(SnmpValues::MeterStateNumber(c.now)));
        }
    }
}

}  // namespace
