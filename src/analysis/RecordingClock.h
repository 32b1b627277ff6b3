// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTimeZone>
#include <QtGlobal>

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

// Turns a reading's local date (YYYYMMDD) and time of day into milliseconds since the epoch and
// back, in one time zone. Offsets are learnt once per local hour, so converting millions of
// readings costs arithmetic and a table look-up, not a time-zone query each.
class RecordingClock {
public:
    // Wall-clock fields of a moment, as the recording writes them.
    struct Fields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int offsetSeconds = 0;  // east of UTC
    };

    explicit RecordingClock(QTimeZone zone = QTimeZone::systemTimeZone());

    const QTimeZone& Zone() const { return m_zone; }

    // The local wall-clock time counted as if it were UTC; none for a date or time that is no
    // real one (month 13, 25:00, a garbled line's zero date).
    static std::optional<qint64> WallMs(std::int32_t date, std::int32_t timeMs);
    static Fields FieldsOfWall(qint64 wallMs);
    // The local hour a wall time falls in; one offset serves each.
    static qint64 HourOfWall(qint64 wallMs);

    // Remembers the offset of the hour, for later const conversions.
    std::optional<qint64> Learn(std::int32_t date, std::int32_t timeMs);
    // As Learn, for a wall time from WallMs: readers that find the wall times on several
    // threads learn the offsets on one.
    qint64 LearnWall(qint64 wallMs);
    std::optional<qint64> EpochMs(std::int32_t date, std::int32_t timeMs) const;
    qint64 EpochOfWall(qint64 wallMs) const;
    qint64 WallOfEpoch(qint64 epochMs) const;
    Fields FieldsOf(qint64 epochMs) const;

private:
    qint64 OffsetOfWall(qint64 wallMs) const;

    QTimeZone m_zone;
    std::unordered_map<qint64, qint32> m_offsetMsByHour;  // wall hour -> offset
    // The hour Learn saw last: readings come in order, so most need no look-up at all.
    qint64 m_lastHour = std::numeric_limits<qint64>::min();
    qint64 m_lastOffsetMs = 0;
};
