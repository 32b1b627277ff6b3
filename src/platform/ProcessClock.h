// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// The unit of the CPU times Linux gives in /proc/<pid>/stat: clock ticks per second.
double CpuTicksPerSecond();

}  // namespace platform
