// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <cstdint>
#include <optional>

// Thins a recording to the logging interval by the readings' own time stamps: a reading is
// written when at least the interval, less a tolerance, has passed since the last one written, so
// a one-second interval with 500 ms polling keeps every second reading. Status-only samples always
// pass and do not count.
class LoggingGate {
public:
    static constexpr std::int64_t kToleranceMs = 250;

    // Starts a recording: the next reading passes. An interval of 0 (or less) keeps every reading.
    void Reset(std::int32_t intervalSeconds);
    bool Admit(const MeasurementSample& sample);

    // Milliseconds since 1970-01-01 of the calendar (no time zone) for a YYYYMMDD date and a time
    // of day.
    static std::int64_t StampMs(std::int32_t date, std::int32_t timeMs);

private:
    std::int64_t m_intervalMs = 1000;
    std::optional<std::int64_t> m_lastWritten;
};
