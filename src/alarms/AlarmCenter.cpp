// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmCenter.h"

#include "platform/DebugOutput.h"

// Transitions pass through OnTransition while alarmsChanged goes straight on; the command line
// starts from the monitor's own settings, so it holds even before SetSettings.
AlarmCenter::AlarmCenter(QObject* parent) : QObject(parent) {
    connect(&m_monitor, &AlarmMonitor::transition, this, &AlarmCenter::OnTransition);
    connect(&m_monitor, &AlarmMonitor::alarmsChanged, this, &AlarmCenter::alarmsChanged);
    m_command.SetCommandLine(m_monitor.Settings().Command());
}

void AlarmCenter::SetSettings(const AlarmSettings& settings, qint64 timeMs) {
    // The command line changes first, so a transition the monitor reports while taking the new
    // settings already runs the new command.
    m_command.SetCommandLine(settings.Command());
    m_monitor.SetSettings(settings, timeMs);
}

void AlarmCenter::SetReplay(bool replay) {
    m_replay = replay;
    // The monitor is reset before the live loss returns, so leaving replay judges from normal with
    // the loss last given to SetFeederLoss.
    m_monitor.Reset();
    if (!replay) {
        m_monitor.SetFeederLoss(m_liveLossDb);
    }
}

void AlarmCenter::SetFeederLoss(double lossDb, qint64 timeMs) {
    // The loss taken: one AntennaMatch refuses counts as none.
    const double taken = AntennaMatch(lossDb).LossDb();
    // Compared after refusal: with 2 dB in force, a refused value is taken as 0 and still counts
    // as a change.
    if (taken == m_liveLossDb) {
        return;
    }
    m_liveLossDb = taken;
    // In replay the loss is only kept, so the replayed loss stays in force and no line is written.
    if (m_replay) {
        return;
    }
    m_monitor.SetFeederLoss(taken);
    // A failed write closes the file, so this warning comes once and later changes and transitions
    // skip it.
    if (m_events.IsOpen() && !m_events.Write(FeederLossChange{timeMs, taken})) {
        qCWarning(lcDebugOutput) << "Alarm events file cannot be written; no more events go to it";
        m_events.Close();
    }
}

void AlarmCenter::SetReplayFeederLoss(double lossDb) {
    if (m_replay) {
        m_monitor.SetFeederLoss(lossDb);
    }
}

bool AlarmCenter::StartRecording(const QString& base, qint64 timeMs, QString* reason) {
    if (!m_events.Open(base, reason)) {
        return false;
    }
    // Any failed line closes the file and returns false; the partly written file stays, and
    // DiscardEvents can still remove it.
    if (!m_events.Write(FeederLossChange{timeMs, m_monitor.Feeder().LossDb()})) {
        if (reason != nullptr) {
            *reason = QStringLiteral("the feeder loss was not written");
        }
        m_events.Close();
        return false;
    }
    for (const AlarmQuantity quantity : kAlarmQuantities) {
        const AlarmStatus status = m_monitor.Status(quantity);
        // Only active alarms get a standing line, stamped with the recording's start time rather
        // than when the alarm began.
        if (status.state != AlarmState::ActiveUnacknowledged &&
            status.state != AlarmState::ActiveAcknowledged) {
            continue;
        }
        AlarmTransition standing;
        standing.timeMs = timeMs;
        standing.quantity = quantity;
        standing.level = status.level;
        standing.state = status.state;
        standing.value = status.value;
        standing.limit = status.limit;
        if (!m_events.Write(standing)) {
            if (reason != nullptr) {
                *reason = QStringLiteral("the alarms standing at the start were not written");
            }
            m_events.Close();
            return false;
        }
    }
    return true;
}

void AlarmCenter::StopRecording() {
    m_events.Close();
}

bool AlarmCenter::SoundDue() const {
    return !m_replay && Settings().SoundOn() && m_monitor.CriticalUnacknowledged();
}

void AlarmCenter::OnTransition(const AlarmTransition& transition) {
    // Replayed transitions still reach alarmsChanged through the monitor, but they write, run and
    // signal nothing.
    if (m_replay) {
        return;
    }
    if (m_events.IsOpen() && !m_events.Write(transition)) {
        // Reported once; the recording's own files go on.
        qCWarning(lcDebugOutput) << "Alarm events file cannot be written; no more events go to it";
        m_events.Close();
    }
    m_command.Run(transition);
    emit this->transition(transition);
}
