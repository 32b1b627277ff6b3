// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// Makes a write to a socket or pipe whose reader has gone fail with EPIPE instead of ending the
// process with SIGPIPE, for the whole process. Libraries that write to sockets without
// MSG_NOSIGNAL (net-snmp's AgentX transport among them) expect their program to do this.
void IgnoreBrokenPipes();

}  // namespace platform
