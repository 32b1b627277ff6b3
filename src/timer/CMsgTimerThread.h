// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "timer/CTimerHelpWnd.h"
#include "timer/CTimerThread.h"

#include <atomic>
#include <cstdint>

// The timer users instantiate: the worker only posts "TimerHelpMsg"; the listener runs on the
// thread that constructed the timer, in order with that thread's other events.
//
// A tick still queued when the timer is disabled or given another id is dropped, and at most one
// current tick waits in the queue, so a window that was busy for a while gets one tick, not a
// burst.
class CMsgTimerThread : public CTimerThread {
public:
    CMsgTimerThread();
    ~CMsgTimerThread() override;

    void OnTick() override;

    // On the window's thread, for a tick message of `generation` being handled: true when the tick
    // is still current and is to reach the listener.
    bool AcceptTick(std::uint32_t generation);
    // True while a tick message waits in the window's queue.
    bool TickQueued() const { return m_nPostedGeneration.load() != 0; }

private:
    CTimerHelpWnd m_wnd;
    // The generation of the tick message waiting in the queue; 0 for none.
    std::atomic<std::uint32_t> m_nPostedGeneration{0};
};
