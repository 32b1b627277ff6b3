#include "link/CMeterLink.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class Arithmetic : public ::testing::Test {
protected:
    // 100 W forward, 10 W reflected, 30 dB dynamic range: floors 0.1 W and 0.01 W.
    void SetUp() override {
        m_link.m_config.fwdFullScale = 100.0f;
        m_link.m_config.fwdRflRatio = 10.0f;
        m_link.m_config.rflFullScale = 10.0f;
        m_link.m_config.dynRange = 30.0f;
        m_link.m_config.features = 579;
    }

    MeasurementSample Build(float fwd, float rfl) {
        const float values[2] = {fwd, rfl};
        MeasurementSample sample;
        m_link.BuildSample(values, &sample);
        return sample;
    }

    CMeterLink m_link;
};

TEST_F(Arithmetic, readingGivesTheDerivedQuantities) {
    const MeasurementSample s = Build(12.5f, 0.5f);
    EXPECT_NEAR(m_link.m_fwdMin, 0.1, 1e-12);
    EXPECT_NEAR(m_link.m_rflMin, 0.01, 1e-12);
    EXPECT_NEAR(s.fwdDbm, 40.97, 0.005);
    EXPECT_NEAR(s.rflDbm, 26.99, 0.005);
    EXPECT_NEAR(s.rho, 0.2, 1e-6);
    EXPECT_NEAR(s.matchPct, 96.0, 1e-4);
    EXPECT_NEAR(s.vswr, 1.5, 1e-5);
    EXPECT_NEAR(s.returnLoss, -13.98, 0.005);
    EXPECT_EQ(s.valid, 1);
}

TEST_F(Arithmetic, offsetScalesBothDirectionsAlike) {
    m_link.m_config.offset = 3.0f;
    const MeasurementSample s = Build(12.5f, 0.5f);
    EXPECT_NEAR(s.cfwdW, 24.94, 0.005);
    EXPECT_NEAR(s.crflW, 0.998, 0.0005);
    EXPECT_FLOAT_EQ(s.fwdW, 12.5f);
    EXPECT_NEAR(s.rho, 0.2, 1e-6);
}

TEST_F(Arithmetic, readingsBelowTheirFloorsShowTheFloor) {
    const MeasurementSample s = Build(0.05f, 0.0f);
    EXPECT_NEAR(s.fwdDbm, 20.0, 1e-5);
    EXPECT_NEAR(s.rflDbm, 10.0, 1e-5);
    EXPECT_FLOAT_EQ(s.rho, 1.0f);
    EXPECT_FLOAT_EQ(s.matchPct, 0.0f);
    EXPECT_FLOAT_EQ(s.vswr, 1.0f);
    EXPECT_FLOAT_EQ(s.returnLoss, 0.0f);
}

TEST_F(Arithmetic, floorsFollowFullScaleAndDynamicRange) {
    m_link.m_config.fwdFullScale = 1000.0f;
    m_link.UpdateFloors(30.0);
    EXPECT_NEAR(m_link.m_fwdMin, 1.0, 1e-12);
    for (double broken : {-1e10, std::numeric_limits<double>::quiet_NaN()}) {
        m_link.UpdateFloors(broken);
        EXPECT_DOUBLE_EQ(m_link.m_fwdMin, 1000.0) << broken;
        EXPECT_DOUBLE_EQ(m_link.m_rflMin, 10.0) << broken;
    }
}

struct Conversion {
    int code;
    double value;
    double floor;
    int features;
    double expected;
};

class Conversions : public Arithmetic, public ::testing::WithParamInterface<Conversion> {};

TEST_P(Conversions, convertWattsToTheDisplayCode) {
    m_link.m_config.features = GetParam().features;
    EXPECT_NEAR(m_link.ConvertPower(GetParam().code, GetParam().value, GetParam().floor),
                GetParam().expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Conversions,
    ::testing::Values(Conversion{6, 1.0, 0.0, 579, 30.0}, Conversion{6, 0.0, 0.0, 579, 0.0},
                      Conversion{6, 0.001, 0.01, 0, 10.0}, Conversion{7, 0.5, 0.0, 579, 500000.0},
                      Conversion{8, 0.5, 0.0, 579, 500.0}, Conversion{9, 0.5, 0.0, 579, 0.5},
                      Conversion{10, 2500.0, 0.0, 579, 2.5}, Conversion{8, 0.005, 0.01, 579, 0.0},
                      Conversion{8, 0.005, 0.01, 581, 5.0}, Conversion{4, 5.0, 0.0, 579, 0.0},
                      Conversion{11, 5.0, 0.0, 579, 0.0}));

struct Derived {
    double fwd;
    double rfl;
    double match;
    double rho;
    double vswr;
    double returnLoss;
};

class DerivedQuantities : public ::testing::TestWithParam<Derived> {};

TEST_P(DerivedQuantities, followFromForwardAndReflectedPower) {
    CMeterLink link;  // floors 0
    const Derived& d = GetParam();
    EXPECT_NEAR(link.DerivedQuantity(1, d.fwd, d.rfl), d.match, 1e-9);
    EXPECT_NEAR(link.DerivedQuantity(2, d.fwd, d.rfl), d.rho, 1e-9);
    EXPECT_NEAR(link.DerivedQuantity(3, d.fwd, d.rfl), d.vswr, 1e-9);
    EXPECT_NEAR(link.DerivedQuantity(5, d.fwd, d.rfl), d.returnLoss, 1e-9);
    EXPECT_EQ(link.DerivedQuantity(4, d.fwd, d.rfl), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DerivedQuantities,
                         ::testing::Values(Derived{0.0, 5.0, 0.0, 1.0, 1.0, 0.0},
                                           Derived{10.0, 0.0, 100.0, 0.0, 1.0, -35.0},
                                           Derived{100.0, 1.0, 99.0, 0.1, 1.1 / 0.9, -20.0},
                                           Derived{1.0, 4.0, -300.0, 2.0, -3.0,
                                                   20.0 * std::log10(2.0)}));

struct UnitChoice {
    const char* name;
    int features;
    int rangeCode;
    double value;
    double floor;
    int code;
    double shown;
};

class UnitChoices : public Arithmetic, public ::testing::WithParamInterface<UnitChoice> {};

TEST_P(UnitChoices, pickTheUnitAndConvert) {
    const UnitChoice& c = GetParam();
    m_link.m_config.features = c.features;
    m_link.m_nRangeCode = c.rangeCode;
    int code = 11;
    EXPECT_NEAR(m_link.ChoosePowerUnit(c.value, c.floor, &code), c.shown, 1e-9);
    EXPECT_EQ(code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitChoices,
    ::testing::Values(UnitChoice{"microwattsByValue", 579, 0, 0.0004, 0.0001, 7, 400.0},
                      UnitChoice{"milliwattsByValue", 579, 0, 0.5, 0.0, 8, 500.0},
                      UnitChoice{"wattsByValue", 579, 0, 999.0, 0.0, 9, 999.0},
                      UnitChoice{"kilowattsByValue", 579, 0, 1000.0, 0.0, 10, 1.0},
                      UnitChoice{"belowFloorUnitByFloor", 579, 0, 0.05, 0.1, 8, 0.0},
                      UnitChoice{"belowTinyFloor", 579, 0, 0.0, 0.0005, 7, 0.0},
                      UnitChoice{"range1", 581, 1, 0.5, 0.0, 7, 500000.0},
                      UnitChoice{"range2Small", 581, 2, 0.0005, 0.0, 7, 500.0},
                      UnitChoice{"range2Large", 581, 2, 0.002, 0.0, 8, 2.0},
                      UnitChoice{"range4", 581, 4, 0.002, 0.0, 8, 2.0},
                      UnitChoice{"range5Milliwatts", 581, 5, 0.5, 0.0, 8, 500.0},
                      UnitChoice{"range5Watts", 581, 5, 2.0, 0.0, 9, 2.0},
                      UnitChoice{"range7", 581, 7, 20.0, 0.0, 9, 20.0},
                      UnitChoice{"range8Kilowatts", 581, 8, 1500.0, 0.0, 10, 1.5},
                      UnitChoice{"range11", 581, 11, 500.0, 0.0, 10, 0.5},
                      UnitChoice{"rangeOutsideTable", 581, 12, 500.0, 0.0, 11, 0.0}),
    CaseName());

TEST_F(Arithmetic, fixedCodeIsConvertedAsItIs) {
    int code = 8;
    EXPECT_NEAR(m_link.ChoosePowerUnit(0.25, 0.0, &code), 250.0, 1e-9);
    EXPECT_EQ(code, 8);
}

struct Decimals {
    int features;
    int rangeCode;
    int code;
    double fullScale;
    double offset;
    int decimals;
};

class DecimalsTable : public Arithmetic, public ::testing::WithParamInterface<Decimals> {};

TEST_P(DecimalsTable, matchTheChannelResolution) {
    const Decimals& d = GetParam();
    m_link.m_config.features = d.features;
    m_link.m_nRangeCode = d.rangeCode;
    EXPECT_EQ(m_link.DisplayDecimals(d.code, d.fullScale, d.offset), d.decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalsTable,
    ::testing::Values(Decimals{579, 0, 9, 500.0, 0.0, 2}, Decimals{579, 0, 9, 500.0, 3.0, 2},
                      Decimals{579, 0, 9, 5.0, -3.0, 4}, Decimals{579, 0, 9, 0.5, 0.0, 5},
                      Decimals{579, 0, 9, 10000.0, 0.0, 0}, Decimals{579, 0, 7, 0.009, 0.0, 0},
                      Decimals{579, 0, 7, 0.0000001, 0.0, 5}, Decimals{579, 0, 8, 1.0, 0.0, 1},
                      Decimals{579, 0, 10, 1000.0, 0.0, 4}, Decimals{579, 0, 1, 1.0, 0.0, 1},
                      Decimals{579, 0, 2, 1.0, 0.0, 3}, Decimals{579, 0, 3, 1.0, 0.0, 3},
                      Decimals{579, 0, 4, 1.0, 0.0, 2}, Decimals{579, 0, 5, 1.0, 0.0, 2},
                      Decimals{579, 0, 6, 1.0, 0.0, 2}, Decimals{579, 0, 0, 1.0, 0.0, 0},
                      Decimals{579, 0, 11, 1.0, 0.0, 0}, Decimals{581, 2, 7, 1.0, 0.0, 0},
                      Decimals{581, 1, 7, 1.0, 0.0, 1}, Decimals{581, 5, 8, 1.0, 0.0, 0},
                      Decimals{581, 4, 8, 1.0, 0.0, 1}, Decimals{581, 3, 8, 1.0, 0.0, 2},
                      Decimals{581, 6, 8, 1.0, 0.0, 3}, Decimals{581, 8, 9, 1.0, 0.0, 0},
                      Decimals{581, 6, 9, 1.0, 0.0, 2}, Decimals{581, 11, 10, 1.0, 0.0, 0},
                      Decimals{581, 9, 10, 1.0, 0.0, 2}, Decimals{581, 1, 10, 1.0, 0.0, 3}));

TEST(HasFeature, testsBitsOfTheFeatureWord) {
    CMeterLink link;
    link.m_config.features = 581;  // forward only
    EXPECT_NE(link.HasFeature(1), 0);
    EXPECT_EQ(link.HasFeature(2), 0);
    link.m_config.features = -1;
    EXPECT_NE(link.HasFeature(2), 0);
}

}  // namespace
