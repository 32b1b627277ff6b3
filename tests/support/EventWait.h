// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// Generous: the machine may be loaded; these bounds only end a wait, they never decide a result.
inline constexpr int kPatienceMs = 10000;

namespace event_wait {
// Waits until `done` holds, letting events in or not; false when the patience ran out.
inline bool Wait(const std::function<bool()>& done, int timeoutMs, bool handleEvents) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        if (handleEvents) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace event_wait

// Waits until `done` holds, letting events in.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs) {
    return event_wait::Wait(done, timeoutMs, true);
}

// Waits while the window's thread stays busy: no events are handled meanwhile, so posted ones
// stay queued.
inline bool WaitWithoutEvents(const std::function<bool()>& done, int timeoutMs = kPatienceMs) {
    return event_wait::Wait(done, timeoutMs, false);
}

// Lets events in for a while, to show that something does not happen.
inline void Idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Lets events in until a timer of `periodMs` has fired `times` times, to show that a timer of the
// same period under test does not fire: on a loaded machine both are late alike, where a fixed
// wait would be too short.
inline void IdlePeriods(int periodMs, int times) {
    QTimer reference;
    reference.setInterval(periodMs);
    int fired = 0;
    QObject::connect(&reference, &QTimer::timeout, [&fired] { ++fired; });
    reference.start();
    WaitUntil([&fired, times] { return fired >= times; }, kPatienceMs + periodMs * times);
}

// A tick counter a test moves by hand, to stand for the system's millisecond count; it counts how
// often it was read, so a test can tell that the worker has looked at it.
namespace manual_ticks {
inline std::atomic<std::uint32_t> g_ticks{0};
inline std::atomic<int> g_reads{0};
inline std::uint32_t Now() {
    ++g_reads;
    return g_ticks.load();
}
}  // namespace manual_ticks
