// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/TimeAxis.h"

#include "analysis/NiceTicks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kWeek = 7 * kDay;

// Candidate tick spacings in ms, from 1 ms up to 8 weeks. Step returns the first entry not below
// the wanted spacing, so the list must stay ascending.
constexpr std::array<qint64, 32> kSteps{1,
                                        2,
                                        5,
                                        10,
                                        20,
                                        50,
                                        100,
                                        200,
                                        500,
                                        kSecond,
                                        2 * kSecond,
                                        5 * kSecond,
                                        10 * kSecond,
                                        15 * kSecond,
                                        30 * kSecond,
                                        kMinute,
                                        2 * kMinute,
                                        5 * kMinute,
                                        10 * kMinute,
                                        15 * kMinute,
                                        30 * kMinute,
                                        kHour,
                                        2 * kHour,
                                        3 * kHour,
                                        6 * kHour,
                                        12 * kHour,
                                        kDay,
                                        2 * kDay,
                                        kWeek,
                                        2 * kWeek,
                                        4 * kWeek,
                                        8 * kWeek};

// Rounds the quotient toward minus infinity, where C++ `/` truncates toward zero. FloorDiv(-7, 2):
// -7 / 2 is -3, the remainder -1 is nonzero and the signs differ, so the result is -4.
qint64 FloorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

QString Two(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

QString DateText(const RecordingClock::Fields& f) {
    return QString::number(f.year).rightJustified(4, u'0') + u'-' + Two(f.month) + u'-' +
           Two(f.day);
}

// Seconds appear only for steps under a minute and milliseconds only for steps under a second.
// Step 500 gives "14:07:09.250"; a 5-minute step gives "14:07".
QString TimeLabel(const RecordingClock::Fields& f, qint64 step) {
    QString text = Two(f.hour) + u':' + Two(f.minute);
    if (step < kMinute) {
        text += u':' + Two(f.second);
    }
    if (step < kSecond) {
        text += u'.' + QString::number(f.millisecond).rightJustified(3, u'0');
    }
    return text;
}

}  // namespace

qint64 TimeAxis::Step(qint64 span, int maxTicks) {
    // The least spacing that keeps the ticks at most maxTicks. Both operands are floored at 1, so
    // a zero span or a zero maxTicks still gives a positive step without dividing by zero. Span
    // 3,600,000 with maxTicks 10 wants 360,000, and the first listed step at or above that is 10
    // minutes.
    const qint64 wanted = std::max<qint64>(1, span / std::max(1, maxTicks));
    for (const qint64 step : kSteps) {
        if (step >= wanted) {
            return step;
        }
    }
    // Longer spans count round numbers of weeks: 10, 20, 25, 50, ...
    const double weeks = NiceTicks::Step(std::ceil(static_cast<double>(wanted) / kWeek), 1);
    // Caps the week count so that multiplying it by kWeek stays within qint64.
    constexpr double kLongest = static_cast<double>(std::numeric_limits<qint64>::max() / kWeek);
    return static_cast<qint64>(std::min(weeks, kLongest)) * kWeek;
}

std::vector<TimeTick> TimeAxis::Ticks(qint64 from, qint64 to, int maxTicks,
                                      const RecordingClock& clock) {
    std::vector<TimeTick> ticks;
    if (from > to || maxTicks <= 0) {
        return ticks;
    }
    const qint64 step = Step(to - from, maxTicks);
    // Round local times: counted in wall-clock time, days from midnight, weeks from Monday.
    const qint64 wallFrom = clock.WallOfEpoch(from);
    const qint64 wallTo = clock.WallOfEpoch(to);
    const qint64 origin = step >= kWeek ? 4 * kDay : 0;                // 1970-01-05 was a Monday
    // Negating the floor of (origin - wallFrom) / step takes the ceiling, giving the first
    // multiple of step after origin that is not before wallFrom. Step 900,000, origin 0, wallFrom
    // 1,000,000: FloorDiv(-1,000,000, 900,000) is -2, so wall starts at 1,800,000.
    qint64 wall = -FloorDiv(origin - wallFrom, step) * step + origin;  // rounded up
    QString lastDate;
    // A daylight-saving change may shift the end by an hour; a few steps more are looked at.
    for (int guard = 0; wall <= wallTo + kHour && guard < 4 * maxTicks + 8; wall += step, ++guard) {
        // A tick is kept only if its time lies in [from, to], maps back to the same wall time, and
        // is later than the previous tick, so ticks stay strictly increasing.
        const qint64 t = clock.EpochOfWall(wall);
        // A local time the clock skipped (spring forward) gets no tick.
        if (t < from || t > to || clock.WallOfEpoch(t) != wall ||
            (!ticks.empty() && t <= ticks.back().time)) {
            continue;
        }
        const RecordingClock::Fields f = RecordingClock::FieldsOfWall(clock.WallOfEpoch(t));
        TimeTick tick;
        tick.time = t;
        const QString date = DateText(f);
        // lastDate starts empty, so the first shorter-step tick always gets a date. After that, a
        // date is set only where it differs from the previous kept tick.
        if (step >= kDay) {
            tick.label = date;
        } else {
            tick.label = TimeLabel(f, step);
            if (date != lastDate) {
                tick.date = date;
            }
        }
        lastDate = date;
        ticks.push_back(tick);
    }
    return ticks;
}
