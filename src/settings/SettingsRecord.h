// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

// The settings of one run, edited in place by the settings dialogs and never saved.
struct SettingsRecord {
    std::uint8_t connection = 0;  // 0 RS-232, 1 Ethernet, 2 USB
    std::int16_t comPort = 3;
    std::int32_t baudRate = 9600;
    // NUL-terminated, in the file system's encoding (settings/LogFolderField.h converts it). Room
    // for the longest path Linux accepts, so that no folder is ever cut short.
    char logFolder[4096] = {};
    std::int32_t logInterval = 1;
};
