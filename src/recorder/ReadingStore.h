// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "alarms/AlarmTypes.h"
#include "link/AntennaMatch.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingRing.h"
#include "session/MeterStatus.h"

#include <QString>

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

// Running totals since the recorder started.
struct RecorderCounters {
    std::uint64_t samplesReceived = 0;
    std::uint64_t meterLosses = 0;
    std::uint64_t deviceLosses = 0;
    std::uint64_t samplesRecorded = 0;
    std::uint64_t recordingBytes = 0;
};

// Who is speaking, so that series of many sites can be told apart: the build and the site.
struct RecorderIdentity {
    QString version;
    QString revision;      // the commit built from; empty when not known
    QString site;          // empty: none named
    qint64 startedMs = 0;  // when the recorder started, ms since the epoch; 0: not known
};

// Everything the recorder's HTTP side shows: the readings of the last hour, the configuration in
// force, the meter's and the device's state, the counters, the alarms, the recording and the port.
// Filled from the session's signals; read by the exposition, the JSON and the stream.
class ReadingStore {
public:
    // Readings older than this no longer count as "readings arrive" (the meter is polled every
    // 500 ms, and the meter is declared lost only after four unanswered commands).
    static constexpr qint64 kStaleMs = 5000;

    explicit ReadingStore(std::size_t capacity = ReadingRing::kDefaultCapacity);

    // A status-only sample (valid 0) is no reading and is ignored.
    void AddReading(qint64 epochMs, const MeasurementSample& sample);
    void SetConfiguration(const MeterConfig& config);
    // Counts a meter loss on each change into Lost.
    void SetMeterStatus(MeterStatus status);
    // Counts a device loss on each change into lost.
    void SetDevicePresent(bool present);
    // A transition of one level of a quantity leaves its other levels normal: an alarm stands
    // at one level at a time.
    void SetAlarm(const AlarmTransition& alarm);
    // The limits in force: every alarm they hold is shown from the start, normal until it moves.
    void SetAlarmSettings(const AlarmSettings& settings);
    void SetIdentity(const RecorderIdentity& identity);
    void SetRecordingFile(const QString& file);  // empty: not recording
    void AddRecorded(std::uint64_t samples, std::uint64_t bytes);
    void SetPort(const QString& port);
    // The feeder the antenna's values are referred through.
    void SetFeederLoss(double lossDb);

    const ReadingRing& Readings() const { return m_readings; }
    const std::optional<MeterConfig>& Configuration() const { return m_config; }
    std::optional<MeterStatus> Status() const { return m_status; }
    bool DevicePresent() const { return m_devicePresent; }
    const RecorderCounters& Counters() const { return m_counters; }
    std::optional<StoredReading> LastReading() const { return m_last; }
    // Alarms in the order their quantity and level were first seen.
    const std::vector<AlarmTransition>& Alarms() const { return m_alarms; }
    const std::optional<AlarmSettings>& AlarmLimits() const { return m_alarmSettings; }
    // The state of one alarm: normal when it never moved.
    AlarmState AlarmStateOf(AlarmQuantity quantity, AlarmLevel level) const;
    const RecorderIdentity& Identity() const { return m_identity; }
    const QString& RecordingFile() const { return m_recordingFile; }
    const QString& Port() const { return m_port; }
    const AntennaMatch& Feeder() const { return m_feeder; }
    // Changes with every change above, so a text made from the store can be kept until then.
    std::uint64_t Version() const { return m_version; }

    // Readings arrive: the meter is present, the device too, and the last reading is fresh.
    bool MeterUp(qint64 nowEpochMs) const;
    // The sensor's channels as the feature word tells them (the configuration's, else the
    // reading's own code).
    bool HasForward(const MeasurementSample& sample) const;
    bool HasReflected(const MeasurementSample& sample) const;

private:
    std::int32_t Features(const MeasurementSample& sample) const;

    ReadingRing m_readings;
    std::optional<MeterConfig> m_config;
    std::optional<MeterStatus> m_status;
    bool m_devicePresent = true;
    RecorderCounters m_counters;
    std::optional<StoredReading> m_last;
    std::vector<AlarmTransition> m_alarms;
    std::optional<AlarmSettings> m_alarmSettings;
    RecorderIdentity m_identity;
    QString m_recordingFile;
    QString m_port;
    AntennaMatch m_feeder;
    std::uint64_t m_version = 0;
};
