#include "timer/CMsgTimerThread.h"

namespace {
const unsigned kTimerHelpMsg = platform::RegisterWindowMessage("TimerHelpMsg");
}

CMsgTimerThread::CMsgTimerThread() {
    m_wnd.m_pOwner = this;
}

CMsgTimerThread::~CMsgTimerThread() {
    // The worker must be gone before the window it posts to; messages already queued die with it.
    Stop();
    m_wnd.m_pOwner = nullptr;
}

void CMsgTimerThread::OnTick() {
    platform::PostMessage(&m_wnd, kTimerHelpMsg, 0, 0);
}
