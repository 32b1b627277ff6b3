// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ChartButtonRules.h"

#include "link/MeterCodes.h"

#include <algorithm>
#include <cmath>

// The plan starts with every flag false. A sensor whose type has the reflected-channel bit, once a
// sensor is present, gets all buttons enabled and the reflected captions. Every other case keeps
// the derived buttons disabled and asks for them to be deselected; the power buttons then follow
// only whether a sensor is present. This includes a reflected sensor that has not yet reported.
ChartButtonRules::Plan ChartButtonRules::PlanFor(std::int32_t sensorType, bool noSensorYet) {
    Plan plan;
    if ((sensorType & meter::kReflectedChannel) != 0 && !noSensorYet) {
        plan.powerButtonsEnabled = true;
        plan.derivedButtonsEnabled = true;
        plan.reflectedCaptions = true;
        return plan;
    }
    plan.powerButtonsEnabled = !noSensorYet;
    plan.clearDerived = true;
    return plan;
}

// With a reflected channel, `current` steps to the next entry and wraps to the front after the
// last entry or when `current` is not in `cycle`. With kReflectedCycle, 6 gives 11, 11 gives 2,
// and 4 gives 2.
std::int32_t ChartButtonRules::NextCode(std::span<const std::int32_t> cycle, std::int32_t current,
                                        bool hasReflected) {
    if (hasReflected) {
        const auto at = std::find(cycle.begin(), cycle.end(), current);
        if (at == cycle.end() || at + 1 == cycle.end()) {
            return cycle.front();
        }
        return *(at + 1);
    }
    // Without a reflected channel, the position in the cycle does not matter. Any code in the
    // inclusive watt display range gives cycle[0], and every other code gives cycle[1].
    const bool watts =
        current >= meter::display::kMicroWatt && current <= meter::display::kAutoWatt;
    return watts ? cycle[0] : cycle[1];
}

bool ChartButtonRules::ReflectedButtonActs(bool hasReflected, std::int32_t measType) {
    // Peak and average-peak modes leave the reflected button inert even when the sensor has a
    // reflected channel.
    return hasReflected && measType != meter::mode::kPeak && measType != meter::mode::kAveragePeak;
}

bool ChartButtonRules::ForwardStepSetsBothRows(bool hasReflected, std::int32_t measType) {
    // Only in peak mode with a reflected channel does the forward step also set the reflected row.
    return hasReflected && measType == meter::mode::kPeak;
}

bool ChartButtonRules::FixedFullScales(std::int32_t sensorType, float* forward, float* reflected) {
    switch (sensorType) {
        case meter::kSensor7310:
            *forward = 50.0f;
            *reflected = 5.0f;
            return true;
        case meter::kSensor7311:
            *forward = 0.01f;
            *reflected = 0.0f;
            return true;
        case meter::kSensor7312:
            *forward = 150.0f;
            *reflected = 15.0f;
            return true;
        default:
            return false;
    }
}

// An unknown sensor leaves the config untouched. Each channel is filled on its own. For a 7310
// with a recorded forward scale of 0 and a reflected scale of 4, the forward scale becomes 50 and
// the reflected scale stays 4.
void ChartButtonRules::UseFallbackFullScales(std::int32_t sensorType, MeterConfig* config) {
    float forward = 0;
    float reflected = 0;
    if (!FixedFullScales(sensorType, &forward, &reflected)) {
        return;
    }
    const auto missing = [](float fullScale) {
        // Treats zero, NaN and either infinity alike as absent.
        return fullScale == 0.0f || !std::isfinite(fullScale);
    };
    // Copied out of the packed record before they are tested.
    const float recordedForward = config->fwdFullScale;
    const float recordedReflected = config->rflFullScale;
    if (missing(recordedForward)) {
        config->fwdFullScale = forward;
    }
    if (missing(recordedReflected)) {
        config->rflFullScale = reflected;
    }
}
