// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QProcess;

namespace platform {

// A child in a process group of its own, so that ending it also ends whatever it started: a
// shell's commands outlive the shell when only the shell is killed.
class ProcessGroup {
public:
    // Before QProcess::start: the child leads a new process group.
    static void LeadOwnGroup(QProcess& process);
    // Kills every process of the group the running child leads; nothing when it does not run.
    static void KillGroup(const QProcess& process);
};

}  // namespace platform
