// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/AntennaMatch.h"
#include "link/CMeterLink.h"
#include "link/MeterCodes.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The tables below use this for values that must be absent; ExpectValue detects them with
// std::isnan, so they rely on kUnknown being a NaN.
constexpr double kNaN = AntennaReading::kUnknown;

// A reading as the link builds it from the hundred-watt sensor (floors 0.1 W and 0.01 W), with
// the sensor code the session stamps on it.
MeasurementSample Reading(float fwd, float rfl, std::int32_t sensor = meter::kSensor7310) {
    // A fresh link for each reading is configured from these meter lines, each passed with its
    // line ending and byte count, so that BuildSample scales the two raw values the way the link
    // does.
    CMeterLink link;
    for (const std::string& text :
         std::vector<std::string>{"CfwdFullScale=100\r\n", "CFeatures=579\r\n", "Coffset=0\r\n",
                                  "CfwdRflRatio=10\r\n", "CDynRange=30\r\n"}) {
        link.ParseConfigLine(text.c_str(), static_cast<int>(text.size()));
    }
    const float values[2] = {fwd, rfl};
    MeasurementSample sample;
    link.BuildSample(values, &sample);
    // This is set after BuildSample, so the case's sensor code is what AntennaMatch sees, whatever
    // BuildSample stored there.
    sample.status = sensor;
    return sample;
}

// Each case holds the meter powers in watts, the sensor code and the feeder loss in dB, then the
// expected state and values at the antenna, with kNaN wherever no value may be given.
struct AntennaCase {
    std::string name;
    float fwd;
    float rfl;
    std::int32_t sensor;
    double lossDb;
    AntennaState state;
    double fwdW, rflW, rho, vswr, returnLossDb, matchPct;
};

// The tolerance is relative plus a small absolute part. For 70.7946 W it is 70.7946 × 2e-4 + 1e-4
// ≈ 0.0143; for an expected 0 it is 1e-4. A NaN result against a number fails EXPECT_NEAR.
void ExpectValue(double expected, double actual, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " is " << actual << ", no value expected";
    } else {
        EXPECT_NEAR(actual, expected, std::abs(expected) * 2e-4 + 1e-4) << what;
    }
}

class AntennaReferral : public ::testing::TestWithParam<AntennaCase> {};

// The floor cases rest on Reading's floors. 0.005 W reflected is under 0.01 W, and 0.05 W forward
// is under 0.1 W. Forward is still referred when only reflected is missing, so 12.5 W × 10^(−0.15)
// = 8.84932 W.
TEST_P(AntennaReferral, movesTheReadingThroughTheFeeder) {
    const AntennaCase& c = GetParam();
    // For the 1.5 dB case, 100 W × 10^(−0.15) = 70.7946 W reach the antenna and 5.011872 W ×
    // 10^(0.15) = 7.07946 W leave it. That ratio of 0.1 gives rho 0.316228 and a return loss of
    // −10 dB.
    const AntennaReading a = AntennaMatch(c.lossDb).Of(Reading(c.fwd, c.rfl, c.sensor));
    EXPECT_EQ(a.state, c.state);
    ExpectValue(c.fwdW, a.fwdW, "forward");
    ExpectValue(c.rflW, a.rflW, "reflected");
    ExpectValue(c.rho, a.rho, "rho");
    ExpectValue(c.vswr, a.vswr, "VSWR");
    ExpectValue(c.returnLossDb, a.returnLossDb, "return loss");
    ExpectValue(c.matchPct, a.matchPct, "match");
}

// Hand-computed: the return loss at the antenna is the meter's plus twice the feeder loss.
INSTANTIATE_TEST_SUITE_P(
    Cases, AntennaReferral,
    ::testing::Values(
        AntennaCase{"noLossIsTheMetersOwn", 12.5f, 0.5f, meter::kSensor7310, 0.0,
                    AntennaState::Measured, 12.5, 0.5, 0.2, 1.5, -13.9794, 96.0},
        // 100 W and 5.0119 W: 13 dB at the meter, 10 dB at the antenna.
        AntennaCase{"feederOfOneAndAHalfDbTurnsThirteenIntoTen", 100.0f, 5.011872f,
                    meter::kSensor7310B, 1.5, AntennaState::Measured, 70.7946, 7.07946, 0.316228,
                    1.924951, -10.0, 90.0},
        AntennaCase{"threeDbFeederTurnsTwentyIntoFourteen", 50.0f, 0.5f, meter::kSensor7312, 3.0,
                    AntennaState::Measured, 25.0594, 0.997631, 0.199526, 1.498520, -14.0, 96.01893},
        AntennaCase{"reflectedBelowItsFloorStaysBelowAFloor", 12.5f, 0.005f, meter::kSensor7310,
                    1.5, AntennaState::ReflectedBelowFloor, 8.84932, kNaN, kNaN, kNaN, kNaN, kNaN},
        AntennaCase{"forwardBelowItsFloorGivesNoMatch", 0.05f, 0.0f, meter::kSensor7310, 1.5,
                    AntennaState::NoForward, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN},
        AntennaCase{"sensorWithoutReflectedChannelGivesForwardOnly", 12.5f, 5.0f,
                    meter::kSensor7311, 1.5, AntennaState::NoReflectedChannel, 8.84932, kNaN, kNaN,
                    kNaN, kNaN, kNaN},
        // 10 W and 6 W at the meter: 8.48 W would come back from 7.08 W sent.
        AntennaCase{"lossLargerThanTheMatchAllowsGivesNoMatch", 10.0f, 6.0f, meter::kSensor7310,
                    1.5, AntennaState::BeyondFeeder, 7.07946, 8.47557, kNaN, kNaN, kNaN, kNaN}),
    CaseName());

// With no feeder loss, the referral must give back the sample's own derived values. The readings
// run from just above both floors (0.2 W, 0.011 W) up to near the 100 W full scale.
TEST(AntennaMatch, noLossGivesTheMetersOwnDerivedValues) {
    for (const auto& [fwd, rfl] : std::vector<std::pair<float, float>>{
             {12.5f, 0.5f}, {80.0f, 9.0f}, {0.2f, 0.011f}, {99.0f, 0.02f}}) {
        const MeasurementSample s = Reading(fwd, rfl);
        const AntennaReading a = AntennaMatch(0.0).Of(s);
        ASSERT_EQ(a.state, AntennaState::Measured) << fwd << " " << rfl;
        EXPECT_NEAR(a.vswr, s.vswr, 1e-5 * static_cast<double>(s.vswr)) << fwd << " " << rfl;
        EXPECT_NEAR(a.returnLossDb, s.returnLoss, 1e-4) << fwd << " " << rfl;
        EXPECT_NEAR(a.matchPct, s.matchPct, 1e-4) << fwd << " " << rfl;
        EXPECT_NEAR(a.rho, s.rho, 1e-6) << fwd << " " << rfl;
    }
}

TEST(AntennaMatch, sampleWithoutReadingGivesNothing) {
    MeasurementSample s = Reading(12.5f, 0.5f);
    // A sample marked invalid must yield NoReading and NaN values, even though its powers are good
    // and a loss is set.
    s.valid = 0;
    const AntennaReading a = AntennaMatch(1.5).Of(s);
    EXPECT_EQ(a.state, AntennaState::NoReading);
    EXPECT_TRUE(std::isnan(a.fwdW));
    EXPECT_TRUE(std::isnan(a.vswr));
}

// Each case pairs a feeder-loss text with the value Parse must return, or with nullopt when Parse
// must refuse it.
struct LossText {
    std::string name;
    QString text;
    std::optional<double> value;  // nullopt: refused
};

class FeederLossText : public ::testing::TestWithParam<LossText> {};

TEST_P(FeederLossText, isReadOrRefusedNamingFieldAndRange) {
    const LossText& c = GetParam();
    QString error;
    // Parse is given the field name so that its error starts with it; a refusal must also state
    // the accepted range.
    const std::optional<double> value = AntennaMatch::Parse(c.text, u"--feeder-loss", &error);
    if (c.value) {
        ASSERT_TRUE(value.has_value()) << error.toStdString();
        EXPECT_DOUBLE_EQ(*value, *c.value);
        EXPECT_TRUE(error.isEmpty());
    } else {
        EXPECT_FALSE(value.has_value()) << *value;
        EXPECT_TRUE(error.startsWith(QStringLiteral("--feeder-loss: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("0 to 20"))) << error.toStdString();
    }
}

// Accepted texts are a point decimal, zero, and 20 itself with surrounding spaces. Refused texts
// are anything above 20 or below 0, NaN, infinity, words, a decimal comma, a trailing unit and
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeederLossText,
    ::testing::Values(LossText{"decimalPoint", QStringLiteral("1.5"), 1.5},
                      LossText{"none", QStringLiteral("0"), 0.0},
                      LossText{"upperEdge", QStringLiteral(" 20 "), 20.0},
                      LossText{"aboveTwenty", QStringLiteral("20.01"), std::nullopt},
                      LossText{"negative", QStringLiteral("-0.1"), std::nullopt},
                      LossText{"notANumber", QStringLiteral("nan"), std::nullopt},
                      LossText{"infinite", QStringLiteral("inf"), std::nullopt},
                      LossText{"words", QStringLiteral("two"), std::nullopt},
                      LossText{"decimalComma", QStringLiteral("1,5"), std::nullopt},
                      LossText{"trailingUnit", QStringLiteral("1.5dB"), std::nullopt},
                      LossText{"empty", QString(), std::nullopt}),
    CaseName());

TEST(AntennaMatch, refusedLossCountsAsNone) {
    EXPECT_FALSE(AntennaMatch::Check(std::nan(""), u"Feeder loss").isEmpty());
    EXPECT_TRUE(AntennaMatch::Check(std::nan(""), u"Feeder loss").startsWith(u"Feeder loss"));
    const MeasurementSample s = Reading(12.5f, 0.5f);
    // A loss that Check refuses (negative, above 20 or NaN) leaves the AntennaMatch with no loss,
    // so its readings equal the meter's own.
    for (const double refused : {-1.0, 25.0, std::nan("")}) {
        const AntennaMatch match(refused);
        EXPECT_EQ(match.LossDb(), 0.0) << refused;
        EXPECT_NEAR(match.Of(s).vswr, s.vswr, 1e-5) << refused;
    }
}

}  // namespace
