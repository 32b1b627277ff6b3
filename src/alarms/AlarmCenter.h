// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmCommand.h"
#include "alarms/AlarmEventsFile.h"
#include "alarms/AlarmMonitor.h"
#include "alarms/AlarmSettings.h"

#include <QObject>

#include <chrono>

// The alarms as the window (or a program without one) uses them: the monitor, and what follows a
// transition. Live, every transition is written to the recording's events file while recording
// and starts the site's command. In replay the monitor judges the replayed readings just the
// same, so the bar and the chart show where the recording crossed a limit, but nothing is
// written, run or sounded.
class AlarmCenter : public QObject {
    Q_OBJECT

public:
    explicit AlarmCenter(QObject* parent = nullptr);

    void SetSettings(const AlarmSettings& settings, qint64 timeMs);
    const AlarmSettings& Settings() const { return m_monitor.Settings(); }
    const AlarmMonitor& Monitor() const { return m_monitor; }
    void SetCommandTimeLimit(std::chrono::milliseconds limit) { m_command.SetTimeLimit(limit); }
    bool CommandRunning() const { return m_command.IsRunning(); }

    // The live feeder loss from `timeMs` (checked by the caller; one refused counts as none): the
    // antenna's VSWR follows it, and a change is a line of the events file open. In replay it is
    // kept for when the replay ends.
    void SetFeederLoss(double lossDb, qint64 timeMs);
    // In replay only: the loss noted with the recording for the readings judged from now on.
    void SetReplayFeederLoss(double lossDb);
    // The loss the readings are judged with now.
    double FeederLossDb() const { return m_monitor.Feeder().LossDb(); }

    // Replay on or off; either way the alarms start again from normal. Off, the live feeder loss
    // is in force again.
    void SetReplay(bool replay);
    bool IsReplay() const { return m_replay; }

    // The events file beside a recording of base name `base`, starting at `timeMs`: it begins
    // with a line for every alarm active then, in its state then, so that each file tells its
    // alarms on its own. False with the reason when it cannot be created; the recording itself
    // is not affected.
    // The feeder loss in force is its second line.
    bool StartRecording(const QString& base, qint64 timeMs, QString* reason = nullptr);
    void StopRecording();
    // The events file of `base` goes: its recording left no files behind.
    void DiscardEvents(const QString& base) { m_events.Discard(base); }

    void OnSample(const MeasurementSample& sample, qint64 timeMs) {
        m_monitor.OnSample(sample, timeMs);
    }
    void OnMeterStatus(MeterStatus status, qint64 timeMs) {
        m_monitor.OnMeterStatus(status, timeMs);
    }
    void OnSensorType(std::int32_t code, qint64 timeMs) { m_monitor.OnSensorType(code, timeMs); }
    void OnTime(qint64 timeMs) { m_monitor.OnTime(timeMs); }
    void AcknowledgeAll(qint64 timeMs) { m_monitor.AcknowledgeAll(timeMs); }
    // After a seek in replay.
    void Reset() { m_monitor.Reset(); }

    // The beep is due: live, sound wanted, a critical alarm unacknowledged.
    bool SoundDue() const;

signals:
    // The alarm to show, the sound or the chart's levels may have changed.
    void alarmsChanged();
    // A live transition, after it went to the events file and the command.
    void transition(const AlarmTransition& transition);

private:
    void OnTransition(const AlarmTransition& transition);

    AlarmMonitor m_monitor;
    AlarmCommand m_command;
    AlarmEventsFile m_events;
    double m_liveLossDb = 0.0;
    bool m_replay = false;
};
