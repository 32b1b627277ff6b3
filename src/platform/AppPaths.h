// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace platform {

// Where the program lives and where it keeps its recordings by default.
class AppPaths {
public:
    // The folder of the running executable, without a trailing separator.
    static QString ExecutableFolder();

    // "logs" beside the executable when it exists as a writable folder, or when it is missing
    // and the executable's folder is writable (recording creates it); otherwise UserLogFolder(),
    // so that an installed program can record too. Creates nothing.
    static QString DefaultLogFolder();
    static QString DefaultLogFolderBeside(const QString& executableFolder);

    // $XDG_DATA_HOME/vovaze/logs, by default ~/.local/share/vovaze/logs.
    static QString UserLogFolder();

    // $XDG_CONFIG_HOME/vovaze, by default ~/.config/vovaze.
    static QString UserConfigFolder();
    // The alarm settings kept between runs: alarms.ini in UserConfigFolder().
    static QString AlarmSettingsFile();

    // Creates `path` with its parents. On failure returns false and, when `reason` is given,
    // puts the system's reason there ("Permission denied", "Not a directory", ...).
    static bool EnsureFolder(const QString& path, QString* reason);
};

}  // namespace platform
