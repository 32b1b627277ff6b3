/*
 * Derives recording file names: a base name from a local timestamp, joined to a folder with one
 * separator, or taken from a chosen path by dropping its four-character extension. When
 * platform/AppPaths.h is available, the default folder and folder creation come from it; otherwise
 * they use a logs folder beside the executable and QDir.
 */
#include "ui/mainwindow/RecordingPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#if __has_include("platform/AppPaths.h")
#include "platform/AppPaths.h"
#define VOVAZE_HAS_APP_PATHS 1
#endif

namespace recording_path {

// Fixed-width fields, with dashes in the time as well, e.g. 2026-03-05 14-07-09.
QString BaseName(const platform::LocalDateTime& time) {
    return QString::asprintf("%4d-%.2d-%.2d %.2d-%.2d-%.2d", time.year, time.month, time.day,
                             time.hour, time.minute, time.second);
}

QString Join(const QString& folder, const QString& baseName) {
    // A folder already ending in either slash gets no second one.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        return folder + baseName;
    }
    return folder + QLatin1Char('/') + baseName;
}

QString BaseOfChosen(const QString& path) {
    return path.left(path.size() - 4);
}

#ifdef VOVAZE_HAS_APP_PATHS

QString DefaultLogFolder() {
    return platform::DefaultLogFolder();
}

bool EnsureFolder(const QString& path, QString* reason) {
    return platform::EnsureFolder(path, reason);
}

#else

QString DefaultLogFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/logs");
}

bool EnsureFolder(const QString& path, QString* reason) {
    const QFileInfo info(path);
    if (info.isDir()) {
        return true;
    }
    if (info.exists()) {
        *reason = QCoreApplication::translate("CMainDlg", "A file of that name is in the way.");
        return false;
    }
    if (!QDir().mkpath(path)) {
        *reason = QCoreApplication::translate("CMainDlg", "The folder cannot be created.");
        return false;
    }
    return true;
}

#endif

}  // namespace recording_path
