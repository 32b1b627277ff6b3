// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "replay/CEventListener.h"

#include <vector>

// Sends events to the listeners it holds (not owned), in the order they were added.
class CEventSource {
public:
    CEventSource() = default;
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;
    virtual ~CEventSource();

    // Appends the listener unless it is already listed.
    virtual void AddListener(CEventListener* listener);
    virtual void RemoveListener(CEventListener* listener);
    // Calls OnEvent(this, code, data) on every listener; returns the last one's result, 0 when
    // there is none.
    virtual int Notify(int code, const void* data);

protected:
    std::vector<CEventListener*> m_listeners;
};
