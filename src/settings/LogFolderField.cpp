// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LogFolderField.h"

#include "settings/SettingsRecord.h"

#include <QFile>

#include <cstring>

QString LogFolderField::Get(const SettingsRecord& settings) {
    const char* bytes = settings.logFolder;
    return QFile::decodeName(
        QByteArray(bytes, static_cast<qsizetype>(strnlen(bytes, sizeof settings.logFolder))));
}

bool LogFolderField::Set(SettingsRecord& settings, const QString& folder) {
    constexpr qsizetype kRoom = sizeof settings.logFolder - 1;
    QString text = folder;
    QByteArray bytes = QFile::encodeName(text);
    const bool fits = bytes.size() <= kRoom;
    if (!fits && text.size() > kRoom) {
        // Every character takes at least one byte.
        text.truncate(kRoom);
        if (text.back().isHighSurrogate()) {
            text.chop(1);
        }
        bytes = QFile::encodeName(text);
    }
    while (bytes.size() > kRoom) {
        // Drop whole characters (a surrogate pair is one) until the bytes fit.
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
        bytes = QFile::encodeName(text);
    }
    std::memcpy(settings.logFolder, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    settings.logFolder[bytes.size()] = '\0';
    return fits;
}
