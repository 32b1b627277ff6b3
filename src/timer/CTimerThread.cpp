// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timer/CTimerThread.h"

#include "platform/TickCount.h"

#include <algorithm>
#include <chrono>

CTimerThread::CTimerThread() {
    SetInterval(0);
    m_pListener = nullptr;
    m_bEnabled = 0;
}

CTimerThread::~CTimerThread() {
    Stop();
}

void CTimerThread::Stop() {
    if (IsRunning() || m_hThread.joinable()) {
        CWorkerThread::Stop();
    }
}

void CTimerThread::NextGeneration() {
    std::uint32_t next = m_nGeneration.load() + 1u;
    if (next == 0) {
        next = 1;
    }
    m_nGeneration = next;
}

// The id and the listener are read when a tick falls due, so they need not wake the worker; every
// wake-up it does not need would only compete with the window's thread for the lock.
void CTimerThread::SetId(int id) {
    const std::lock_guard guard(m_lock);
    if (m_nId != id) {
        m_nId = id;
        NextGeneration();
    }
}

void CTimerThread::SetListener(CTimerListener* listener) {
    const std::lock_guard guard(m_lock);
    m_pListener = listener;
}

void CTimerThread::SetInterval(unsigned ms) {
    bool running = false;
    {
        const std::lock_guard guard(m_lock);
        m_nInterval = ms;
        running = m_bEnabled != 0;
    }
    if (running) {
        // The running period now ends at another time.
        m_hWakeEvent.notify_one();
    }
}

void CTimerThread::Enable(bool on) {
    bool wake = true;
    {
        const std::lock_guard guard(m_lock);
        if (on) {
            if (m_bEnabled != 0) {
                return;
            }
            m_bEnabled = 1;
            m_dwPeriodStart = platform::TickCount::Now();
            // A worker already due to wake before the new period ends will see it then. Waking it
            // now would make it preempt this thread on a busy machine, for nothing.
            const std::uint32_t due = m_dwPeriodStart + std::max(m_nInterval.load(), kResolutionMs);
            wake = m_bWorkerIdle || static_cast<std::int32_t>(m_dwWorkerWakeAt - due) > 0;
        } else {
            // A sleeping worker finds the timer disabled when it wakes and then sleeps until it is
            // enabled; waking it now would only slow the phase switch that usually follows.
            m_bEnabled = 0;
            NextGeneration();
            return;
        }
    }
    if (wake) {
        m_hWakeEvent.notify_one();
    }
    Resume();
}

void CTimerThread::Wake() {
    {
        // Under the lock, so that the worker cannot miss the stop between its check and its sleep.
        const std::lock_guard guard(m_lock);
        m_bEnabled = 0;
        m_pListener = nullptr;
        NextGeneration();
    }
    m_hWakeEvent.notify_all();
}

void CTimerThread::OnTick() {
    if (CTimerListener* listener = m_pListener.load()) {
        listener->OnTimer(m_nId);
    }
}

void CTimerThread::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        if (m_bStop != 0) {
            return;
        }
        if (m_bEnabled == 0) {
            m_bWorkerIdle = true;
            m_hWakeEvent.wait(lock);
            continue;
        }
        m_bWorkerIdle = false;
        // Read afresh at every wake-up, so a replaced tick source is followed too.
        const std::uint32_t now = platform::TickCount::Now();
        const std::uint32_t period = std::max(m_nInterval.load(), kResolutionMs);
        // Unsigned difference: right across the wrap of the 32-bit counter.
        const std::uint32_t elapsed = now - m_dwPeriodStart;
        if (elapsed < period) {
            m_dwWorkerWakeAt = now + (period - elapsed);
            m_hWakeEvent.wait_for(lock, std::chrono::milliseconds(period - elapsed));
            continue;
        }
        // The next period starts where this one ended, so periods do not drift; a worker a whole
        // period late starts afresh instead of catching up with a burst.
        m_dwPeriodStart = elapsed - period < period ? m_dwPeriodStart + period : now;
        if (m_pListener.load() == nullptr) {
            continue;
        }
        m_nTickGeneration = m_nGeneration.load();
        lock.unlock();
        OnTick();
        lock.lock();
    }
}
