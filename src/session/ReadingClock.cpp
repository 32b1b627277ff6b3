// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/ReadingClock.h"

#include "platform/LocalClock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace reading_clock {

namespace {

constexpr std::int32_t kDayMs = 86'400'000;

}  // namespace

std::optional<qint64> EpochMs(std::int32_t date, std::int32_t timeMs) {
    // YYYYMMDD is split by division: 20080305 gives 2008, 3, 5. An invalid day, a date of zero or
    // less, or a time outside [0, 86 400 000) gives nothing.
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    if (date <= 0 || !day.isValid() || timeMs < 0 || timeMs >= kDayMs) {
        return std::nullopt;
    }
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(timeMs)).toMSecsSinceEpoch();
}

qint64 NowMs() {
    const platform::LocalDateTime now = platform::LocalClock::Now();
    // If the local clock yields no valid date and time, the system clock is used instead.
    return EpochMs(now.Date(), now.TimeOfDayMs()).value_or(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace reading_clock
