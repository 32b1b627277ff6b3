// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ReadingTime.h"

#include "platform/LocalClock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

constexpr std::int32_t kDayMs = 86'400'000;

std::optional<QDate> DayOf(std::int32_t date, std::int32_t timeMs) {
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    if (date <= 0 || !day.isValid() || timeMs < 0 || timeMs >= kDayMs) {
        return std::nullopt;
    }
    return day;
}

}  // namespace

QString ReadingTime::Text(std::int32_t date, std::int32_t timeMs, bool milliseconds) {
    const std::optional<QDate> found = DayOf(date, timeMs);
    if (!found) {
        return {};
    }
    const QDate& day = *found;
    const std::int32_t seconds = timeMs / 1000;
    // Digits by hand: the text must not follow the locale.
    const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                             .arg(day.year(), 4, 10, QLatin1Char('0'))
                             .arg(day.month(), 2, 10, QLatin1Char('0'))
                             .arg(day.day(), 2, 10, QLatin1Char('0'))
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (!milliseconds) {
        return text;
    }
    return text + QStringLiteral(".%1").arg(timeMs % 1000, 3, 10, QLatin1Char('0'));
}

std::optional<qint64> ReadingTime::EpochMs(std::int32_t date, std::int32_t timeMs) {
    const std::optional<QDate> day = DayOf(date, timeMs);
    if (!day) {
        return std::nullopt;
    }
    return QDateTime(*day, QTime::fromMSecsSinceStartOfDay(timeMs)).toMSecsSinceEpoch();
}

qint64 ReadingTime::NowMs() {
    const platform::LocalDateTime now = platform::LocalClock::Now();
    return EpochMs(now.Date(), now.TimeOfDayMs()).value_or(QDateTime::currentMSecsSinceEpoch());
}
