// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A file system of 16 KiB on a folder for one test, to be filled up as a full disk. It is
// unmounted lazily when it goes, so that a file still open in it does not keep it mounted.
class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk() {
        if (!m_folder.isEmpty()) {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts it on `folder`, which exists; false where this process may not mount.
    bool Mount(const QString& folder) {
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder}) != 0) {
            return false;
        }
        m_folder = folder;
        return true;
    }

private:
    QString m_folder;
};
