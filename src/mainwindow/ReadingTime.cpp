// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ReadingTime.h"

#include "session/ReadingClock.h"

#include <QDate>

// The reading clock decides validity, so a status-only line or an impossible date or time gives
// empty text before any digits are taken apart below.
QString ReadingTime::Text(std::int32_t date, std::int32_t timeMs, bool milliseconds) {
    if (!reading_clock::EpochMs(date, timeMs)) {
        return {};
    }
    // The YYYYMMDD number is split by division: 20080305 gives year 2008, month 20080305 / 100 %
    // 100 = 3 and day 5.
    const QDate day(date / 10000, date / 100 % 100, date % 100);
    // The time of day in ms becomes seconds: 50829250 ms gives 50829 s, which is 14 h, 847 % 60 =
    // 7 min and 9 s.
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
    // The remainder is padded to three digits: 250 gives ".250", 5 gives ".005".
    return text + QStringLiteral(".%1").arg(timeMs % 1000, 3, 10, QLatin1Char('0'));
}

std::optional<qint64> ReadingTime::EpochMs(std::int32_t date, std::int32_t timeMs) {
    return reading_clock::EpochMs(date, timeMs);
}

qint64 ReadingTime::NowMs() {
    return reading_clock::NowMs();
}
