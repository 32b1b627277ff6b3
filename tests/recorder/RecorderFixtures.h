// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <cmath>

namespace recorder_test {

// 12.5 W forward, 0.5 W reflected: rho 0.2, VSWR 1.5, match 96 %, return loss -13.98 dB.
inline MeasurementSample Reading(std::int32_t sensor = meter::kSensor7310, float forward = 12.5F) {
    MeasurementSample s;
    s.date = 20261213;
    s.timeMs = 21600000;
    s.status = sensor;
    s.fwdW = s.cfwdW = forward;
    s.rflW = s.crflW = 0.5F;
    s.fwdDbm = 40.97F;
    s.rflDbm = 26.99F;
    s.matchPct = 96.0F;
    s.rho = 0.2F;
    s.vswr = 1.5F;
    s.returnLoss = -13.98F;
    s.valid = 1;
    return s;
}

inline MeterConfig Configuration(std::int32_t sensor = meter::kSensor7310) {
    MeterConfig c;
    c.date = 20261213;
    c.timeMs = 21599000;
    c.measType = meter::mode::kAverage;
    c.fwdFullScale = 100.0F;
    c.rflFullScale = 10.0F;
    c.fwdRflRatio = 10.0F;
    c.features = sensor;
    c.dynRange = 30.0F;
    return c;
}

}  // namespace recorder_test
