// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/RecordingPath.h"

#include "platform/AppPaths.h"

namespace recording_path {

QString BaseName(const platform::LocalDateTime& time) {
    // Fields are zero-padded to two digits, so names sort in time order.
    return QString::asprintf("%4d-%.2d-%.2d %.2d-%.2d-%.2d", time.year, time.month, time.day,
                             time.hour, time.minute, time.second);
}

QString Numbered(const QString& base, int n) {
    // Any n of 1 or less gives the bare base.
    return n <= 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(n);
}

QString Join(const QString& folder, const QString& baseName) {
    // Either separator already at the end is kept, so the result never has a doubled separator.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        return folder + baseName;
    }
    return folder + QLatin1Char('/') + baseName;
}

QString EventsFile(const QString& base) {
    return base + QStringLiteral(".events.csv");
}

QString BaseOfChosen(const QString& path) {
    // Only '/' is searched. Example: "C:/a.b/rec" has its last dot before the file name, so the
    // whole path is returned, while "/x/rec.log" gives "/x/rec".
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot >= nameStart ? path.left(dot) : path;
}

QString DatOfChosen(const QString& path) {
    return BaseOfChosen(path) + QStringLiteral(".dat");
}

QString DefaultLogFolder() {
    return platform::AppPaths::DefaultLogFolder();
}

bool EnsureFolder(const QString& path, QString* reason) {
    return platform::AppPaths::EnsureFolder(path, reason);
}

}  // namespace recording_path
