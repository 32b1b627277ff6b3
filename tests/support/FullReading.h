// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <cstdint>

namespace testsupport {

// A valid reading with every field set and consistent with the others: 12.5 W forward and
// 0.5 W reflected give rho 0.2, VSWR 1.5, match 96 % and return loss -13.98 dB. Date and time
// stay zero for the caller to set where they matter.
inline MeasurementSample FullReading(std::int32_t status, float forwardW = 12.5F) {
    MeasurementSample s;
    s.status = status;
    s.fwdW = s.cfwdW = forwardW;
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

}  // namespace testsupport
