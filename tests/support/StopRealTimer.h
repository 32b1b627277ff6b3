// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "timer/CTimerListener.h"
#include "timer/CTimerThread.h"

// For tests that deliver ticks by hand: ends the timer's worker, so no real tick can slip in
// between two of the test's own, and keeps its listener, so the timer still answers as the code
// under test set it up. Enabling it afterwards only sets the flag.
inline void StopRealTimer(CTimerThread& timer) {
    CTimerListener* const listener = timer.Listener();
    timer.Stop();
    timer.SetListener(listener);
}
