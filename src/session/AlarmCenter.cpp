/*
 * Connects an alarm monitor to an events file and a command runner. Each transition the monitor
 * reports is written to the events file while one is open, and is then passed to the command. In
 * replay mode transitions are dropped entirely, and the monitor is reset whenever the mode is
 * switched. Sound is due only when live, with sound switched on and a critical alarm not yet
 * acknowledged.
 */
#include "session/AlarmCenter.h"

#include "platform/DebugOutput.h"

AlarmCenter::AlarmCenter(QObject* parent) : QObject(parent) {
    connect(&m_monitor, &AlarmMonitor::transition, this, &AlarmCenter::OnTransition);
    connect(&m_monitor, &AlarmMonitor::alarmsChanged, this, &AlarmCenter::alarmsChanged);
    // The command line starts from the monitor's initial settings, so a command can run before
    // SetSettings is ever called.
    m_command.SetCommandLine(m_monitor.Settings().Command());
}

void AlarmCenter::SetSettings(const AlarmSettings& settings, qint64 timeMs) {
    m_command.SetCommandLine(settings.Command());
    m_monitor.SetSettings(settings, timeMs);
}

void AlarmCenter::SetReplay(bool replay) {
    m_replay = replay;
    m_monitor.Reset();
}

bool AlarmCenter::StartRecording(const QString& base, QString* reason) {
    return m_events.Open(base, reason);
}

void AlarmCenter::StopRecording() {
    m_events.Close();
}

bool AlarmCenter::SoundDue() const {
    return !m_replay && Settings().SoundOn() && m_monitor.CriticalUnacknowledged();
}

void AlarmCenter::OnTransition(const AlarmTransition& transition) {
    if (m_replay) {
        return;
    }
    if (m_events.IsOpen() && !m_events.Write(transition)) {
        // Reported once; the recording's own files go on.
        qCWarning(lcDebugOutput) << "Alarm events file cannot be written; no more events go to it";
        // After closing, IsOpen is false, so later transitions skip the file and only the command
        // runs.
        m_events.Close();
    }
    m_command.Run(transition);
}
