// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/AlarmCommand.h"

#include "alarms/AlarmEventsFile.h"

#include "platform/DebugOutput.h"
#include "platform/ProcessGroup.h"

#include <QStringList>

namespace {

// Seven significant digits, and empty for NaN or infinity: 1234567.8 gives 1234568.
QString Number(double value) {
    return std::isfinite(value) ? QString::number(value, 'g', 7) : QString();
}

// What the shell says with its exit code, for the codes it gives itself.
QString ShellMeaning(int exitCode) {
    if (exitCode == 126 || exitCode == 127) {
        return QStringLiteral(" (the shell could not run the program)");
    }
    constexpr int kSignalBase = 128;
    constexpr int kLastSignal = 64;
    // Codes above 128 are a signal's number plus 128, so 137 reads as signal 9; 128 itself and
    // codes above 192 get no note.
    if (exitCode > kSignalBase && exitCode <= kSignalBase + kLastSignal) {
        return QStringLiteral(" (ended by signal %1)").arg(exitCode - kSignalBase);
    }
    return {};
}

}  // namespace

AlarmCommand::AlarmCommand(QObject* parent) : QObject(parent) {
    // One shot: StartNext restarts it for each run and EndRun stops it.
    m_limitTimer.setSingleShot(true);
    connect(&m_limitTimer, &QTimer::timeout, this, &AlarmCommand::OnTimeLimit);
}

AlarmCommand::~AlarmCommand() {
    if (m_process != nullptr) {
        // Disconnected first, so the finished or error signals of the kill never reach EndRun and
        // start a waiting transition while this object goes; waiting transitions are dropped.
        m_process->disconnect(this);
        platform::ProcessGroup::KillGroup(*m_process);
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void AlarmCommand::SetCommandLine(const QString& commandLine) {
    // Trimmed, so a command of blanks only counts as empty and Run does nothing.
    m_commandLine = commandLine.trimmed();
}

bool AlarmCommand::IsRunning() const {
    // True from StartNext until EndRun, which covers a process that failed to start until its
    // error arrives.
    return m_process != nullptr;
}

// Only the six variables; StartNext lays them over the system environment, so they override any
// inherited ones of the same names.
QProcessEnvironment AlarmCommand::Environment(const AlarmTransition& t) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("VOVAZE_ALARM_QUANTITY"), AlarmQuantityKey(t.quantity));
    env.insert(QStringLiteral("VOVAZE_ALARM_LEVEL"), AlarmLevelKey(t.level));
    env.insert(QStringLiteral("VOVAZE_ALARM_STATE"), AlarmStateKey(t.state));
    env.insert(QStringLiteral("VOVAZE_ALARM_VALUE"), Number(t.value));
    env.insert(QStringLiteral("VOVAZE_ALARM_LIMIT"), Number(t.limit));
    // The time as the events file writes it: its first field.
    env.insert(QStringLiteral("VOVAZE_ALARM_TIME"),
               AlarmEventsFile::Line(t).section(QLatin1Char(','), 0, 0));
    return env;
}

void AlarmCommand::Run(const AlarmTransition& transition) {
    if (m_commandLine.isEmpty()) {
        return;
    }
    // The running command is not counted: with 64 waiting, a new transition drops the oldest
    // waiting one and the queue stays at 64.
    if (m_waiting.size() >= kMaxWaiting) {
        qCWarning(lcDebugOutput) << "Alarm command: too many changes waiting; one dropped";
        m_waiting.pop_front();
    }
    m_waiting.push_back(transition);
    // While a run goes on, EndRun starts the next one.
    if (!IsRunning()) {
        StartNext();
    }
}

void AlarmCommand::StartNext() {
    // The body runs at most once per call, since it sets m_process; later transitions start from
    // EndRun.
    while (!m_waiting.empty() && m_process == nullptr) {
        const AlarmTransition transition = m_waiting.front();
        m_waiting.pop_front();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(Environment(transition));
        m_process = new QProcess(this);
        m_process->setProcessEnvironment(env);
        // No input from the program's own stdin; the command's output goes straight to the
        // program's stdout and stderr.
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(m_process, &QProcess::finished, this, &AlarmCommand::OnFinished);
        connect(m_process, &QProcess::errorOccurred, this, &AlarmCommand::OnError);
        // Its own process group, so that the time limit also ends what the shell started.
        platform::ProcessGroup::LeadOwnGroup(*m_process);
        // Cleared for each run so that an earlier time-out is not reported for this one.
        m_timedOut = false;
        m_limitTimer.start(m_timeLimit);
        // The values reach the command only through its environment, never spliced into the text
        // the shell reads, so no reading can become shell syntax.
        m_process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), m_commandLine});
    }
}

void AlarmCommand::OnFinished(int exitCode, QProcess::ExitStatus status) {
    // The time-out is checked first, since a killed process would otherwise be reported as
    // crashed.
    if (m_timedOut) {
        qCWarning(lcDebugOutput).noquote()
            << QStringLiteral("Alarm command \"%1\" ran longer than %2 ms and was ended")
                   .arg(m_commandLine)
                   .arg(m_timeLimit.count());
    } else if (status != QProcess::NormalExit) {
        qCWarning(lcDebugOutput).noquote()
            << QStringLiteral("Alarm command \"%1\" crashed").arg(m_commandLine);
    } else if (exitCode != 0) {
        qCWarning(lcDebugOutput).noquote()
            << QStringLiteral("Alarm command \"%1\" failed with exit code %2%3")
                   .arg(m_commandLine)
                   .arg(exitCode)
                   .arg(ShellMeaning(exitCode));
    }
    EndRun();
}

// Only FailedToStart ends the run here, as no finished() follows it; without this the queue would
// stall.
void AlarmCommand::OnError(QProcess::ProcessError error) {
    // Other errors are followed by finished().
    if (error == QProcess::FailedToStart) {
        qCWarning(lcDebugOutput).noquote()
            << QStringLiteral("Alarm command \"%1\" could not be started: %2")
                   .arg(m_commandLine, m_process->errorString());
        EndRun();
    }
}

void AlarmCommand::OnTimeLimit() {
    if (m_process != nullptr) {
        // Set before the kill so that OnFinished reports the time limit, not a crash.
        m_timedOut = true;
        platform::ProcessGroup::KillGroup(*m_process);
        m_process->kill();
    }
}

void AlarmCommand::EndRun() {
    m_limitTimer.stop();
    if (m_process != nullptr) {
        // deleteLater rather than delete, because EndRun runs inside the process's own signal;
        // runEnded goes out before the next transition starts.
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    emit runEnded();
    StartNext();
}
