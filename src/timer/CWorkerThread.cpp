#include "timer/CWorkerThread.h"

#include <chrono>
#include <functional>

CWorkerThread::CWorkerThread() : m_hThread([this] { ThreadMain(); }) {
    m_dwThreadId =
        static_cast<std::uint32_t>(std::hash<std::thread::id>{}(m_hThread.get_id()) & 0xFFFFFFFFu);
}

CWorkerThread::~CWorkerThread() {
    if (m_hThread.joinable()) {
        // A derived class normally stops the thread in its own destructor; this is the last resort
        // for a thread that never passed its gate.
        m_bStop = 1;
        Resume();
        m_hThread.join();
    }
}

void CWorkerThread::Resume() {
    // Called at every enable: only the first one has a gate to open.
    if (!m_bResumed.exchange(true)) {
        m_bResumed.notify_all();
    }
}

void CWorkerThread::ThreadMain() {
    m_bResumed.wait(false);
    if (m_bStop.load() == 0) {
        OnThreadStart();
        Run();
    }
    m_bFinished.store(true);
}

void CWorkerThread::Stop() {
    m_bStop = 1;
    Wake();
    Resume();
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (m_bFinished.load()) {
            break;
        }
        m_bStop = 1;
        Wake();
    } while (true);
    if (m_hThread.joinable()) {
        m_hThread.join();
    }
}
