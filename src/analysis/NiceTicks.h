// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

// A value axis with ticks at round values: steps of 1, 2, 2.5 or 5 times a power of ten.
struct NiceAxis {
    double low = 0;  // the axis' ends; the ticks lie between them
    double high = 1;
    double step = 0;  // between neighbouring ticks
    std::vector<double> ticks;
    std::vector<QString> labels;  // one a tick, in one notation chosen by the step
};

// The one home of the rule for round value ticks. Any range is accepted: tiny, huge, negative,
// reversed, empty (low == high) or not finite; the axis made from it is always usable.
class NiceTicks {
public:
    // More steps than this are never made, whatever is asked: an axis stays small.
    static constexpr int kMostSteps = 1000;

    // The smallest round step that splits `span` into at most `maxSteps` steps; 0 for a span
    // that is not positive and finite.
    static double Step(double span, int maxSteps);
    // Ticks over [low, high], at most `maxSteps` + 1 of them (`maxSteps` taken in 1..kMostSteps). A
    // range without width is widened around its value, a missing end (NaN, infinite) is taken from
    // the other, and a range with neither end becomes 0 to 1.
    static NiceAxis Axis(double low, double high, int maxSteps);
    // `value` written for an axis whose ticks are `step` apart, independent of the locale.
    static QString Label(double value, double step);
};
