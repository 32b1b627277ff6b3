// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "support/FullReading.h"

#include <cstdint>

// Samples for the chart: a reading from a sensor with both channels, one per second by default.
namespace chartsamples {

inline MeasurementSample Reading(std::int32_t timeMs, float watts, std::int32_t date = 20240315) {
    MeasurementSample s = testsupport::FullReading(579, watts);
    s.date = date;
    s.timeMs = timeMs;
    // Reflected power follows forward, so both traces move together.
    s.rflW = s.crflW = watts / 10;
    return s;
}

inline MeasurementSample WithVswr(MeasurementSample s, float vswr) {
    s.vswr = vswr;
    return s;
}

inline MeasurementSample Invalid(MeasurementSample s) {
    s.valid = 0;
    return s;
}

inline MeasurementSample WithStatus(MeasurementSample s, std::int32_t status) {
    s.status = status;
    return s;
}

}  // namespace chartsamples
