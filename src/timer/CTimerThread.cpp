#include "timer/CTimerThread.h"

#include "platform/TickCount.h"

#include <chrono>
#include <thread>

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

void CTimerThread::SetId(int id) {
    const std::lock_guard guard(m_lock);
    m_nId = id;
}

void CTimerThread::SetListener(CTimerListener* listener) {
    const std::lock_guard guard(m_lock);
    m_pListener = listener;
}

void CTimerThread::SetInterval(unsigned ms) {
    const std::lock_guard guard(m_lock);
    m_nInterval = ms;
}

void CTimerThread::Enable(bool on) {
    if (on) {
        if (m_bEnabled != 0) {
            return;
        }
        m_bEnabled = 1;
        m_hWakeEvent.Set();
        Resume();
        return;
    }
    const std::lock_guard guard(m_lock);
    m_hWakeEvent.Reset();
    m_bEnabled = 0;
}

void CTimerThread::Wake() {
    m_bEnabled = 0;
    m_pListener = nullptr;
    m_hWakeEvent.Set();
}

void CTimerThread::OnTick() {
    if (CTimerListener* listener = m_pListener.load()) {
        listener->OnTimer(m_nId);
    }
}

void CTimerThread::Run() {
    for (;;) {
        if (m_bStop != 0) {
            return;
        }
        m_hWakeEvent.Wait();
        if (m_bStop != 0) {
            return;
        }
        const std::uint32_t start = platform::TickCount::Now();
        for (;;) {
            std::unique_lock lock(m_lock);
            // Sleeping inside the lock bounds how long a setter waits to about one check.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (m_bEnabled == 0 || m_bStop != 0) {
                break;
            }
            const std::uint32_t now = platform::TickCount::Now();
            const std::uint32_t elapsed = now >= start ? now - start : now - start - 1u;
            if (elapsed >= m_nInterval) {
                break;
            }
        }
        if (m_bEnabled != 0 && m_pListener.load() != nullptr) {
            if (m_bStop != 0) {
                return;
            }
            OnTick();
        }
    }
}
