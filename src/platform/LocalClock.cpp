// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/LocalClock.h"

#include <QDateTime>

#include <atomic>

namespace platform {

namespace {

LocalDateTime SystemNow() {
    // One reading supplies both date and time, so the two parts cannot straddle midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(),   date.month(),  date.day(), time.hour(),
            time.minute(), time.second(), time.msec()};
}

// The atomic pointer lets SetSource and Now run on different threads without a data race.
std::atomic<LocalClock::Source> g_source{nullptr};

}  // namespace

std::int32_t LocalDateTime::Date() const {
    // Example: year 7, month 3, day 5 gives (7*100+3)*100+5 = 70305.
    return (year * 100 + month) * 100 + day;
}

std::int32_t LocalDateTime::TimeOfDayMs() const {
    // Example: 01:02:03.004 gives 3723004. A full day stays under 86400000, which fits in 32 bits.
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

LocalDateTime LocalClock::Now() {
    const Source source = g_source.load();
    return source != nullptr ? source() : SystemNow();
}

void LocalClock::SetSource(Source source) {
    g_source.store(source);
}

}  // namespace platform
