// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

// The meter's configuration block as one packed little-endian record; the recording stores this
// exact image.
#pragma pack(push, 1)
struct MeterConfig {
    std::int32_t date = 0;    // local date of receipt, YYYYMMDD
    std::int32_t timeMs = 0;  // local time of receipt, ms since midnight
    std::uint8_t reserved = 0;
    std::int32_t elemType = 0;
    std::int32_t measType = 0;  // 1 average, 2 peak, 6 average and peak
    float fwdFullScale = 0;     // W
    float rflFullScale = 0;     // W, derived from fwdFullScale / fwdRflRatio
    float offset = 0;           // dB, applied to both directions
    std::int32_t setupNum = 0;
    float fwdRflRatio = 0;
    std::int32_t features = 0;  // bit 1 forward channel, bit 2 reflected channel; the sensor code
    float dynRange = 0;         // dB
};
#pragma pack(pop)

static_assert(sizeof(MeterConfig) == 45);
static_assert(offsetof(MeterConfig, date) == 0);
static_assert(offsetof(MeterConfig, timeMs) == 4);
static_assert(offsetof(MeterConfig, reserved) == 8);
static_assert(offsetof(MeterConfig, elemType) == 9);
static_assert(offsetof(MeterConfig, measType) == 13);
static_assert(offsetof(MeterConfig, fwdFullScale) == 17);
static_assert(offsetof(MeterConfig, rflFullScale) == 21);
static_assert(offsetof(MeterConfig, offset) == 25);
static_assert(offsetof(MeterConfig, setupNum) == 29);
static_assert(offsetof(MeterConfig, fwdRflRatio) == 33);
static_assert(offsetof(MeterConfig, features) == 37);
static_assert(offsetof(MeterConfig, dynRange) == 41);
static_assert(sizeof(float) == 4);
