#pragma once

#include <condition_variable>
#include <mutex>

// Stays signalled until reset; every wait returns at once while it is signalled.
class ManualResetEvent {
public:
    void Set();
    void Reset();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};
