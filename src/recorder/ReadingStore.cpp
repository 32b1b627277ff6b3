// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/ReadingStore.h"

#include "link/MeterCodes.h"

// Keeps the recorder's picture of the meter and bumps a shared version on most changes, so a
// reader can keep text made from the store until the version moves. Readings go into a ring of the
// given capacity, and the newest reading is also kept on its own for the freshness test. Meter and
// device losses are counted only on the change into the lost state. Alarms are kept as one entry
// per quantity and level. Channel queries read the configuration's feature word once a
// configuration has arrived, and the sample's status word before that.
ReadingStore::ReadingStore(std::size_t capacity) : m_readings(capacity) {}

void ReadingStore::AddReading(qint64 epochMs, const MeasurementSample& sample) {
    // Valid 0 marks a status-only sample: the ring, the last reading, the counters, the status and
    // the version all stay as they were.
    if (sample.valid == 0) {
        return;
    }
    ++m_version;
    m_readings.Add(epochMs, sample);
    // MeterUp judges freshness from this copy, not from the ring.
    m_last = StoredReading{epochMs, sample};
    ++m_counters.samplesReceived;
    // Readings mean the meter is there, whatever status line came before.
    m_status = MeterStatus::Present;
}

void ReadingStore::SetConfiguration(const MeterConfig& config) {
    ++m_version;
    m_config = config;
    // Only a feature word other than kNoSensor marks the meter present; a kNoSensor configuration
    // leaves the earlier status in place.
    if (config.features != meter::kNoSensor) {
        m_status = MeterStatus::Present;
    }
}

void ReadingStore::SetMeterStatus(MeterStatus status) {
    ++m_version;
    // Only the edge into Lost counts: Lost, Lost, Present, Lost counts two losses. An unset status
    // also differs from Lost, so the first Lost counts.
    if (status == MeterStatus::Lost && m_status != MeterStatus::Lost) {
        ++m_counters.meterLosses;
    }
    m_status = status;
}

void ReadingStore::SetDevicePresent(bool present) {
    ++m_version;
    // m_devicePresent starts true, so the first false counts, and false, false counts once.
    if (!present && m_devicePresent) {
        ++m_counters.deviceLosses;
    }
    m_devicePresent = present;
}

void ReadingStore::SetAlarm(const AlarmTransition& alarm) {
    ++m_version;
    bool known = false;
    // Every entry of the quantity is visited. The entry at the same level is replaced whole, and
    // the quantity's other levels are set normal. Example: warning raised, then critical raised:
    // the warning entry turns normal and a critical entry is appended.
    for (AlarmTransition& entry : m_alarms) {
        if (entry.quantity != alarm.quantity) {
            continue;
        }
        if (entry.level == alarm.level) {
            entry = alarm;
            known = true;
        } else {
            // Raised to critical, or down to warning: the level it left no longer stands.
            entry.state = AlarmState::Normal;
        }
    }
    // A new quantity and level pair is appended, so each pair has at most one entry, kept in
    // first-seen order.
    if (!known) {
        m_alarms.push_back(alarm);
    }
}

void ReadingStore::SetAlarmSettings(const AlarmSettings& settings) {
    ++m_version;
    m_alarmSettings = settings;
}

AlarmState ReadingStore::AlarmStateOf(AlarmQuantity quantity, AlarmLevel level) const {
    for (const AlarmTransition& entry : m_alarms) {
        if (entry.quantity == quantity && entry.level == level) {
            return entry.state;
        }
    }
    return AlarmState::Normal;
}

void ReadingStore::SetIdentity(const RecorderIdentity& identity) {
    ++m_version;
    m_identity = identity;
}

void ReadingStore::SetRecordingFile(const QString& file) {
    m_recordingFile = file;
}

void ReadingStore::AddRecorded(std::uint64_t samples, std::uint64_t bytes) {
    ++m_version;
    m_counters.samplesRecorded += samples;
    m_counters.recordingBytes += bytes;
}

void ReadingStore::SetPort(const QString& port) {
    ++m_version;
    m_port = port;
}

void ReadingStore::SetFeederLoss(double lossDb) {
    ++m_version;
    m_feeder = AntennaMatch(lossDb);
}

bool ReadingStore::MeterUp(qint64 nowEpochMs) const {
    // Fresh means within kStaleMs either side of now. With 5000 ms, a reading stamped 10000 counts
    // only for a now from 5000 to 15000.
    return m_devicePresent && m_status == MeterStatus::Present && m_last.has_value() &&
           nowEpochMs - m_last->epochMs <= kStaleMs && nowEpochMs >= m_last->epochMs - kStaleMs;
}

std::int32_t ReadingStore::Features(const MeasurementSample& sample) const {
    // The configuration wins once one is stored; until then the sample's own status word is read
    // instead.
    if (m_config.has_value()) {
        return m_config->features;
    }
    return sample.status;
}

bool ReadingStore::HasForward(const MeasurementSample& sample) const {
    const std::int32_t features = Features(sample);
    // A word equal to kNoMeter means no channel, whatever its bits; otherwise the forward bit
    // decides.
    return features != meter::kNoMeter && (features & meter::kForwardChannel) != 0;
}

bool ReadingStore::HasReflected(const MeasurementSample& sample) const {
    const std::int32_t features = Features(sample);
    return features != meter::kNoMeter && (features & meter::kReflectedChannel) != 0;
}
