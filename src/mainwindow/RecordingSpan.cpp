// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/RecordingSpan.h"

#include "mainwindow/ReadingTime.h"
#include "recording/SampleList.h"

#include <limits>
#include <optional>

namespace {

// Milliseconds per second, used both as the short-gap threshold in Of and to split whole seconds
// from milliseconds in Length.
constexpr qint64 kSecondMs = 1000;

}  // namespace

RecordingSpan RecordingSpan::Of(const SampleList& samples) {
    RecordingSpan span;
    // The count is clamped to the largest int, because m_count is an int and PositionText compares
    // positions against it.
    constexpr std::size_t kMaxCount = std::numeric_limits<int>::max();
    span.m_count = static_cast<int>(samples.size() < kMaxCount ? samples.size() : kMaxCount);
    std::optional<qint64> firstMs;
    std::optional<qint64> previousMs;
    qint64 lastMs = 0;
    std::size_t gaps = 0;
    std::size_t shortGaps = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const MeasurementSample& sample = samples[i];
        const std::optional<qint64> ms = ReadingTime::EpochMs(sample.date, sample.timeMs);
        // Lines without a readable time still count in m_count but cannot start or end the span or
        // take part in a gap.
        if (!ms) {
            continue;
        }
        if (!firstMs) {
            firstMs = ms;
            span.m_firstDate = sample.date;
            span.m_firstTimeMs = sample.timeMs;
        }
        // Gaps are measured only between consecutive timed readings. A negative gap, from a clock
        // set back, counts as a gap but never as a short one.
        if (previousMs) {
            ++gaps;
            const qint64 gap = *ms - *previousMs;
            // For example, readings 250 ms apart are short; a gap of exactly 1000 ms is not.
            if (gap >= 0 && gap < kSecondMs) {
                ++shortGaps;
            }
        }
        previousMs = ms;
        lastMs = *ms;
        span.m_lastDate = sample.date;
        span.m_lastTimeMs = sample.timeMs;
    }
    span.m_timed = firstMs.has_value();
    // The length runs from the first to the last timed reading and may be negative after a clock
    // change; Length shows that as 0.
    span.m_lengthMs = firstMs ? lastMs - *firstMs : 0;
    // Most, not any: a reading now and then that comes a little early does not make a recording
    // of one per second show milliseconds.
    span.m_milliseconds = gaps > 0 && shortGaps * 2 > gaps;
    return span;
}

QString RecordingSpan::Text() const {
    const QString readings = tr("%1 readings").arg(m_count);
    if (!m_timed) {
        return readings;
    }
    const QString start = ReadingTime::Text(m_firstDate, m_firstTimeMs, m_milliseconds);
    QString end = ReadingTime::Text(m_lastDate, m_lastTimeMs, m_milliseconds);
    // On the same day the date is dropped by keeping what follows the first space: "2008-03-05
    // 10:30:00" becomes "10:30:00".
    if (m_lastDate == m_firstDate) {
        end = end.mid(end.indexOf(QLatin1Char(' ')) + 1);
    }
    return tr("%1 to %2 · %3 · %4").arg(start, end, Length(m_lengthMs, m_milliseconds), readings);
}

QString RecordingSpan::TimeOf(const MeasurementSample& sample) const {
    return ReadingTime::Text(sample.date, sample.timeMs, m_milliseconds);
}

QString RecordingSpan::PositionText(int position) const {
    // Positions run from 0 to m_count - 1; anything else, such as -1 for no reading, gives empty
    // text.
    if (position < 0 || position >= m_count) {
        return {};
    }
    return tr("reading %1 of %2").arg(position + 1).arg(m_count);
}

QString RecordingSpan::Length(qint64 ms, bool milliseconds) {
    // A recording whose clock went back has no length to show.
    ms = ms < 0 ? 0 : ms;
    const qint64 seconds = ms / kSecondMs;
    QString secondsText = QString::number(seconds % 60);
    // Seconds are padded to two digits only when minutes precede them: 67 s gives "1 min 07 s",
    // but 7 s stays "7 s".
    if (seconds >= 60) {
        secondsText = secondsText.rightJustified(2, QLatin1Char('0'));
    }
    if (milliseconds) {
        secondsText += QStringLiteral(".%1").arg(ms % kSecondMs, 3, 10, QLatin1Char('0'));
    }
    if (seconds < 60) {
        return tr("%1 s").arg(secondsText);
    }
    // Minutes are taken within the hour and padded only in the hour form: 7507 s gives "2 h 05 min
    // 07 s".
    const QString minutes = QString::number(seconds / 60 % 60);
    if (seconds < 3600) {
        return tr("%1 min %2 s").arg(minutes, secondsText);
    }
    return tr("%1 h %2 min %3 s")
        .arg(QString::number(seconds / 3600), minutes.rightJustified(2, QLatin1Char('0')),
             secondsText);
}
