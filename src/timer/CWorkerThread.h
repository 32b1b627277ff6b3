// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// Owns one worker thread. The thread waits at a gate until Resume(), so that it never calls a
// virtual operation of a half-built object, then runs OnThreadStart() and Run().
class CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Ends the thread and returns once it has ended. Must not be called from the worker itself.
    virtual void Stop();
    virtual void OnThreadStart() {}
    virtual void Wake() {}
    virtual void Run() = 0;

    bool IsRunning() const { return !m_bFinished.load(); }

protected:
    // Lets the worker pass its gate; called once the most derived object is complete.
    void Resume();

    std::atomic<std::uint8_t> m_bStop{0};

private:
    void ThreadMain();

    std::atomic<bool> m_bResumed{false};
    std::atomic<bool> m_bFinished{false};

protected:
    // Last: the worker starts in the constructor and reads the members above at once.
    std::thread m_hThread;
};
