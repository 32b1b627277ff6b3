// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The figures of each quantity as the report takes them: finite values only, each quantity on its
// own, whatever the batches and the steps between the readings.
#include "logtool/report/QuantityFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::size_t kFwd = quantity::Index(Quantity::FwdW);
constexpr std::size_t kVswr = quantity::Index(Quantity::Vswr);

FigureStep ReadingOf(float fwd, float vswr, qint64 t) {
    FigureStep step{FigureStep::Kind::Reading, t, t, {}};
    step.values.fill(kNan);
    step.values[kFwd] = fwd;
    step.values[kVswr] = vswr;
    return step;
}

struct Expected {
    std::uint64_t count;
    float min;
    float max;
    double mean;
};

void ExpectFigures(const QuantityFigures::Figures& f, const Expected& e) {
    EXPECT_EQ(f.count, e.count);
    if (e.count == 0) {
        EXPECT_TRUE(std::isnan(f.min) && std::isnan(f.max) && std::isnan(f.mean));
        return;
    }
    EXPECT_EQ(f.min, e.min);
    EXPECT_EQ(f.max, e.max);
    EXPECT_DOUBLE_EQ(f.mean, e.mean);
}

struct Case {
    const char* name;
    std::vector<float> fwd;
    std::vector<float> vswr;
    Expected fwdFigures;
    Expected vswrFigures;
};

TEST(QuantityFigures, countOnlyFiniteValuesOfEachQuantityOnItsOwn) {
    const std::vector<Case> cases{
        {"plain values", {2, 4, 3}, {1.5f, 1.25f, 2}, {3, 2, 4, 3}, {3, 1.25f, 2, 4.75 / 3}},
        {"the first values not finite",
         {kNan, kInf, 2, 4},
         {-kInf, 1.5f, kNan, 1.5f},
         {2, 2, 4, 3},
         {2, 1.5f, 1.5f, 1.5}},
        {"no finite value at all", {kNan, -kInf}, {kInf, kNan}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"not finite between finite ones",
         {-5, kNan, 5, kInf, 6},
         {1, 1, 1, 1, 1},
         {3, -5, 6, 2},
         {5, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuantityFigures figures;
        std::vector<FigureStep> steps;
        for (std::size_t i = 0; i < c.fwd.size(); ++i) {
            const auto t = static_cast<qint64>(i) * 500;
            steps.push_back(ReadingOf(c.fwd[i], c.vswr[i], t));
            // What stood and what was unknown between readings is no reading.
            FigureStep held = ReadingOf(1000, 1000, t);
            held.kind = FigureStep::Kind::Held;
            held.to = t + 500;
            steps.push_back(held);
            steps.push_back({FigureStep::Kind::Unknown, t, t + 1, {}});
        }
        // In batches of one and two steps, then all at once: the same figures.
        QuantityFigures whole;
        whole.Take(steps);
        for (std::size_t i = 0; i < steps.size(); i += 2) {
            figures.Take(std::span(steps).subspan(i, std::min<std::size_t>(2, steps.size() - i)));
        }
        for (const QuantityFigures* f : {&figures, &whole}) {
            ExpectFigures(f->Of(Quantity::FwdW), c.fwdFigures);
            ExpectFigures(f->Of(Quantity::Vswr), c.vswrFigures);
            EXPECT_EQ(f->Of(Quantity::RflW).count, 0U);
        }
    }
}

// Sums are kept from the first value, so a long run of nearly equal values keeps its mean.
TEST(QuantityFigures, aLongRunOfNearlyEqualValuesKeepsItsMean) {
    QuantityFigures figures;
    std::vector<FigureStep> steps;
    constexpr int kReadings = 2'000'000;
    for (int i = 0; i < kReadings; ++i) {
        steps.push_back(ReadingOf(i % 2 == 0 ? 100000.0f : 100000.0078125f, 1.5f, i));
        if (steps.size() == 256) {
            figures.Take(steps);
            steps.clear();
        }
    }
    figures.Take(steps);
    const QuantityFigures::Figures f = figures.Of(Quantity::FwdW);
    EXPECT_EQ(f.count, static_cast<std::uint64_t>(kReadings));
    EXPECT_EQ(f.mean, 100000.00390625);
}

}  // namespace
