#include "mainwindow/ChartButtonRules.h"

#include "link/MeterCodes.h"

#include <algorithm>

namespace {

constexpr std::int32_t kPeak = 2;
constexpr std::int32_t kAverageAndPeak = 6;

}  // namespace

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

std::int32_t ChartButtonRules::NextCode(std::span<const std::int32_t> cycle, std::int32_t current,
                                        bool hasReflected) {
    if (hasReflected) {
        const auto at = std::find(cycle.begin(), cycle.end(), current);
        if (at == cycle.end() || at + 1 == cycle.end()) {
            return cycle.front();
        }
        return *(at + 1);
    }
    const bool watts =
        current >= meter::display::kMicroWatt && current <= meter::display::kAutoWatt;
    return watts ? cycle[0] : cycle[1];
}

bool ChartButtonRules::ReflectedButtonActs(bool hasReflected, std::int32_t measType) {
    return hasReflected && measType != kPeak && measType != kAverageAndPeak;
}

bool ChartButtonRules::ForwardStepSetsBothRows(bool hasReflected, std::int32_t measType) {
    return hasReflected && measType == kPeak;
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
