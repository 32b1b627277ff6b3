// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timer/CMsgTimerThread.h"

namespace {
const unsigned kTimerHelpMsg = platform::RegisterWindowMessage("TimerHelpMsg");
}

CMsgTimerThread::CMsgTimerThread() {
    m_wnd.SetOwner(this);
}

CMsgTimerThread::~CMsgTimerThread() {
    // The worker must be gone before the window it posts to; messages already queued die with it.
    Stop();
    m_wnd.SetOwner(nullptr);
}

void CMsgTimerThread::OnTick() {
    const std::uint32_t generation = m_nTickGeneration;
    // A tick of the same generation still waiting stands for this one too.
    if (m_nPostedGeneration.exchange(generation) == generation) {
        return;
    }
    // The generation travels with the message, so that the window can tell a stale tick.
    platform::PostMessage(&m_wnd, kTimerHelpMsg, generation, 0);
}

bool CMsgTimerThread::AcceptTick(std::uint32_t generation) {
    // Cleared before the listener runs, so a tick that falls due meanwhile is posted again.
    std::uint32_t posted = generation;
    m_nPostedGeneration.compare_exchange_strong(posted, 0);
    return generation == Generation();
}
