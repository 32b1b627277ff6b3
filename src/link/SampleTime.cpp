// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/SampleTime.h"

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Division rounding toward minus infinity: FloorDiv(-7, 2) is -4 where / gives -3, so negative
// dates and month counts still split into non-negative remainders.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date; month 1 to 12.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // January and February count with the year before, putting the leap day last; 1970-01-01 gives
    // era 4, year of era 369, day 306, and returns 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

// Month 0 borrows from the year: 20080005 gives month0 -1, year 2007 and month 12, that is
// 2007-12-05.
std::int64_t sample_time::StampMs(std::int32_t date32, std::int32_t timeMs) {
    const std::int64_t date = date32;
    std::int64_t year = FloorDiv(date, 10000);
    const std::int64_t monthDay = date - year * 10000;
    const std::int64_t month0 = monthDay / 100 - 1;
    const std::int64_t day = monthDay % 100;
    year += FloorDiv(month0, 12);
    const std::int64_t month = month0 - FloorDiv(month0, 12) * 12 + 1;
    const std::int64_t days = DaysFromCivil(year, month, 1) + day - 1;
    return days * kDayMs + timeMs;
}
