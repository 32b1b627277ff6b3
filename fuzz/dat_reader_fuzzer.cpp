// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the ".dat" reader, which must never trust the record count.
#include "recording/CConfigLog.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::vector<MeterConfig> configs;
    const bool ok = CConfigLog::ReadStream(buffer, configs);

    const std::size_t present = size >= CConfigLog::kHeaderSize
                                    ? (size - CConfigLog::kHeaderSize) / CConfigLog::kRecordSize
                                    : 0;
    if (configs.size() > present || configs.capacity() > present) {
        __builtin_trap();
    }
    if (ok && size >= CConfigLog::kHeaderSize) {
        // Every record read must encode back to the bytes it came from.
        for (std::size_t i = 0; i < configs.size(); ++i) {
            const auto record = CConfigLog::EncodeRecord(configs[i]);
            const std::uint8_t* original = data + CConfigLog::kHeaderSize + i * record.size();
            for (std::size_t b = 0; b < record.size(); ++b) {
                if (record[b] != original[b]) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
