// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/RecordingClock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

constexpr qint64 kDayMs = 86400000;
constexpr qint64 kHourMs = 3600000;
// No zone is further from UTC than 14 hours (Kiribati's +14).
constexpr qint64 kLargestOffsetMs = 14 * kHourMs;

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d) {
    // January and February are counted in the previous year, so a leap day falls at the end of the
    // counted year.
    y -= m <= 2 ? 1 : 0;
    // Division rounded toward negative infinity, so years before 0 fall into the correct 400-year
    // block.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? static_cast<unsigned>(-3) : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

void CivilFromDays(qint64 z, int* year, int* month, int* day) {
    // The inverse of DaysFromCivil: it works in March-based years and maps the month back at the
    // end.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // March-based months 0..9 become 3..12, and 10..11 become January and February of the
    // following year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(static_cast<qint64>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

qint64 FloorDiv(qint64 a, qint64 b) {
    // Rounds toward negative infinity: FloorDiv(-1, 3600000) is -1 where plain division gives 0,
    // so times before 1970 fall into the right hour and day.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

RecordingClock::RecordingClock(QTimeZone zone) : m_zone(std::move(zone)) {}

std::optional<qint64> RecordingClock::WallMs(std::int32_t date, std::int32_t timeMs) {
    // `date` is packed as year * 10000 + month * 100 + day.
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    // Rejects a year outside 1..9999, a time outside one day, and any calendar-invalid month or
    // day, such as a 30th of February.
    if (year < 1 || year > 9999 || timeMs < 0 || timeMs >= kDayMs ||
        !QDate::isValid(year, month, day)) {
        return std::nullopt;
    }
    // The wall time is the local reading counted as if it were UTC, with no zone applied yet.
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDayMs +
           timeMs;
}

RecordingClock::Fields RecordingClock::FieldsOfWall(qint64 wallMs) {
    Fields f;
    // Floor division keeps the remainder `ms` in 0..kDayMs-1, even for a negative wall time.
    const qint64 days = FloorDiv(wallMs, kDayMs);
    CivilFromDays(days, &f.year, &f.month, &f.day);
    const qint64 ms = wallMs - days * kDayMs;
    f.hour = static_cast<int>(ms / kHourMs);
    f.minute = static_cast<int>(ms % kHourMs / 60000);
    f.second = static_cast<int>(ms % 60000 / 1000);
    f.millisecond = static_cast<int>(ms % 1000);
    return f;
}

qint64 RecordingClock::OffsetOfWall(qint64 wallMs) const {
    const qint64 hour = FloorDiv(wallMs, kHourMs);
    // Hours already learned answer from the cache without asking the zone.
    if (const auto found = m_offsetMsByHour.find(hour); found != m_offsetMsByHour.end()) {
        return found->second;
    }
    const Fields f = FieldsOfWall(wallMs);
    const QDateTime local(QDate(f.year, f.month, f.day),
                          QTime(f.hour, f.minute, f.second, f.millisecond), m_zone);
    if (local.isValid()) {
        // For a valid local time, the offset is the wall time minus the true epoch time.
        return wallMs - local.toMSecsSinceEpoch();
    }
    // A time the clocks skipped going forward counts with the offset in force before the change,
    // so a skipped midnight is the moment of the change. That change lies within the largest
    // offset of the wall time read as UTC.
    const QTimeZone::OffsetData change = m_zone.nextTransition(
        QDateTime::fromMSecsSinceEpoch(wallMs - kLargestOffsetMs, QTimeZone::utc()));
    // With no transition found, the offset is taken as 0.
    if (!change.atUtc.isValid()) {
        return 0;
    }
    // One millisecond before the change, the zone still has its old offset, which is the offset a
    // skipped time counts with.
    return qint64{m_zone.offsetFromUtc(change.atUtc.addMSecs(-1))} * 1000;
}

std::optional<qint64> RecordingClock::Learn(std::int32_t date, std::int32_t timeMs) {
    const std::optional<qint64> wall = WallMs(date, timeMs);
    if (!wall) {
        return std::nullopt;
    }
    return LearnWall(*wall);
}

qint64 RecordingClock::LearnWall(qint64 wallMs) {
    const qint64 hour = FloorDiv(wallMs, kHourMs);
    // Consecutive readings in the same hour reuse m_lastOffsetMs without a map lookup.
    if (hour != m_lastHour) {
        auto found = m_offsetMsByHour.find(hour);
        if (found == m_offsetMsByHour.end()) {
            // The hour's start, so one offset serves the hour whatever reading taught it.
            found =
                m_offsetMsByHour.emplace(hour, static_cast<qint32>(OffsetOfWall(hour * kHourMs)))
                    .first;
        }
        m_lastHour = hour;
        m_lastOffsetMs = found->second;
    }
    return wallMs - m_lastOffsetMs;
}

std::optional<qint64> RecordingClock::EpochMs(std::int32_t date, std::int32_t timeMs) const {
    const std::optional<qint64> wall = WallMs(date, timeMs);
    if (!wall) {
        return std::nullopt;
    }
    return EpochOfWall(*wall);
}

qint64 RecordingClock::HourOfWall(qint64 wallMs) {
    return FloorDiv(wallMs, kHourMs);
}

// Reads the cache but never adds to it, so a const call for an hour not yet learned asks the zone
// again each time.
qint64 RecordingClock::EpochOfWall(qint64 wallMs) const {
    const qint64 hour = FloorDiv(wallMs, kHourMs);
    if (const auto found = m_offsetMsByHour.find(hour); found != m_offsetMsByHour.end()) {
        return wallMs - found->second;
    }
    return wallMs - OffsetOfWall(hour * kHourMs);
}

qint64 RecordingClock::WallOfEpoch(qint64 epochMs) const {
    // The epoch-to-wall direction has one answer per instant, so the zone is asked directly and no
    // cache is used.
    return epochMs + static_cast<qint64>(m_zone.offsetFromUtc(
                         QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()))) *
                         1000;
}

RecordingClock::Fields RecordingClock::FieldsOf(qint64 epochMs) const {
    const qint64 wall = WallOfEpoch(epochMs);
    Fields f = FieldsOfWall(wall);
    // The offset in seconds is recovered from the wall time minus the epoch time.
    f.offsetSeconds = static_cast<int>((wall - epochMs) / 1000);
    return f;
}
