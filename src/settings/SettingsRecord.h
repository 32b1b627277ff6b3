#pragma once

#include <cstdint>

// The settings of one run, edited in place by the settings dialogs and never saved.
struct SettingsRecord {
    std::uint8_t connection = 0;  // 0 RS-232, 1 Ethernet, 2 USB
    std::int16_t comPort = 3;
    std::int32_t baudRate = 9600;
    char logFolder[260] = {};  // NUL-terminated
    std::int32_t logInterval = 1;
};
