// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "timer/CTimerListener.h"
#include "timer/CWorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A periodic timer counted on its worker thread. The worker sleeps until the next tick is due or a
// setting changes, and holds m_lock only while it reads the settings, never while it sleeps: a
// setter on the window's thread waits for a few instructions at most. OnTick() runs on the worker.
class CTimerThread : public CWorkerThread {
public:
    // The shortest period; a shorter interval (0 at construction) ticks this often.
    static constexpr unsigned kResolutionMs = 10;

    CTimerThread();
    ~CTimerThread() override;

    void Stop() override;
    void Wake() override;
    void Run() override;
    virtual void OnTick();
    virtual void SetId(int id);
    virtual void SetListener(CTimerListener* listener);
    // Enabling a disabled timer starts a fresh period; enabling a running one leaves it running.
    virtual void Enable(bool on);
    // Applies to the running period.
    virtual void SetInterval(unsigned ms);

    int Id() const { return m_nId.load(); }
    unsigned Interval() const { return m_nInterval.load(); }
    bool IsEnabled() const { return m_bEnabled.load() != 0; }
    CTimerListener* Listener() const { return m_pListener.load(); }
    // Moves on whenever ticks already decided go stale: when the timer is disabled or given
    // another id. Never 0.
    std::uint32_t Generation() const { return m_nGeneration.load(); }

protected:
    std::atomic<CTimerListener*> m_pListener{nullptr};
    std::mutex m_lock;
    std::atomic<int> m_nId{0};
    std::atomic<unsigned> m_nInterval{0};
    // Ends the worker's sleep whenever what it waits for changes: Enable(true) (unless the worker
    // wakes before the new period ends anyway), SetInterval on a running timer, Wake.
    std::condition_variable m_hWakeEvent;
    std::atomic<std::uint8_t> m_bEnabled{0};

    // Under m_lock.
    std::uint32_t m_dwPeriodStart = 0;
    // Whether the worker sleeps without a time limit, and otherwise when it wakes.
    bool m_bWorkerIdle = true;
    std::uint32_t m_dwWorkerWakeAt = 0;
    std::atomic<std::uint32_t> m_nGeneration{1};
    // The generation the tick now in OnTick() was decided in; the worker's own.
    std::uint32_t m_nTickGeneration = 0;

private:
    void NextGeneration();
};
