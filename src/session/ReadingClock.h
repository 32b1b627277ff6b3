// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>

// The time of readings as ms since 1970, for every consumer that judges them by time: a reading
// is stamped from the local clock when it arrives (or was written, in replay), and "now" is that
// same clock, which tests replace (platform::LocalClock).
namespace reading_clock {

// The local date (YYYYMMDD) and time of day (ms) of a reading; nothing for a status-only line or
// any other value that is no real date and time.
std::optional<qint64> EpochMs(std::int32_t date, std::int32_t timeMs);
// The local clock.
qint64 NowMs();

}  // namespace reading_clock
