#pragma once

#include "platform/WindowMessage.h"

#include <QObject>

class CMsgTimerThread;

// The timer's invisible window: turns a posted "TimerHelpMsg" into a listener call on the thread
// that owns the timer. wParam carries the timer's generation when the tick was decided.
class CTimerHelpWnd : public QObject {
    Q_OBJECT

public:
    explicit CTimerHelpWnd(QObject* parent = nullptr);

    virtual platform::LResult OnTimerHelp(platform::WParam wParam, platform::LParam lParam);

    CMsgTimerThread* m_pOwner = nullptr;

protected:
    bool event(QEvent* event) override;
};
