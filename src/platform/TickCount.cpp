// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TickCount.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {

// Atomic so a source can be swapped while other threads read the counter.
std::atomic<TickCount::Source> g_source{nullptr};

std::uint32_t SystemTicks() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Keeping the low 32 bits makes the count wrap to 0 after 2^32 milliseconds.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

}  // namespace

std::uint32_t TickCount::Now() {
    const Source source = g_source.load();
    return source != nullptr ? source() : SystemTicks();
}

void TickCount::SetSource(Source source) {
    g_source.store(source);
}

}  // namespace platform
