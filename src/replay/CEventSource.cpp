// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "replay/CEventSource.h"

#include <algorithm>

CEventSource::~CEventSource() = default;

void CEventSource::AddListener(CEventListener* listener) {
    if (listener == nullptr ||
        std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
        return;
    }
    m_listeners.push_back(listener);
}

void CEventSource::RemoveListener(CEventListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

int CEventSource::Notify(int code, const void* data) {
    // A listener may add or remove listeners from inside OnEvent: walk a snapshot, and skip
    // anyone removed meanwhile so no removed (perhaps destroyed) listener is called.
    const std::vector<CEventListener*> snapshot = m_listeners;
    int result = 0;
    for (CEventListener* listener : snapshot) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
            continue;
        }
        result = listener->OnEvent(this, code, data);
    }
    return result;
}
