// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace platform {

QString AppPaths::ExecutableFolder() {
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::DefaultLogFolder() {
    return DefaultLogFolderBeside(ExecutableFolder());
}

// Taking the folder as a parameter lets the choice be tried for any folder. An empty folder goes
// straight to UserLogFolder(). Example: for "/opt/v/bin" with no "logs" inside and "bin" writable,
// the result is "/opt/v/bin/logs".
QString AppPaths::DefaultLogFolderBeside(const QString& executableFolder) {
    if (!executableFolder.isEmpty()) {
        const QString beside = QDir(executableFolder).filePath(QStringLiteral("logs"));
        const QFileInfo logs(beside);
        // When "logs" already exists but is a plain file or not writable, the executable's folder
        // is not consulted; the user folder is used instead.
        if (logs.exists()) {
            if (logs.isDir() && logs.isWritable()) {
                return beside;
            }
        } else {
            // When "logs" is missing, the parent's writability decides, because recording will
            // create "logs" there.
            const QFileInfo folder(executableFolder);
            if (folder.isDir() && folder.isWritable()) {
                return beside;
            }
        }
    }
    return UserLogFolder();
}

QString AppPaths::UserLogFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        // An unset or empty variable also falls back, so the result is always an absolute path
        // below the home folder or the given base.
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/vovaze/logs");
}

QString AppPaths::UserConfigFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/vovaze");
}

QString AppPaths::AlarmSettingsFile() {
    return UserConfigFolder() + QStringLiteral("/alarms.ini");
}

bool AppPaths::EnsureFolder(const QString& path, QString* reason) {
    std::error_code error;
    if (path.isEmpty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    } else {
        // encodeName gives the bytes the file system expects for the name, so names outside ASCII
        // reach create_directories intact.
        const std::filesystem::path folder(QFile::encodeName(path).toStdString());
        std::filesystem::create_directories(folder, error);
        // create_directories can succeed without a folder being there at the end. is_directory
        // confirms one is. An error from is_directory itself is kept as the reason.
        if (!error && !std::filesystem::is_directory(folder, error) && !error) {
            // Something other than a folder already has the name.
            error = std::make_error_code(std::errc::not_a_directory);
        }
    }
    // On success `reason` is left untouched.
    if (!error) {
        return true;
    }
    if (reason != nullptr) {
        *reason = QString::fromLocal8Bit(error.message());
    }
    return false;
}

}  // namespace platform
