// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace platform {

struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // YYYYMMDD as a number, as the records store it.
    std::int32_t Date() const;
    // Milliseconds since local midnight.
    std::int32_t TimeOfDayMs() const;
};

// The local wall clock. Tests replace its source to get fixed stamps.
class LocalClock {
public:
    using Source = LocalDateTime (*)();

    static LocalDateTime Now();
    // nullptr restores the system clock.
    static void SetSource(Source source);
};

}  // namespace platform
