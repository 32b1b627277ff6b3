// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace platform {

// The signal a process gets when it writes beyond its file-size limit (ulimit -f) ends it by
// default. Ignored, the write fails instead ("File too large") and is reported like a full disk.
class FileSizeSignal {
public:
    // Ignores the signal for the whole process; false where it cannot be done or does not exist.
    static bool Ignore();
    // Whether the process ignores it now.
    static bool IsIgnored();
};

}  // namespace platform
