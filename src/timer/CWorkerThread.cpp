// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timer/CWorkerThread.h"

#include <chrono>

CWorkerThread::CWorkerThread() : m_hThread([this] { ThreadMain(); }) {}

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
    // The worker ends as soon as it sees the flag; ask again every 50 ms in case it missed it.
    for (int waited = 1; !m_bFinished.load(); ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (waited % 50 == 0) {
            m_bStop = 1;
            Wake();
        }
    }
    if (m_hThread.joinable()) {
        m_hThread.join();
    }
}
