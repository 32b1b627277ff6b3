// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeterConfig.h"

#include <array>
#include <cstdint>
#include <span>

// Which chart buttons a sensor allows, and how the readout buttons step the display codes.
class ChartButtonRules {
public:
    // What UpdateChartButtons does to the five chart radio buttons for a sensor type code.
    struct Plan {
        bool powerButtonsEnabled = false;    // 1030 and 1031
        bool derivedButtonsEnabled = false;  // 1036, 1032 and 1033
        bool reflectedCaptions = false;      // "Fwd && Rfl ..." rather than "Fwd ..."
        bool clearDerived = false;           // deselect 1036, 1032, 1033 (1030 takes a selection)
    };

    static Plan PlanFor(std::int32_t sensorType, bool noSensorYet);

    static constexpr std::array<std::int32_t, 5> kReflectedCycle{2, 3, 5, 6, 11};
    static constexpr std::array<std::int32_t, 2> kForwardCycle{6, 11};

    // The code after `current` in `cycle`.
    static std::int32_t NextCode(std::span<const std::int32_t> cycle, std::int32_t current,
                                 bool hasReflected);

    // Whether buttons 1002 (forward) and 1003 (reflected) act, and whether the forward step also
    // sets the reflected row.
    static bool ForwardButtonActs(bool hasForward) { return hasForward; }
    static bool ReflectedButtonActs(bool hasReflected, std::int32_t measType);
    static bool ForwardStepSetsBothRows(bool hasReflected, std::int32_t measType);

    // The usual full scales of a known sensor; false (values untouched) for the others.
    static bool FixedFullScales(std::int32_t sensorType, float* forward, float* reflected);
    // A replayed configuration keeps its own full scales; a channel whose full scale is 0 or not
    // finite (a recording that lacks it) takes the sensor's usual one instead.
    static void UseFallbackFullScales(std::int32_t sensorType, MeterConfig* config);
};
