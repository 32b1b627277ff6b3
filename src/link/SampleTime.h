// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace sample_time {

// Milliseconds since 1970 of a YYYYMMDD date and a time of day in ms, on the proleptic Gregorian
// calendar. Every input gives a number: fields out of their calendar range (a damaged file) carry
// over as the calendar would (month 13 is January of the next year, day 0 the last of the month
// before), so stamps stay ordered and close to their valid neighbours.
std::int64_t StampMs(std::int32_t date, std::int32_t timeMs);

}  // namespace sample_time
