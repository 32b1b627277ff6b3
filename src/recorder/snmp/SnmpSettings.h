// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

// How the recorder joins the host's SNMP agent, as its command line chose.
struct SnmpSettings {
    // Where Debian's snmpd listens for subagents with "master agentx".
    static constexpr const char* kDefaultSocket = "/var/agentx/master";

    QString socketPath = QString::fromLatin1(kDefaultSocket);
    // The meter's row: its COM number, and the port as the row names it.
    quint32 com = 0;
    QString portName;

    // Empty when `path` can serve as the master's socket: a socket, or nothing yet (the agent may
    // start later); otherwise why not (a regular file, a FIFO, a folder, something else).
    static QString CheckSocketPath(const QString& path);
};
