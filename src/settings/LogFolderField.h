// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct SettingsRecord;

// The settings record keeps the logging folder as NUL-terminated bytes in the file system's
// encoding; these convert it from and to text.
class LogFolderField {
public:
    static QString Get(const SettingsRecord& settings);
    // Returns false when the path had to be shortened to fit; a character is never split.
    static bool Set(SettingsRecord& settings, const QString& folder);
};
