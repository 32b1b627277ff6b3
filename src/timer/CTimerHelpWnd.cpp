// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "timer/CTimerHelpWnd.h"

#include "timer/CMsgTimerThread.h"

#include <cstdint>

namespace {
const unsigned kTimerHelpMsg = platform::RegisterWindowMessage("TimerHelpMsg");
}

CTimerHelpWnd::CTimerHelpWnd(QObject* parent) : QObject(parent) {}

platform::LResult CTimerHelpWnd::OnTimerHelp(platform::WParam wParam, platform::LParam) {
    CMsgTimerThread* timer = m_pOwner;
    // AcceptTick clears the queued mark and rejects a tick whose generation moved on because the
    // timer was disabled or given another id.
    if (timer != nullptr && timer->AcceptTick(static_cast<std::uint32_t>(wParam))) {
        // The listener and id are read when the message is handled, not when it was posted.
        if (CTimerListener* listener = timer->Listener()) {
            listener->OnTimer(timer->Id());
        }
    }
    return 0;
}

bool CTimerHelpWnd::event(QEvent* event) {
    if (event->type() == platform::WindowMessage::Type()) {
        auto* message = static_cast<platform::WindowMessage*>(event);
        // Any other window message goes on to QObject::event.
        if (message->Message() == kTimerHelpMsg) {
            message->SetResult(OnTimerHelp(message->wParam(), message->lParam()));
            return true;
        }
    }
    return QObject::event(event);
}
