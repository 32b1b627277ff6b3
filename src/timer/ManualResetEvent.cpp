/*
 * A signal that stays set until Reset: Set wakes every waiter, and Wait returns at once while set.
 */
#include "timer/ManualResetEvent.h"

void ManualResetEvent::Set() {
    {
        const std::lock_guard guard(m_mutex);
        m_signalled = true;
    }
    m_changed.notify_all();
}

void ManualResetEvent::Reset() {
    const std::lock_guard guard(m_mutex);
    m_signalled = false;
}

void ManualResetEvent::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_signalled; });
}
