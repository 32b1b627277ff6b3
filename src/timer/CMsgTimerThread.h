#pragma once

#include "timer/CTimerHelpWnd.h"
#include "timer/CTimerThread.h"

// The timer users instantiate: the worker only posts "TimerHelpMsg"; the listener runs on the
// thread that constructed the timer, in order with that thread's other events.
class CMsgTimerThread : public CTimerThread {
public:
    CMsgTimerThread();
    ~CMsgTimerThread() override;

    void OnTick() override;

    CTimerHelpWnd m_wnd;
};
