// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LogFolderCheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Write and search rights: both are needed to create a file in a folder.
bool MayWriteIn(const QFileInfo& folder) {
    return folder.isWritable() && folder.isExecutable();
}

}  // namespace

QString LogFolderCheck::Problem(const QString& folder) {
    if (folder.trimmed().isEmpty()) {
        return tr("No folder is given.");
    }
    const QFileInfo info(folder);
    if (info.exists()) {
        if (!info.isDir()) {
            return tr("%1 is a file, not a folder.").arg(folder);
        }
        return MayWriteIn(info) ? QString() : tr("You may not write in %1.").arg(folder);
    }
    // The nearest folder above that exists; the root always does.
    QString above = QDir::cleanPath(info.absoluteFilePath());
    QFileInfo existing(above);
    while (!existing.exists()) {
        const QString parent = existing.path();
        if (parent == above) {
            break;
        }
        above = parent;
        existing = QFileInfo(above);
    }
    if (!existing.isDir()) {
        return tr("%1 cannot be created: %2 is a file, not a folder.").arg(folder, above);
    }
    if (!MayWriteIn(existing)) {
        return tr("%1 cannot be created: you may not write in %2.").arg(folder, above);
    }
    return {};
}
