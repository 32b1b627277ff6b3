// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ProcessGroup.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#include <unistd.h>
#include <csignal>
#endif

namespace platform {

void ProcessGroup::LeadOwnGroup(QProcess& process) {
#ifdef Q_OS_UNIX
    // Runs in the child between fork and exec: setpgid is async-signal-safe.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#else
    Q_UNUSED(process);
#endif
}

void ProcessGroup::KillGroup(const QProcess& process) {
    const qint64 pid = process.processId();
    if (pid <= 0 || process.state() == QProcess::NotRunning) {
        return;
    }
#ifdef Q_OS_UNIX
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
}

}  // namespace platform
