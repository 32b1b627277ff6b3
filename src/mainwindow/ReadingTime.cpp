#include "mainwindow/ReadingTime.h"

#include <QDate>

QString ReadingTime::Text(std::int32_t date, std::int32_t timeMs) {
    constexpr std::int32_t kDayMs = 86'400'000;
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    if (date <= 0 || !day.isValid() || timeMs < 0 || timeMs >= kDayMs) {
        return {};
    }
    const std::int32_t seconds = timeMs / 1000;
    // Digits by hand: the text must not follow the locale.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
