// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QFile;

namespace platform {

// Opens a file for reading only when it is a regular file, judged on the opened file itself, so
// that a path swapped for a FIFO or a device between a check and the open cannot block the
// program: the open never waits, and the type is read from the open descriptor.
class RegularFile {
public:
    // Unbuffered suits readers of large chunks; line readers want the buffer.
    enum class Buffering { Unbuffered, Buffered };

    // Opens `path` read-only into `file`, which does not keep the name: the caller keeps the
    // path. On failure returns false with `file` closed and the reason in *reason ("not a
    // regular file (a FIFO)", the system's reason).
    static bool OpenForReading(QFile& file, const QString& path, QString* reason,
                               Buffering buffering = Buffering::Unbuffered);
};

}  // namespace platform
