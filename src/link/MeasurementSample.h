// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// One reading with everything derived from it; the field order is the column order of the log.
struct MeasurementSample {
    std::int32_t date = 0;    // local date, YYYYMMDD
    std::int32_t timeMs = 0;  // local time of day, ms since midnight
    std::int32_t status = 0;  // sensor type code, written by the main window
    float fwdW = 0;           // forward power as read, W
    float cfwdW = 0;          // forward power corrected by the offset, W
    float rflW = 0;           // reflected power as read, W
    float crflW = 0;          // reflected power corrected by the offset, W
    float fwdDbm = 0;
    float rflDbm = 0;
    float matchPct = 0;
    float rho = 0;
    float vswr = 0;
    float returnLoss = 0;    // dB, 20 log10(rho)
    std::int32_t valid = 0;  // 1 a reading, 0 a status-only sample
};

static_assert(sizeof(MeasurementSample) == 56);
static_assert(offsetof(MeasurementSample, date) == 0);
static_assert(offsetof(MeasurementSample, timeMs) == 4);
static_assert(offsetof(MeasurementSample, status) == 8);
static_assert(offsetof(MeasurementSample, fwdW) == 12);
static_assert(offsetof(MeasurementSample, cfwdW) == 16);
static_assert(offsetof(MeasurementSample, rflW) == 20);
static_assert(offsetof(MeasurementSample, crflW) == 24);
static_assert(offsetof(MeasurementSample, fwdDbm) == 28);
static_assert(offsetof(MeasurementSample, rflDbm) == 32);
static_assert(offsetof(MeasurementSample, matchPct) == 36);
static_assert(offsetof(MeasurementSample, rho) == 40);
static_assert(offsetof(MeasurementSample, vswr) == 44);
static_assert(offsetof(MeasurementSample, returnLoss) == 48);
static_assert(offsetof(MeasurementSample, valid) == 52);
