// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/ReplayAlarms.h"

#include "alarms/AlarmCenter.h"
#include "link/MeterCodes.h"
#include "replay/CReplayPlayer.h"
#include "session/ReadingClock.h"

#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace {

// What a status-only line of a recording says of the meter.
MeterStatus StatusOfLine(std::int32_t sensorType) {
    if (sensorType == meter::kNoMeter) {
        return MeterStatus::Lost;
    }
    return sensorType == meter::kNoSensor ? MeterStatus::NoSensor : MeterStatus::Present;
}

}  // namespace

ReplayAlarms::ReplayAlarms(const CReplayPlayer& player, AlarmCenter& alarms)
    : m_player(player), m_alarms(alarms) {}

void ReplayAlarms::Load(std::vector<FeederLossChange> noted) {
    AntennaMatch::SortByTime(noted);
    m_noted = std::move(noted);
    Restart();
}

void ReplayAlarms::Restart() {
    const QSignalBlocker quiet(m_alarms);
    m_alarms.Reset();
    // Until a configuration is in force every channel counts, as at the start of a live run.
    m_alarms.OnSensorType(meter::kNoMeter, m_timeMs);
    m_judged = -1;
    m_configIndex = -1;
}

void ReplayAlarms::JudgeUpTo(int position) {
    position = std::min(position, m_player.SampleCount() - 1);
    if (position == m_judged) {
        return;
    }
    if (position < m_judged) {
        Restart();
    }
    const QSignalBlocker quiet(m_alarms);
    for (int i = m_judged + 1; i <= position; ++i) {
        JudgeReading(i);
    }
    m_judged = std::max(position, -1);
}

void ReplayAlarms::JudgeReading(int index) {
    const MeasurementSample& sample = m_player.Samples()[static_cast<std::size_t>(index)];
    // Status-only lines carry the time they were written too; a line without a readable time
    // keeps the clock where it was.
    m_timeMs = reading_clock::EpochMs(sample.date, sample.timeMs).value_or(m_timeMs);

    int found = std::max(m_configIndex, 0);
    const MeterConfig* config = m_player.FindConfigAt(sample.date, sample.timeMs, &found);
    if (config != nullptr && found != m_configIndex) {
        m_configIndex = found;
        m_alarms.OnSensorType(config->features, m_timeMs);
    }

    if (sample.valid == 0) {
        m_alarms.OnMeterStatus(StatusOfLine(sample.status), m_timeMs);
        return;
    }
    // A reading says the meter and its sensor are back.
    m_alarms.OnMeterStatus(MeterStatus::Present, m_timeMs);
    m_alarms.SetReplayFeederLoss(
        m_noted.empty() ? 0.0 : m_noted[AntennaMatch::InForce(m_noted, m_timeMs)].lossDb);
    m_alarms.OnSample(sample, m_timeMs);
}
