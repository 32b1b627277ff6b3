// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/CMeterLink.h"
#include "link/MeterCodes.h"
#include "link/PowerArithmetic.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace display = meter::display;

// The constant is used as the feature word of a sensor with both channels. It is the default in
// HundredWattSensor and the common case in the tables below.
constexpr std::int32_t kBoth = meter::kSensor7310;         // forward and reflected channels
constexpr std::int32_t kForwardOnly = meter::kSensor7311;  // forward channel only

// 100 W forward, 10 W reflected, 30 dB dynamic range: floors 0.1 W and 0.01 W.
MeterConfig HundredWattSensor() {
    MeterConfig config;
    config.fwdFullScale = 100.0f;
    config.fwdRflRatio = 10.0f;
    config.rflFullScale = 10.0f;
    config.dynRange = 30.0f;
    // Tests that call HundredWattSensor directly keep both channels. ArithmeticFor overwrites this
    // word with the one under test.
    config.features = kBoth;
    return config;
}

// Sets the configuration and the range code but never calls UpdateFloors. Both floors therefore
// stay 0, and every conversion case passes the floor it wants explicitly.
PowerArithmetic ArithmeticFor(std::int32_t features, std::int32_t rangeCode = 0) {
    MeterConfig config = HundredWattSensor();
    config.features = features;
    PowerArithmetic arithmetic;
    arithmetic.SetConfig(config);
    arithmetic.SetRangeCode(rangeCode);
    return arithmetic;
}

// ---------------------------------------------------------------- samples built by the link

class Samples : public ::testing::Test {
protected:
    // The link takes the hundred-watt sensor's configuration from the meter, line by line.
    void Configure(const std::string& offset = "0") {
        // Each line ends in CR LF as the meter sends it, and the feature word 579 matches the
        // simulated 7310's. The offset in dB is spliced into its line, so one fixture serves both
        // the plain test and the offset test.
        for (const std::string& text : std::vector<std::string>{
                 "CfwdFullScale=100\r\n", "CFeatures=579\r\n", "Coffset=" + offset + "\r\n",
                 "CfwdRflRatio=10\r\n", "CDynRange=30\r\n"}) {
            // The length leaves out the terminating null, so the parser sees exactly the
            // characters of the line, CR LF included.
            m_link.ParseConfigLine(text.c_str(), static_cast<int>(text.size()));
        }
    }

    // The two values form one reading: forward watts, then reflected watts. The link also turns
    // the second value into the range code.
    MeasurementSample Build(float fwd, float rfl) {
        const float values[2] = {fwd, rfl};
        MeasurementSample sample;
        m_link.BuildSample(values, &sample);
        return sample;
    }

    // Each test gets a fresh link, so configuration and range code from one test never reach
    // another.
    CMeterLink m_link;
};

TEST_F(Samples, readingGivesTheDerivedQuantities) {
    Configure();
    const MeasurementSample s = Build(12.5f, 0.5f);
    // Floors are 100 W and 10 W divided by 10^(30/10) = 1000. With 12.5 W and 0.5 W:
    // 10·log10(12500 mW) ≈ 40.97 dBm and 10·log10(500 mW) ≈ 26.99 dBm. Then rho = sqrt(0.5/12.5) =
    // 0.2, match (1 − 0.04)·100 = 96 %, VSWR 1.2/0.8 = 1.5, and return loss 20·log10(0.2) ≈ −13.98
    // dB.
    EXPECT_NEAR(m_link.Arithmetic().FwdMin(), 0.1, 1e-9);
    EXPECT_NEAR(m_link.Arithmetic().RflMin(), 0.01, 1e-9);
    EXPECT_NEAR(s.fwdDbm, 40.97, 0.005);
    EXPECT_NEAR(s.rflDbm, 26.99, 0.005);
    EXPECT_NEAR(s.rho, 0.2, 1e-6);
    EXPECT_NEAR(s.matchPct, 96.0, 1e-4);
    EXPECT_NEAR(s.vswr, 1.5, 1e-5);
    EXPECT_NEAR(s.returnLoss, -13.98, 0.005);
    EXPECT_EQ(s.valid, 1);
    EXPECT_EQ(m_link.Arithmetic().RangeCode(), 0);
}

TEST_F(Samples, offsetScalesBothDirectionsAlike) {
    Configure("3");
    // A 3 dB offset multiplies both corrected powers by 10^0.3 ≈ 1.995, so 12.5 W becomes 24.94 W
    // and 0.5 W becomes 0.998 W. The raw fwdW stays as read, and rho, a ratio of the two, does not
    // change.
    const MeasurementSample s = Build(12.5f, 0.5f);
    EXPECT_NEAR(s.cfwdW, 24.94, 0.005);
    EXPECT_NEAR(s.crflW, 0.998, 0.0005);
    EXPECT_FLOAT_EQ(s.fwdW, 12.5f);
    EXPECT_NEAR(s.rho, 0.2, 1e-6);
}

TEST_F(Samples, readingsBelowTheirFloorsShowTheFloor) {
    Configure();
    // 0.05 W is under the 0.1 W forward floor and 0 W is under the 0.01 W reflected floor. Each
    // dBm therefore shows its floor: 100 mW = 20 dBm, 10 mW = 10 dBm. The derived values are those
    // of no forward power: rho 1, match 0, VSWR 1, return loss 0.
    const MeasurementSample s = Build(0.05f, 0.0f);
    EXPECT_NEAR(s.fwdDbm, 20.0, 1e-5);
    EXPECT_NEAR(s.rflDbm, 10.0, 1e-5);
    EXPECT_FLOAT_EQ(s.rho, 1.0f);
    EXPECT_FLOAT_EQ(s.matchPct, 0.0f);
    EXPECT_FLOAT_EQ(s.vswr, 1.0f);
    EXPECT_FLOAT_EQ(s.returnLoss, 0.0f);
}

TEST_F(Samples, secondValueBecomesTheRangeCode) {
    Configure();
    // A second value of 5.9 yields range code 5, with the fractional part dropped.
    Build(0.5f, 5.9f);
    EXPECT_EQ(m_link.Arithmetic().RangeCode(), 5);
}

// ---------------------------------------------------------------- the arithmetic alone

TEST(PowerArithmetic, floorsFollowFullScaleAndDynamicRange) {
    // Only the forward full scale changes. With 30 dB the forward floor becomes 1000 W / 1000 = 1
    // W, while the reflected floor stays 10 W / 1000 = 0.01 W.
    MeterConfig config = HundredWattSensor();
    config.fwdFullScale = 1000.0f;
    PowerArithmetic arithmetic;
    arithmetic.SetConfig(config);
    EXPECT_EQ(arithmetic.FwdMin(), 0.0) << "no floor before the first update";
    arithmetic.UpdateFloors(30.0);
    EXPECT_NEAR(arithmetic.FwdMin(), 1.0, 1e-12);
    EXPECT_NEAR(arithmetic.RflMin(), 0.01, 1e-12);
    // A dynamic range of −1e10 dB or NaN puts each floor at its own full scale, 1000 W and 10 W.
    for (double broken : {-1e10, std::numeric_limits<double>::quiet_NaN()}) {
        arithmetic.UpdateFloors(broken);
        EXPECT_DOUBLE_EQ(arithmetic.FwdMin(), 1000.0) << broken;
        EXPECT_DOUBLE_EQ(arithmetic.RflMin(), 10.0) << broken;
    }
}

TEST(PowerArithmetic, hasFeatureTestsBitsOfTheFeatureWord) {
    struct Case {
        const char* name;
        std::int32_t features;
        bool forward;
        bool reflected;
    };
    // kNoMeter answers yes for both channels and kNoSensor for neither. The forward-only word sets
    // only the forward channel.
    const Case cases[] = {
        {"forwardOnly", kForwardOnly, true, false},
        {"both", kBoth, true, true},
        {"noMeterHasEveryBit", meter::kNoMeter, true, true},
        {"noSensor", meter::kNoSensor, false, false},
    };
    for (const Case& c : cases) {
        const PowerArithmetic arithmetic = ArithmeticFor(c.features);
        EXPECT_EQ(arithmetic.HasFeature(meter::kForwardChannel) != 0, c.forward) << c.name;
        EXPECT_EQ(arithmetic.HasFeature(meter::kReflectedChannel) != 0, c.reflected) << c.name;
    }
}

TEST(PowerArithmetic, displayCodesStartAutomaticAndKeepWhatTheyAreGiven) {
    PowerArithmetic arithmetic;
    // A new arithmetic starts both channels on kAutoWatt. The setters store any code exactly as
    // given.
    EXPECT_EQ(arithmetic.FwdDisplayCode(), display::kAutoWatt);
    EXPECT_EQ(arithmetic.RflDisplayCode(), display::kAutoWatt);
    arithmetic.SetFwdDisplayCode(display::kDbm);
    arithmetic.SetRflDisplayCode(display::kVswr);
    EXPECT_EQ(arithmetic.FwdDisplayCode(), display::kDbm);
    EXPECT_EQ(arithmetic.RflDisplayCode(), display::kVswr);
}

// The floor comes from each case instead of from UpdateFloors. The feature word decides what
// happens to a value under its floor.
struct Conversion {
    const char* name;
    int code;
    double value;
    double floor;
    std::int32_t features;
    double expected;
};

class Conversions : public ::testing::TestWithParam<Conversion> {};

TEST_P(Conversions, convertWattsToTheDisplayCode) {
    const Conversion& c = GetParam();
    EXPECT_NEAR(ArithmeticFor(c.features).ConvertPower(c.code, c.value, c.floor), c.expected, 1e-9);
}

// Watts scale by 1e6, 1e3, 1 and 1e-3; 1 W is 10·log10(1000 mW) = 30 dBm, while exactly 0 W gives
// 0 dBm. Under the floor, dBm shows the floor itself (0.01 W = 10 dBm) whatever the features. A
// watt unit shows 0 there when a reflected channel exists, but a forward-only sensor converts as
// usual, 0.005 W to 5 mW. kDbr and kAutoWatt give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conversions,
    ::testing::Values(Conversion{"oneWattIs30Dbm", display::kDbm, 1.0, 0.0, kBoth, 30.0},
                      Conversion{"zeroWattsIsZeroDbm", display::kDbm, 0.0, 0.0, kBoth, 0.0},
                      Conversion{"belowFloorDbmIsTheFloors", display::kDbm, 0.001, 0.01,
                                 meter::kNoSensor, 10.0},
                      Conversion{"microwatts", display::kMicroWatt, 0.5, 0.0, kBoth, 500000.0},
                      Conversion{"milliwatts", display::kMilliWatt, 0.5, 0.0, kBoth, 500.0},
                      Conversion{"watts", display::kWatt, 0.5, 0.0, kBoth, 0.5},
                      Conversion{"kilowatts", display::kKiloWatt, 2500.0, 0.0, kBoth, 2.5},
                      Conversion{"belowFloorWithReflectedChannelIsZero", display::kMilliWatt, 0.005,
                                 0.01, kBoth, 0.0},
                      Conversion{"belowFloorForwardOnlyIsConverted", display::kMilliWatt, 0.005,
                                 0.01, kForwardOnly, 5.0},
                      Conversion{"dbrHasNoValue", display::kDbr, 5.0, 0.0, kBoth, 0.0},
                      Conversion{"automaticHasNoValue", display::kAutoWatt, 5.0, 0.0, kBoth, 0.0}),
    CaseName());

// Holds the expected value of each derived quantity for one pair of forward and reflected watts.
struct Derived {
    const char* name;
    double fwd;
    double rfl;
    double match;
    double rho;
    double vswr;
    double returnLoss;
};

class DerivedQuantities : public ::testing::TestWithParam<Derived> {};

TEST_P(DerivedQuantities, followFromForwardAndReflectedPower) {
    // Default-constructed, so both floors are 0 and no input counts as below its floor.
    const PowerArithmetic arithmetic;  // floors 0
    const Derived& d = GetParam();
    EXPECT_NEAR(arithmetic.DerivedQuantity(display::kMatchEfficiency, d.fwd, d.rfl), d.match, 1e-9);
    EXPECT_NEAR(arithmetic.DerivedQuantity(display::kRho, d.fwd, d.rfl), d.rho, 1e-9);
    EXPECT_NEAR(arithmetic.DerivedQuantity(display::kVswr, d.fwd, d.rfl), d.vswr, 1e-9);
    EXPECT_NEAR(arithmetic.DerivedQuantity(display::kReturnLoss, d.fwd, d.rfl), d.returnLoss, 1e-9);
    EXPECT_EQ(arithmetic.DerivedQuantity(display::kDbr, d.fwd, d.rfl), 0.0);
}

// With rho = sqrt(rfl/fwd), 1 W over 100 W gives rho 0.1, match 99 %, VSWR 1.1/0.9 and return loss
// −20 dB. Zero forward power gives rho 1 yet VSWR 1 and return loss 0. Zero reflected gives a
// fixed −35 dB. Reflected above forward is not clamped: rho 2, match −300 %, VSWR −3 and a return
// loss of about +6.02 dB.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivedQuantities,
    ::testing::Values(Derived{"noForwardPower", 0.0, 5.0, 0.0, 1.0, 1.0, 0.0},
                      Derived{"noReflectedPower", 10.0, 0.0, 100.0, 0.0, 1.0, -35.0},
                      Derived{"rhoOneTenth", 100.0, 1.0, 99.0, 0.1, 1.1 / 0.9, -20.0},
                      Derived{"reflectedAboveForward", 1.0, 4.0, -300.0, 2.0, -3.0,
                              20.0 * std::log10(2.0)}),
    CaseName());

TEST(PowerArithmetic, powerBelowItsFloorCountsAsNoneInTheDerivedQuantities) {
    MeterConfig config = HundredWattSensor();
    PowerArithmetic arithmetic;
    arithmetic.SetConfig(config);
    arithmetic.UpdateFloors(30.0);  // floors 0.1 W and 0.01 W
    // Forward 0.05 W is under its 0.1 W floor, so it counts as no forward power and rho is 1.
    // Reflected 0.005 W is under its 0.01 W floor, so it counts as none and rho is 0.
    EXPECT_DOUBLE_EQ(arithmetic.DerivedQuantity(display::kRho, 0.05, 0.5), 1.0) << "forward";
    EXPECT_DOUBLE_EQ(arithmetic.DerivedQuantity(display::kRho, 10.0, 0.005), 0.0) << "reflected";
}

// code is the display code expected after the call, and shown is the value converted into that
// unit.
struct UnitChoice {
    const char* name;
    std::int32_t features;
    std::int32_t rangeCode;
    double value;
    double floor;
    int code;
    double shown;
};

class UnitChoices : public ::testing::TestWithParam<UnitChoice> {};

TEST_P(UnitChoices, pickTheUnitAndConvert) {
    const UnitChoice& c = GetParam();
    // Starting from kAutoWatt makes ChoosePowerUnit pick a unit and write it back through the
    // pointer.
    int code = display::kAutoWatt;
    EXPECT_NEAR(ArithmeticFor(c.features, c.rangeCode).ChoosePowerUnit(c.value, c.floor, &code),
                c.shown, 1e-9);
    EXPECT_EQ(code, c.code);
}

// With a reflected channel the unit follows the value: 0.4 mW in µW, 0.5 W in mW, 999 W in W, 1000
// W in kW. Under its floor, the floor picks the unit (0.1 W gives mW, 0.5 mW gives µW) and the
// value shows 0. Forward-only sensors take the unit from the range code: range 1 shows even 0.5 W
// in µW, and ranges 2 and 5 split by value. Code 12 lies outside the table and leaves kAutoWatt
// with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitChoices,
    ::testing::Values(
        UnitChoice{"microwattsByValue", kBoth, 0, 0.0004, 0.0001, display::kMicroWatt, 400.0},
        UnitChoice{"milliwattsByValue", kBoth, 0, 0.5, 0.0, display::kMilliWatt, 500.0},
        UnitChoice{"wattsByValue", kBoth, 0, 999.0, 0.0, display::kWatt, 999.0},
        UnitChoice{"kilowattsByValue", kBoth, 0, 1000.0, 0.0, display::kKiloWatt, 1.0},
        UnitChoice{"belowFloorUnitByFloor", kBoth, 0, 0.05, 0.1, display::kMilliWatt, 0.0},
        UnitChoice{"belowTinyFloor", kBoth, 0, 0.0, 0.0005, display::kMicroWatt, 0.0},
        UnitChoice{"range1", kForwardOnly, 1, 0.5, 0.0, display::kMicroWatt, 500000.0},
        UnitChoice{"range2Small", kForwardOnly, 2, 0.0005, 0.0, display::kMicroWatt, 500.0},
        UnitChoice{"range2Large", kForwardOnly, 2, 0.002, 0.0, display::kMilliWatt, 2.0},
        UnitChoice{"range4", kForwardOnly, 4, 0.002, 0.0, display::kMilliWatt, 2.0},
        UnitChoice{"range5Milliwatts", kForwardOnly, 5, 0.5, 0.0, display::kMilliWatt, 500.0},
        UnitChoice{"range5Watts", kForwardOnly, 5, 2.0, 0.0, display::kWatt, 2.0},
        UnitChoice{"range7", kForwardOnly, 7, 20.0, 0.0, display::kWatt, 20.0},
        UnitChoice{"range8Kilowatts", kForwardOnly, 8, 1500.0, 0.0, display::kKiloWatt, 1.5},
        UnitChoice{"range11", kForwardOnly, 11, 500.0, 0.0, display::kKiloWatt, 0.5},
        UnitChoice{"rangeOutsideTable", kForwardOnly, 12, 500.0, 0.0, display::kAutoWatt, 0.0}),
    CaseName());

TEST(PowerArithmetic, fixedCodeIsConvertedAsItIs) {
    int code = display::kMilliWatt;
    // A code other than kAutoWatt is kept and the value is converted into it, 0.25 W to 250 mW.
    EXPECT_NEAR(ArithmeticFor(kBoth).ChoosePowerUnit(0.25, 0.0, &code), 250.0, 1e-9);
    EXPECT_EQ(code, display::kMilliWatt);
}

// fullScale is in watts and offset in dB; decimals is the expected number of digits after the
// point.
struct Decimals {
    const char* name;
    std::int32_t features;
    std::int32_t rangeCode;
    int code;
    double fullScale;
    double offset;
    int decimals;
};

class DecimalsTable : public ::testing::TestWithParam<Decimals> {};

TEST_P(DecimalsTable, matchTheChannelResolution) {
    const Decimals& d = GetParam();
    EXPECT_EQ(ArithmeticFor(d.features, d.rangeCode).DisplayDecimals(d.code, d.fullScale, d.offset),
              d.decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalsTable,
    ::testing::Values(
        Decimals{"watts500", kBoth, 0, display::kWatt, 500.0, 0.0, 2},
        Decimals{"positiveOffsetRaisesFullScale", kBoth, 0, display::kWatt, 500.0, 3.0, 2},
        Decimals{"negativeOffsetIsIgnored", kBoth, 0, display::kWatt, 5.0, -3.0, 4},
        Decimals{"belowLastRow", kBoth, 0, display::kWatt, 0.5, 0.0, 5},
        Decimals{"wattsTopRow", kBoth, 0, display::kWatt, 10000.0, 0.0, 0},
        Decimals{"microwattsTopRow", kBoth, 0, display::kMicroWatt, 0.009, 0.0, 0},
        Decimals{"microwattsBelowLastRow", kBoth, 0, display::kMicroWatt, 0.0000001, 0.0, 5},
        Decimals{"milliwatts", kBoth, 0, display::kMilliWatt, 1.0, 0.0, 1},
        Decimals{"kilowatts", kBoth, 0, display::kKiloWatt, 1000.0, 0.0, 4},
        Decimals{"matchEfficiency", kBoth, 0, display::kMatchEfficiency, 1.0, 0.0, 1},
        Decimals{"rho", kBoth, 0, display::kRho, 1.0, 0.0, 3},
        Decimals{"vswr", kBoth, 0, display::kVswr, 1.0, 0.0, 3},
        Decimals{"dbr", kBoth, 0, display::kDbr, 1.0, 0.0, 2},
        Decimals{"returnLoss", kBoth, 0, display::kReturnLoss, 1.0, 0.0, 2},
        Decimals{"dbm", kBoth, 0, display::kDbm, 1.0, 0.0, 2},
        Decimals{"hidden", kBoth, 0, display::kHidden, 1.0, 0.0, 0},
        Decimals{"automatic", kBoth, 0, display::kAutoWatt, 1.0, 0.0, 0},
        Decimals{"microwattsRange2", kForwardOnly, 2, display::kMicroWatt, 1.0, 0.0, 0},
        Decimals{"microwattsRange1", kForwardOnly, 1, display::kMicroWatt, 1.0, 0.0, 1},
        Decimals{"milliwattsRange5", kForwardOnly, 5, display::kMilliWatt, 1.0, 0.0, 0},
        Decimals{"milliwattsRange4", kForwardOnly, 4, display::kMilliWatt, 1.0, 0.0, 1},
        Decimals{"milliwattsRange3", kForwardOnly, 3, display::kMilliWatt, 1.0, 0.0, 2},
        Decimals{"milliwattsRange6", kForwardOnly, 6, display::kMilliWatt, 1.0, 0.0, 3},
        Decimals{"wattsRange8", kForwardOnly, 8, display::kWatt, 1.0, 0.0, 0},
        Decimals{"wattsRange6", kForwardOnly, 6, display::kWatt, 1.0, 0.0, 2},
        Decimals{"kilowattsRange11", kForwardOnly, 11, display::kKiloWatt, 1.0, 0.0, 0},
        Decimals{"kilowattsRange9", kForwardOnly, 9, display::kKiloWatt, 1.0, 0.0, 2},
        Decimals{"kilowattsRange1", kForwardOnly, 1, display::kKiloWatt, 1.0, 0.0, 3}),
    CaseName());

}  // namespace
