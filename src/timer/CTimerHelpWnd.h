// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

    // The timer whose ticks arrive here; nullptr drops them.
    void SetOwner(CMsgTimerThread* owner) { m_pOwner = owner; }

protected:
    bool event(QEvent* event) override;

private:
    CMsgTimerThread* m_pOwner = nullptr;
};
