// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>

// The site's own command, run for every alarm transition as `/bin/sh -c '<command line>'`, so
// quotes, variables and redirections mean what they mean in a shell. The transition is in its
// environment (VOVAZE_ALARM_QUANTITY, _LEVEL, _STATE, _VALUE, _LIMIT, _TIME), never in the command
// line. One instance at a time: transitions that come while it runs wait their turn in order (up
// to kMaxWaiting, then the oldest waiting one is dropped). A run longer than the time limit is
// ended with everything it started. Failures go to the debug category only.
class AlarmCommand : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{30000};
    static constexpr std::size_t kMaxWaiting = 64;

    explicit AlarmCommand(QObject* parent = nullptr);
    ~AlarmCommand() override;

    // Empty runs nothing.
    void SetCommandLine(const QString& commandLine);
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    void Run(const AlarmTransition& transition);
    bool IsRunning() const;
    std::size_t Waiting() const { return m_waiting.size(); }

    // The environment entries of one transition, name and value.
    static QProcessEnvironment Environment(const AlarmTransition& transition);

signals:
    // One run ended, however it ended.
    void runEnded();

private:
    void StartNext();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void OnTimeLimit();
    void EndRun();

    QString m_commandLine;
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    QProcess* m_process = nullptr;
    QTimer m_limitTimer;
    std::deque<AlarmTransition> m_waiting;
    bool m_timedOut = false;
};
