// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Round value ticks for every kind of range, degenerate ones included.
#include "support/CaseName.h"

#include "analysis/NiceTicks.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The mantissa of a round step: 1, 2, 2.5 or 5, or 0 when the step is not round.
double RoundMantissa(double step) {
    if (!(step > 0) || !std::isfinite(step)) {
        return 0;
    }
    const double exponent = std::floor(std::log10(step));
    for (const double e : {exponent - 1, exponent, exponent + 1}) {
        const double m = step / std::pow(10.0, e);
        for (const double round : {1.0, 2.0, 2.5, 5.0}) {
            if (std::abs(m - round) < 1e-9) {
                return round;
            }
        }
    }
    return 0;
}

// What every axis keeps to, whatever it was made from.
void ExpectSound(const NiceAxis& axis, int maxSteps) {
    ASSERT_TRUE(std::isfinite(axis.low) && std::isfinite(axis.high));
    ASSERT_LT(axis.low, axis.high);
    EXPECT_NE(RoundMantissa(axis.step), 0) << axis.step;
    ASSERT_EQ(axis.ticks.size(), axis.labels.size());
    EXPECT_LE(axis.ticks.size(), static_cast<std::size_t>(maxSteps) + 1);
    // However few the steps asked for, the axis is labelled.
    EXPECT_GE(axis.ticks.size(), maxSteps >= 4 ? 2U : 1U) << axis.low << " " << axis.high;
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
        const double v = axis.ticks[i];
        EXPECT_GE(v, axis.low);
        EXPECT_LE(v, axis.high);
        // A whole multiple of the step, and spaced by it.
        const double multiple = v / axis.step;
        EXPECT_NEAR(multiple, std::round(multiple), 1e-6 * std::max(1.0, std::abs(multiple)));
        if (i > 0) {
            EXPECT_NEAR(v - axis.ticks[i - 1], axis.step, axis.step * 1e-6);
        }
        // The label reads back as the tick, and no two labels are the same.
        bool ok = false;
        const double read = axis.labels[i].toDouble(&ok);
        EXPECT_TRUE(ok) << axis.labels[i].toStdString();
        EXPECT_NEAR(read, v, axis.step * 1e-3) << axis.labels[i].toStdString();
        EXPECT_FALSE(axis.labels[i].startsWith(QStringLiteral("-0")) && read == 0)
            << axis.labels[i].toStdString();
        if (i > 0) {
            EXPECT_NE(axis.labels[i], axis.labels[i - 1]);
        }
    }
}

struct AxisCase {
    const char* name;
    double low;
    double high;
    int maxSteps;
    double step;
    const char* labels;  // all of them, space-separated
};

const AxisCase kAxes[] = {
    {"readingsOfAVswr", 2.0899, 2.3758, 5, 0.1, "2.1 2.2 2.3"},
    {"quarterSteps", 0, 1, 4, 0.25, "0.00 0.25 0.50 0.75 1.00"},
    {"negativeDbm", -63.2, -12.7, 6, 10, "-60 -50 -40 -30 -20"},
    {"acrossZero", -7, 12, 4, 5, "-5 0 5 10"},
    {"reversedEnds", 10, 0, 5, 2, "0 2 4 6 8 10"},
    {"kilowatts", 0, 25000, 5, 5000, "0 5000 10000 15000 20000 25000"},
    {"tinyPower", 1e-9, 5e-9, 4, 1e-9, "1e-09 2e-09 3e-09 4e-09 5e-09"},
    {"tinyQuarters", 0, 1e-6, 4, 2.5e-7, "0 2.5e-07 5.0e-07 7.5e-07 1.00e-06"},
    {"huge", 0, 3e9, 5, 1e9, "0 1e+09 2e+09 3e+09"},
    {"oneStepAskedFor", 3, 7, 1, 5, "5"},
    {"oneStepNoMultipleInside", 2.05, 2.35, 1, 0.5, "2.0"},
    // A range without width is widened around its value, which keeps a labelled tick.
    {"constantReading", 50, 50, 5, 1, "48 49 50 51 52"},
    {"constantZero", 0, 0, 4, 0.5, "-1.0 -0.5 0.0 0.5 1.0"},
    {"constantNegative", -40, -40, 4, 1, "-42 -41 -40 -39 -38"},
    // Ends that are no numbers: the other end stands for both, or else 0 to 1.
    {"noEnds", kNaN, kNaN, 4, 0.25, "0.00 0.25 0.50 0.75 1.00"},
    {"lowMissing", kNaN, 50, 5, 1, "48 49 50 51 52"},
    {"highInfinite", 50, kInf, 5, 1, "48 49 50 51 52"},
    {"bothInfinite", -kInf, kInf, 4, 0.25, "0.00 0.25 0.50 0.75 1.00"},
};

class Axis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axis, ticksAreRoundAndCoverTheRange) {
    const AxisCase& c = GetParam();
    const NiceAxis axis = NiceTicks::Axis(c.low, c.high, c.maxSteps);
    ExpectSound(axis, c.maxSteps);
    EXPECT_DOUBLE_EQ(axis.step, c.step);
    QStringList labels;
    for (const QString& label : axis.labels) {
        labels << label;
    }
    EXPECT_EQ(labels.join(u' ').toStdString(), c.labels);
    // The axis holds the range it was made from.
    if (std::isfinite(c.low) && std::isfinite(c.high)) {
        EXPECT_LE(axis.low, std::min(c.low, c.high));
        EXPECT_GE(axis.high, std::max(c.low, c.high));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, Axis, ::testing::ValuesIn(kAxes), CaseName());

struct ExtremeCase {
    const char* name;
    double low;
    double high;
};

// Ranges at the limits of double: no endless loop, no overflow, a usable axis.
const ExtremeCase kExtremes[] = {
    {"largestDoubles", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
    {"largestConstant", std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
    {"subnormal", std::numeric_limits<double>::denorm_min(),
     std::numeric_limits<double>::denorm_min()},
    {"subnormalWidth", 0, 4 * std::numeric_limits<double>::denorm_min()},
    {"narrowFarFromZero", 1e9, 1e9 + 1e-6},
    {"oneUlpWide", 1.0, std::nextafter(1.0, 2.0)},
    {"negativeZeroToZero", -0.0, 0.0},
    {"infiniteAndNaN", kInf, kNaN},
};

class Extreme : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(Extreme, givesASensibleAxis) {
    const ExtremeCase& c = GetParam();
    for (const int maxSteps : {-3, 0, 1, 4, 10, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(maxSteps);
        ExpectSound(NiceTicks::Axis(c.low, c.high, maxSteps),
                    std::clamp(maxSteps, 1, NiceTicks::kMostSteps));
    }
}

INSTANTIATE_TEST_SUITE_P(Doubles, Extreme, ::testing::ValuesIn(kExtremes), CaseName());

TEST(NiceTicksBounds, manyRangesKeepToTheAskedNumberOfTicks) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> exponent(-12, 12);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 3000; ++i) {
        const double scale = std::pow(10.0, exponent(random));
        const double a = unit(random) * scale;
        const double b = a + std::abs(unit(random)) * scale * std::pow(10.0, -exponent(random) / 4);
        const int maxSteps = 1 + static_cast<int>(random() % 12);
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << maxSteps);
        const NiceAxis axis = NiceTicks::Axis(a, b, maxSteps);
        ExpectSound(axis, maxSteps);
        // The smallest round step that fits: the next smaller one would give too many.
        const double span = axis.high - axis.low;
        EXPECT_LE(span / axis.step, maxSteps * (1 + 1e-9));
        if (HasFailure()) {
            return;
        }
    }
}

struct StepCase {
    const char* name;
    double span;
    int maxSteps;
    double step;
};

const StepCase kSteps[] = {
    {"exactDecade", 10, 10, 1},
    {"quarter", 10, 4, 2.5},
    {"justAboveTwo", 2.01, 1, 2.5},
    {"justAboveFive", 5.0001, 1, 10},
    {"thousandths", 0.0042, 2, 0.0025},
    {"noStepsMeansOne", 100, 0, 100},
    {"noSpan", 0, 5, 0},
    {"negativeSpan", -1, 5, 0},
    {"notANumber", kNaN, 5, 0},
    {"infinite", kInf, 5, 0},
};

class Step : public ::testing::TestWithParam<StepCase> {};

TEST_P(Step, isTheSmallestRoundStepThatFits) {
    const StepCase& c = GetParam();
    EXPECT_DOUBLE_EQ(NiceTicks::Step(c.span, c.maxSteps), c.step);
}

INSTANTIATE_TEST_SUITE_P(Spans, Step, ::testing::ValuesIn(kSteps), CaseName());

}  // namespace
