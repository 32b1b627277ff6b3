// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/snmp/SnmpSettings.h"

#include <filesystem>
#include <system_error>

// The checks run in order: an empty or relative path is refused by its text alone, before the file
// system is asked.
QString SnmpSettings::CheckSocketPath(const QString& path) {
    if (path.isEmpty()) {
        return QStringLiteral("the path is empty");
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("\"%1\" is not an absolute path").arg(path);
    }
    // std::filesystem tells a socket from a FIFO without an operating-system header.
    std::error_code error;
    // The error-code overload does not throw. A path that does not exist comes back as not_found,
    // and a failure to examine it comes back as none with `error` set.
    const auto status = std::filesystem::status(path.toStdString(), error);
    switch (status.type()) {
        // Nothing at the path is accepted, as the master may create its socket later.
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::socket:
            return {};
        case std::filesystem::file_type::regular:
            return QStringLiteral("%1 is a regular file, not a socket").arg(path);
        case std::filesystem::file_type::fifo:
            return QStringLiteral("%1 is a FIFO, not a socket").arg(path);
        case std::filesystem::file_type::directory:
            return QStringLiteral("%1 is a folder, not a socket").arg(path);
        case std::filesystem::file_type::none:
            return QStringLiteral("%1 cannot be examined: %2")
                .arg(path, QString::fromStdString(error.message()));
        default:
            return QStringLiteral("%1 is not a socket").arg(path);
    }
}
