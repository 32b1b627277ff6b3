// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/LoggingGate.h"

#include "link/SampleTime.h"

void LoggingGate::Reset(std::int32_t intervalSeconds) {
    m_intervalMs = static_cast<std::int64_t>(intervalSeconds) * 1000;
    m_lastWritten.reset();
}

bool LoggingGate::Admit(const MeasurementSample& sample) {
    if (sample.valid == 0) {
        return true;
    }
    const std::int64_t stamp = StampMs(sample.date, sample.timeMs);
    // A clock set back starts the count again rather than silencing the recording.
    if (m_lastWritten && stamp >= *m_lastWritten &&
        stamp - *m_lastWritten < m_intervalMs - kToleranceMs) {
        return false;
    }
    m_lastWritten = stamp;
    return true;
}

std::int64_t LoggingGate::StampMs(std::int32_t date, std::int32_t timeMs) {
    return sample_time::StampMs(date, timeMs);
}
