// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LinkFixture.h"
#include "support/CaseName.h"

#include "platform/LocalClock.h"
#include "support/DebugOutputCapture.h"

#include <QTest>

#include <clocale>
#include <cmath>

namespace {

// Fixed clock for the timestamps in records and samples.
platform::LocalDateTime FixedNow() {
    return {2008, 3, 5, 14, 7, 9, 250};
}

class Protocol : public LinkFixture {
protected:
    // The clock source is set before LinkFixture::SetUp opens the port, so every timestamp in a
    // test comes from FixedNow. TearDown restores the default source.
    void SetUp() override {
        platform::LocalClock::SetSource(&FixedNow);
        LinkFixture::SetUp();
    }
    void TearDown() override { platform::LocalClock::SetSource(nullptr); }

    // A tick of the running phase, as the timer would deliver it.
    void Tick() { m_link->OnTimer(Phase()); }
};

// The timer reports itself enabled, but StopRealTimer keeps it from firing. 1300 ms covers more
// than two 500 ms poll periods and still nothing is sent, while a hand-driven Tick polls at once.
TEST_F(Protocol, handDrivenLinkGetsNoRealTicks) {
    Configure(kConfigBlock);
    ASSERT_EQ(Phase(), CMeterLink::kPhasePoll);
    ASSERT_TRUE(m_link->Timer().IsEnabled());
    // Two polling periods and more with the event loop running: no poll goes out by itself.
    QTest::qWait(1300);
    EXPECT_EQ(Wire(), QByteArray());
    Tick();
    EXPECT_EQ(Wire(), QByteArray("D"));
}

// Each phase has its own period: 1000 ms for identify, 2000 ms for configure and 500 ms for poll.
// Any line starting "7300" moves the link from identification to configuration and sends "C".
TEST_F(Protocol, healthyConnectionIdentifiesConfiguresAndPolls) {
    EXPECT_EQ(Wire(), QByteArray("I"));
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);
    EXPECT_EQ(Period(), 1000u);
    EXPECT_TRUE(m_link->Timer().IsEnabled());

    Meter("7300 ZUZ V2.1\r\n");
    EXPECT_EQ(Wire(), QByteArray("C"));
    EXPECT_EQ(Phase(), CMeterLink::kPhaseConfigure);
    EXPECT_EQ(Period(), 2000u);

    Meter(kConfigBlock);
    EXPECT_EQ(Wire(), QByteArray());  // polling starts at the first tick, not at the switch
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);
    EXPECT_EQ(Period(), 500u);
    const auto configs = m_recorder.Of(2);
    ASSERT_EQ(configs.size(), 1u);
    // Packed fields are compared by value (unary +): a reference to one would be misaligned.
    const MeterConfig& config = configs[0].config;
    EXPECT_FLOAT_EQ(config.fwdFullScale, 100.0f);
    // The reflected full scale is derived, not read: 100 / 10 = 10.
    EXPECT_FLOAT_EQ(config.rflFullScale, 10.0f);
    EXPECT_EQ(+config.features, 579);
    EXPECT_EQ(+config.measType, 1);
    EXPECT_EQ(+config.setupNum, 4);
    EXPECT_EQ(+config.elemType, 7);
    EXPECT_FLOAT_EQ(config.fwdRflRatio, 10.0f);
    EXPECT_FLOAT_EQ(config.dynRange, 30.0f);
    // The date comes from FixedNow's fields as 20080305. timeMs is (14 · 3600 + 7 · 60 + 9) · 1000
    // + 250 = 50829250.
    EXPECT_EQ(+config.date, 20080305);
    EXPECT_EQ(+config.timeMs, 50829250);
    EXPECT_EQ(+config.reserved, 0);

    Tick();
    EXPECT_EQ(Wire(), QByteArray("D"));
    Meter("D12.5,0.5\r\n");
    const auto samples = m_recorder.Of(3);
    ASSERT_EQ(samples.size(), 1u);
    const MeasurementSample& sample = samples[0].sample;
    EXPECT_FLOAT_EQ(sample.fwdW, 12.5f);
    EXPECT_FLOAT_EQ(sample.rflW, 0.5f);
    // sqrt(0.5 / 12.5) = sqrt(0.04) = 0.2.
    EXPECT_NEAR(sample.rho, 0.2, 1e-6);
    EXPECT_EQ(sample.valid, 1);
    EXPECT_EQ(sample.status, 0);
    EXPECT_EQ(sample.date, 20080305);
    EXPECT_EQ(sample.timeMs, 50829250);
}

// The first four bytes "7300" are enough, even in the poll phase, to start configuration again.
TEST_F(Protocol, identificationIsRecognisedByItsFirstFourBytesInAnyPhase) {
    Configure(kConfigBlock);
    ASSERT_EQ(Phase(), CMeterLink::kPhasePoll);
    Meter("7300\r\n");
    EXPECT_EQ(Phase(), CMeterLink::kPhaseConfigure);
    EXPECT_EQ(Wire(), QByteArray("C"));
}

// After the loss is reported, the timeout count starts again at 0. The three ticks that follow in
// the identify phase send only "I" and add no loss report.
TEST_F(Protocol, silentMeterDuringPollingIsLostTwiceThenIdentifiedAgain) {
    Configure(kConfigBlock);
    Tick();  // the first poll, which the meter leaves unanswered
    for (int i = 0; i < 4; ++i) {
        Tick();
    }
    // Ticks 1 to 3 poll and count; the fourth reports the loss twice and restarts identification.
    EXPECT_EQ(Wire(), QByteArray("DDDDID"));
    EXPECT_EQ(m_recorder.CountOf(1, 0), 2);
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);
    EXPECT_EQ(m_link->Timeouts(), 0);

    for (int i = 0; i < 3; ++i) {
        Tick();
    }
    EXPECT_EQ(Wire(), QByteArray("III"));
    EXPECT_EQ(m_recorder.CountOf(1, 0), 2);
}

// OpenPort sent one "I" and each of the 8 ticks sends another, 9 in all. Each tick logs one
// timeout, but the loss is reported only at every fourth tick, which gives 2.
TEST_F(Protocol, silentMeterDuringIdentificationIsReportedOncePerFourTicks) {
    DebugOutputCapture debug;
    for (int i = 0; i < 8; ++i) {
        Tick();
    }
    EXPECT_EQ(Wire(), QByteArray("IIIIIIIII"));
    EXPECT_EQ(m_recorder.CountOf(1, 0), 2);
    EXPECT_EQ(Phase(), CMeterLink::kPhaseIdentify);
    EXPECT_EQ(debug.Count(QStringLiteral("Timeout , not responsed!")), 8);
}

// The first poll has nothing outstanding before it, so three ticks give 2 timeouts. Receiving any
// bytes, even one that is not a line, sets the count back to 0.
TEST_F(Protocol, anyAnswerResetsTheTimeoutCount) {
    Configure(kConfigBlock);
    Tick();
    Tick();
    Tick();
    EXPECT_EQ(m_link->Timeouts(), 2);
    Meter("?");  // not a line, but an answer
    Tick();
    EXPECT_EQ(m_link->Timeouts(), 0);
    EXPECT_EQ(m_recorder.CountOf(1, 0), 0);
}

// "ERRsensor" is reported with lParam 1, sends "C" and slows the configure phase to 10 s. Each
// tick asks again until a complete block returns the link to polling at 500 ms.
TEST_F(Protocol, sensorErrorReportsAndRequestsConfigurationEveryTenSeconds) {
    Configure(kConfigBlock);
    Meter("ERRsensor\r\n");
    EXPECT_EQ(m_recorder.CountOf(1, 1), 1);
    EXPECT_EQ(Wire(), QByteArray("C"));
    EXPECT_EQ(Phase(), CMeterLink::kPhaseConfigure);
    EXPECT_EQ(Period(), 10000u);
    Tick();
    EXPECT_EQ(Wire(), QByteArray("C"));
    Meter(kConfigBlock);
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);
    EXPECT_EQ(Period(), 500u);
}

struct IgnoredLine {
    const char* name;
    const char* line;
};

class IgnoredLines : public Protocol, public ::testing::WithParamInterface<IgnoredLine> {};

// memcmp compares the whole record byte for byte, so even a field these checks do not name must
// not change.
TEST_P(IgnoredLines, leaveThePhaseAndTheRecordAlone) {
    Configure(kConfigBlock);
    const MeterConfig before = m_link->Config();
    Meter(GetParam().line);
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);
    EXPECT_EQ(Wire(), QByteArray());
    EXPECT_EQ(m_recorder.m_entries.size(), 1u);  // the configuration only
    EXPECT_EQ(std::memcmp(&before, &m_link->Config(), sizeof before), 0);
}

// "ERRsensor\r" is ignored, though with CRLF it is a sensor error. Keys are matched
// case-sensitively, from the first byte, and only with '='.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredLines,
                         ::testing::Values(IgnoredLine{"sensorErrorEndedByCrAlone", "ERRsensor\r"},
                                           IgnoredLine{"setupError", "ERRsetup\r\n"},
                                           IgnoredLine{"keyAfterABlank", " CfwdFullScale=5\r\n"},
                                           IgnoredLine{"keyInCapitals", "CFWDFULLSCALE=5\r\n"},
                                           IgnoredLine{"keyWithoutEquals", "CFeatures 581\r\n"},
                                           IgnoredLine{"unknownKey", "Cunknown=5\r\n"},
                                           IgnoredLine{"unknownLine", "hello\r\n"},
                                           IgnoredLine{"identificationTooShort", "730\r\n"}),
                         CaseName());

struct MalformedData {
    const char* name;
    const char* line;
};

class MalformedDataLines : public Protocol, public ::testing::WithParamInterface<MalformedData> {};

// A data line that cannot be read as two values gives no sample. It makes the link ask for the
// configuration again at the 10 s period.
TEST_P(MalformedDataLines, requestTheConfigurationAgain) {
    Configure(kConfigBlock);
    Meter(GetParam().line);
    EXPECT_EQ(m_recorder.Of(3).size(), 0u);
    EXPECT_EQ(Wire(), QByteArray("C"));
    EXPECT_EQ(Phase(), CMeterLink::kPhaseConfigure);
    EXPECT_EQ(Period(), 10000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedDataLines,
                         ::testing::Values(MalformedData{"bang", "D!\r\n"},
                                           MalformedData{"bangWithValues", "D!1,2\r\n"},
                                           MalformedData{"noComma", "D12.5\r\n"}),
                         CaseName());

// After re-identification, "CDynRange" alone ends a block. The record sent keeps the 100 read
// earlier and takes only the new range.
TEST_F(Protocol, loneDynRangeCompletesTheBlockWithWhatTheRecordHeld) {
    Configure(kConfigBlock);
    Meter("7300\r\n");
    Meter("CDynRange=20\r\n");
    const auto configs = m_recorder.Of(2);
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_FLOAT_EQ(configs[1].config.fwdFullScale, 100.0f);
    EXPECT_FLOAT_EQ(configs[1].config.dynRange, 20.0f);
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);
}

TEST_F(Protocol, zeroRatioKeepsTheReflectedFullScale) {
    Configure(kConfigBlock);
    Meter("CfwdRflRatio=0\r\nCfwdFullScale=900\r\nCDynRange=30\r\n");
    // With a ratio of 0, the reflected full scale keeps the earlier 10 even though the forward
    // full scale became 900.
    EXPECT_FLOAT_EQ(m_link->Config().rflFullScale, 10.0f);
}

struct ConfigValue {
    const char* name;
    const char* line;
    float fwdFullScale;
    int features;
};

class ConfigValues : public Protocol, public ::testing::WithParamInterface<ConfigValue> {};

// No identification comes first, so each line is read into the record straight from the start.
// Numbers are parsed with a point whatever the process locale: "500,5" gives 500, "707.9" gives
// the integer 707, an oversized integer saturates at 2147483647 and "1e999" gives infinity.
TEST_P(ConfigValues, readAsCNumbersWhateverTheLocale) {
    Meter(GetParam().line);
    EXPECT_FLOAT_EQ(m_link->Config().fwdFullScale, GetParam().fwdFullScale);
    EXPECT_EQ(+m_link->Config().features, GetParam().features);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigValues,
    ::testing::Values(ConfigValue{"decimalPoint", "CfwdFullScale=500.5\r\n", 500.5f, 0},
                      ConfigValue{"commaIsNotADecimalPoint", "CfwdFullScale=500,5\r\n", 500.0f, 0},
                      ConfigValue{"secondEqualsEndsTheNumber", "CfwdFullScale=12=7\r\n", 12.0f, 0},
                      ConfigValue{"leadingBlanksAndSign", "CfwdFullScale=  +2.5e2\r\n", 250.0f, 0},
                      ConfigValue{"notANumberIsZero", "CFeatures=abc\r\n", 0.0f, 0},
                      ConfigValue{"integerStopsAtTheFraction", "CFeatures=707.9\r\n", 0.0f, 707},
                      ConfigValue{"hugeIntegerSaturates", "CFeatures=99999999999999\r\n", 0.0f,
                                  2147483647},
                      ConfigValue{"hugeFloatIsInfinite", "CfwdFullScale=1e999\r\n", INFINITY, 0}),
    CaseName());

// The comma-decimal locale must already be in force, or the ConfigValues cases would pass for the
// wrong reason.
TEST(Locale, testsRunUnderACommaDecimalLocale) {
    // Without this the locale tests above would prove nothing.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

// With no notify window, the phases still advance, but no sample is built and the range code stays
// 0.
TEST_F(Protocol, withoutNotifyWindowTheProtocolRunsButNothingIsBuilt) {
    m_link->SetNotifyWindow(nullptr);
    Configure(kConfigBlock);
    EXPECT_EQ(Phase(), CMeterLink::kPhasePoll);
    Meter("D12.5,7\r\n");
    EXPECT_EQ(m_link->Arithmetic().RangeCode(), 0);  // no sample built
    EXPECT_TRUE(m_recorder.m_entries.empty());
}

struct GarbledValues {
    const char* name;
    const char* line;
    int rangeCode;
};

class GarbledDataLines : public Protocol, public ::testing::WithParamInterface<GarbledValues> {};

// A range value that is out of int range, infinite or NaN still gives one sample, with range code
// 0. For a sensor with only a forward channel, ChoosePowerUnit then leaves kAutoWatt unchanged.
TEST_P(GarbledDataLines, becomeSamplesWithoutUndefinedBehaviour) {
    Configure(kConfigBlock);
    Meter(GetParam().line);
    ASSERT_EQ(m_recorder.Of(3).size(), 1u);
    EXPECT_EQ(m_link->Arithmetic().RangeCode(), GetParam().rangeCode);
    // A sensor without a reflected channel picks its unit by that range code.
    PowerArithmetic arithmetic = m_link->Arithmetic();
    MeterConfig forwardOnly = m_link->Config();
    forwardOnly.features = meter::kForwardChannel;
    arithmetic.SetConfig(forwardOnly);
    int code = meter::display::kAutoWatt;
    arithmetic.ChoosePowerUnit(static_cast<double>(m_recorder.Of(3)[0].sample.cfwdW),
                               arithmetic.FwdMin(), &code);
    EXPECT_EQ(code, meter::display::kAutoWatt);
}

INSTANTIATE_TEST_SUITE_P(Cases, GarbledDataLines,
                         ::testing::Values(GarbledValues{"rangeBeyondInt", "D1,1e30\r\n", 0},
                                           GarbledValues{"rangeBelowInt", "D1,-1e30\r\n", 0},
                                           GarbledValues{"rangeInfinite", "D1,1e999\r\n", 0},
                                           GarbledValues{"rangeNotANumber", "D1,nan\r\n", 0},
                                           GarbledValues{"forwardInfinite", "Dinf,0\r\n", 0},
                                           GarbledValues{"nothingReadable", "D ,\r\n", 0}),
                         CaseName());

}  // namespace
