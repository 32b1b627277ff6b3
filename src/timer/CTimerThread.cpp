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

void CTimerThread::SetId(int id) {
    {
        const std::lock_guard guard(m_lock);
        if (m_nId != id) {
            m_nId = id;
            NextGeneration();
        }
    }
    m_hWakeEvent.notify_one();
}

void CTimerThread::SetListener(CTimerListener* listener) {
    {
        const std::lock_guard guard(m_lock);
        m_pListener = listener;
    }
    m_hWakeEvent.notify_one();
}

void CTimerThread::SetInterval(unsigned ms) {
    {
        const std::lock_guard guard(m_lock);
        m_nInterval = ms;
    }
    m_hWakeEvent.notify_one();
}

void CTimerThread::Enable(bool on) {
    {
        const std::lock_guard guard(m_lock);
        if (on) {
            if (m_bEnabled != 0) {
                return;
            }
            m_bEnabled = 1;
            m_dwPeriodStart = platform::TickCount::Now();
        } else {
            m_bEnabled = 0;
            NextGeneration();
        }
    }
    m_hWakeEvent.notify_one();
    if (on) {
        Resume();
    }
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
            m_hWakeEvent.wait(lock);
            continue;
        }
        // Read afresh at every wake-up, so a replaced tick source is followed too.
        const std::uint32_t now = platform::TickCount::Now();
        const std::uint32_t period = std::max(m_nInterval.load(), kResolutionMs);
        // Unsigned difference: right across the wrap of the 32-bit counter.
        const std::uint32_t elapsed = now - m_dwPeriodStart;
        if (elapsed < period) {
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
