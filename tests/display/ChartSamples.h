// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <cstdint>

// Samples for the chart: a reading from a sensor with both channels, one per second by default.
namespace chartsamples {

inline MeasurementSample Reading(std::int32_t timeMs, float watts, std::int32_t date = 20240315) {
    MeasurementSample s;
    s.date = date;
    s.timeMs = timeMs;
    s.status = 579;
    s.fwdW = s.cfwdW = watts;
    s.rflW = s.crflW = watts / 10;
    s.fwdDbm = 40;
    s.rflDbm = 30;
    s.matchPct = 96;
    s.rho = 0.2f;
    s.vswr = 1.5f;
    s.returnLoss = -14;
    s.valid = 1;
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
