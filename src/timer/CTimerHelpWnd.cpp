#include "timer/CTimerHelpWnd.h"

#include "timer/CMsgTimerThread.h"

namespace {
const unsigned kTimerHelpMsg = platform::RegisterWindowMessage("TimerHelpMsg");
}

CTimerHelpWnd::CTimerHelpWnd(QObject* parent) : QObject(parent) {}

platform::LResult CTimerHelpWnd::OnTimerHelp(platform::WParam, platform::LParam) {
    CMsgTimerThread* timer = m_pOwner;
    if (timer != nullptr) {
        if (CTimerListener* listener = timer->Listener()) {
            listener->OnTimer(timer->Id());
        }
    }
    return 0;
}

bool CTimerHelpWnd::event(QEvent* event) {
    if (event->type() == platform::WindowMessage::Type()) {
        auto* message = static_cast<platform::WindowMessage*>(event);
        if (message->Message() == kTimerHelpMsg) {
            message->SetResult(OnTimerHelp(message->wParam(), message->lParam()));
            return true;
        }
    }
    return QObject::event(event);
}
