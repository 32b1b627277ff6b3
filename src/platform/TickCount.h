// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace platform {

// A 32-bit millisecond counter that wraps after about 49.7 days. Tests replace its source to drive
// the wrap without waiting for it.
class TickCount {
public:
    using Source = std::uint32_t (*)();

    static std::uint32_t Now();
    // nullptr restores the system counter.
    static void SetSource(Source source);
};

}  // namespace platform
