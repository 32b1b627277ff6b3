// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>

// The date and time of a reading as the status bar and the position bar's tooltip show it.
class ReadingTime {
public:
    // "2008-03-05 14:07:09" for a YYYYMMDD date and a time of day in ms, "2008-03-05 14:07:09.250"
    // with `milliseconds`; empty when either is not a real date or time, as for status-only lines.
    static QString Text(std::int32_t date, std::int32_t timeMs, bool milliseconds = false);
    // The same local date and time as ms since 1970; nothing for a status-only line.
    static std::optional<qint64> EpochMs(std::int32_t date, std::int32_t timeMs);
    // The local wall clock as ms since 1970.
    static qint64 NowMs();
};
