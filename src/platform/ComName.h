// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace platform {

// The number n of a serial port named "COM<n>", the one rule for reading such a name.
class ComName {
public:
    enum class Source {
        // As the system or a ports-folder alias names a port: "COM" in any letter case, then
        // ASCII digits only, n from 1 to the largest int.
        Device,
        // As a user types it: as for Device, but blanks anywhere are ignored and n must fit the
        // settings record (1 to 32767).
        Typed,
    };

    // Nothing for any other text, the empty one included.
    static std::optional<int> NumberOf(const QString& text, Source source);
};

}  // namespace platform
