// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/NiceTicks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Beyond this the values are no measurements; keeping to it leaves the span finite.
constexpr double kLargest = 1e300;
// The summary keeps single precision: a narrower axis would show only rounding.
constexpr double kNarrowest = 1e-9;
// Far above the smallest double, so that steps and their powers of ten stay normal numbers.
constexpr double kSmallestSpan = 1e-290;

struct Round {
    double mantissa = 1;  // 1, 2, 2.5 or 5
    int exponent = 0;
};

double PowerOfTen(int exponent) {
    return std::pow(10.0, exponent);
}

double ValueOf(Round r) {
    return r.mantissa * PowerOfTen(r.exponent);
}

// The smallest round step at least `wanted` (> 0 and finite).
Round RoundUp(double wanted) {
    constexpr std::array<double, 4> kMantissas{1, 2, 2.5, 5};
    // log10 may be off by one at exact powers of ten: start a decade below.
    int exponent = static_cast<int>(std::floor(std::log10(wanted))) - 1;
    for (int guard = 0; guard < 4; ++guard, ++exponent) {
        for (const double m : kMantissas) {
            if (m * PowerOfTen(exponent) >= wanted) {
                return {m, exponent};
            }
        }
    }
    return {1, exponent};
}

// Decimals that show every multiple of the step exactly.
int DecimalsOf(Round r) {
    return std::max(0, -r.exponent + (r.mantissa == 2.5 ? 1 : 0));
}

Round RoundOf(double step) {
    return RoundUp(step * (1 - 1e-12));
}

double Limited(double v) {
    return std::clamp(v, -kLargest, kLargest);
}

}  // namespace

double NiceTicks::Step(double span, int maxSteps) {
    if (!(span > 0) || !std::isfinite(span)) {
        return 0;
    }
    return ValueOf(RoundUp(span / std::max(1, maxSteps)));
}

NiceAxis NiceTicks::Axis(double low, double high, int maxSteps) {
    maxSteps = std::clamp(maxSteps, 1, kMostSteps);
    const bool lowKnown = std::isfinite(low);
    const bool highKnown = std::isfinite(high);
    if (!lowKnown && !highKnown) {
        low = 0;
        high = 1;
    } else if (!lowKnown) {
        low = high;
    } else if (!highKnown) {
        high = low;
    }
    low = Limited(low);
    high = Limited(high);
    if (low > high) {
        std::swap(low, high);
    }
    // Too narrow to show: widened around its middle, by 5 % of the value or at least one unit
    // of its scale, so that a constant reading sits in the middle of a labelled axis.
    const double middle = low / 2 + high / 2;
    const double magnitude = std::max(std::abs(low), std::abs(high));
    if (high - low <= magnitude * kNarrowest || high - low < kSmallestSpan) {
        const double half = magnitude > 0 ? std::max(magnitude * 0.05, kSmallestSpan) : 1.0;
        low = Limited(middle - half);
        high = Limited(middle + half);
    }

    NiceAxis axis;
    const Round round = RoundUp((high - low) / maxSteps);
    axis.step = ValueOf(round);
    // With a single step a range may hold no multiple of it; then the axis starts at one.
    if (std::ceil(low / axis.step) > std::floor(high / axis.step)) {
        low = std::floor(low / axis.step) * axis.step;
    }
    axis.low = low;
    axis.high = high;
    // Ticks as whole multiples of the step, computed from the multiple so they come out exact.
    const double first = std::ceil(low / axis.step);
    const double last = std::floor(high / axis.step);
    const auto valueAt = [&](double k) {
        const double units = k * round.mantissa;
        const double v = round.exponent >= 0 ? units * PowerOfTen(round.exponent)
                                             : units / PowerOfTen(-round.exponent);
        return v + 0.0;  // no "-0"
    };
    // Counted, not stepped by the multiple: far from zero k + 1 may equal k.
    for (int i = 0; i <= maxSteps && first + i <= last; ++i) {
        const double v = valueAt(first + i);
        if (v < low || v > high || (!axis.ticks.empty() && v <= axis.ticks.back())) {
            continue;
        }
        axis.ticks.push_back(v);
        axis.labels.push_back(Label(v, axis.step));
    }
    return axis;
}

QString NiceTicks::Label(double value, double step) {
    if (!std::isfinite(value)) {
        return QStringLiteral("-");
    }
    if (!(step > 0) || !std::isfinite(step)) {
        return QString::number(value, 'g', 6);
    }
    const Round round = RoundOf(step);
    // Plain decimals while they stay short; powers of ten beyond. Decided by the step, so all
    // labels of an axis are written alike.
    if (round.exponent >= -4 && round.exponent < 7) {
        return QString::number(value + 0.0, 'f', DecimalsOf(round));
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    const int digits = static_cast<int>(std::floor(std::log10(std::abs(value)))) - round.exponent +
                       (round.mantissa == 2.5 ? 1 : 0);
    return QString::number(value, 'e', std::clamp(digits, 0, 16));
}
