// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "alarms/AlarmTypes.h"
#include "session/MeterStatus.h"

#include "link/AntennaMatch.h"
#include "link/MeasurementSample.h"

#include <QObject>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

// Watches readings and the meter's status against the alarm limits. Times are passed in (ms since
// the epoch) so that live readings, replayed ones and tests all drive it alike.
//
// A limit rises once its condition has held for its delay; it clears, without delay, once the
// value is back inside by its hysteresis. A reading that is not a finite number changes nothing.
// Delays complete on the next reading or on OnTime, which the owner calls now and then (readings
// stop while the meter is lost, and a status alarm may have a delay too).
class AlarmMonitor : public QObject {
    Q_OBJECT

public:
    explicit AlarmMonitor(QObject* parent = nullptr);

    // New limits take effect from `timeMs`: delays of readings start again, a limit turned off
    // clears.
    void SetSettings(const AlarmSettings& settings, qint64 timeMs);
    const AlarmSettings& Settings() const { return m_settings; }

    // The VSWR limit judges the antenna's VSWR through this feeder when the settings say so.
    void SetFeederLoss(double lossDb) { m_feeder = AntennaMatch(lossDb); }
    const AntennaMatch& Feeder() const { return m_feeder; }

    void OnSample(const MeasurementSample& sample, qint64 timeMs);
    void OnMeterStatus(MeterStatus status, qint64 timeMs);
    // The sensor type code of the configuration in force; without a reflected channel VSWR and
    // reflected power raise nothing, and such alarms standing clear.
    void OnSensorType(std::int32_t code, qint64 timeMs);
    // Lets delays complete when no reading arrives.
    void OnTime(qint64 timeMs);
    void AcknowledgeAll(qint64 timeMs);
    // Every alarm back to normal without transitions, as at start (replay after a seek).
    void Reset();

    AlarmStatus Status(AlarmQuantity quantity) const;
    // The alarm to show: active before cleared, critical before warning, unacknowledged first.
    std::optional<AlarmStatus> Highest() const;
    // An active critical alarm nobody has acknowledged: the sound is due.
    bool CriticalUnacknowledged() const;

signals:
    void transition(const AlarmTransition& transition);
    // Something the bar shows changed (a transition, a new value of an active alarm, a reset).
    void alarmsChanged();

private:
    struct Track {
        AlarmStatus status;
        // Since when the condition for Warning and Critical holds; -1 when it does not.
        std::array<qint64, 3> heldSince{-1, -1, -1};
        AlarmLevel desired = AlarmLevel::None;
        bool lastWasNumber = false;
        double lastValue = std::nan("");
        bool statusHolds = false;  // meter lost, no sensor
    };

    Track& TrackOf(AlarmQuantity quantity);
    const Track& TrackOf(AlarmQuantity quantity) const;
    AlarmLevel Desired(AlarmQuantity quantity, const Track& track, double value, bool beyond) const;
    void Observe(AlarmQuantity quantity, double value, bool beyond, qint64 timeMs);
    void ObserveStatus(AlarmQuantity quantity, bool holds, qint64 timeMs);
    void Settle(AlarmQuantity quantity, double value, qint64 timeMs);
    double LevelValue(AlarmQuantity quantity, AlarmLevel level) const;
    // A transition carries the reading of the moment, `value`.
    void Emit(const AlarmStatus& status, double value, qint64 timeMs);
    bool HasReflectedChannel() const;

    AlarmSettings m_settings;
    std::array<Track, kAlarmQuantityCount> m_tracks;
    std::int32_t m_sensorCode = -1;
    AntennaMatch m_feeder;
};
