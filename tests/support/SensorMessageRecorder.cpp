// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/SensorMessageRecorder.h"

#include "session/SensorMessage.h"

// Returns copies of the entries of that kind, in the order they arrived.
std::vector<SensorMessageRecorder::Entry> SensorMessageRecorder::Of(
    unsigned long long wParam) const {
    std::vector<Entry> found;
    for (const Entry& entry : m_entries) {
        if (entry.wParam == wParam) {
            found.push_back(entry);
        }
    }
    return found;
}

// An entry counts only when both its kind and its status match.
int SensorMessageRecorder::CountOf(unsigned long long wParam, long long lParam) const {
    int count = 0;
    for (const Entry& entry : m_entries) {
        count += entry.wParam == wParam && entry.lParam == lParam ? 1 : 0;
    }
    return count;
}

bool SensorMessageRecorder::event(QEvent* event) {
    // Events that are not sensor messages go on to QObject::event, so timers and other Qt events
    // still work. Each decoded notice is stored whole and marked handled by returning true.
    const std::optional<SensorNotice> notice = DecodeSensorMessage(*event);
    if (!notice) {
        return QObject::event(event);
    }
    Entry entry;
    entry.wParam = notice->kind;
    entry.lParam = notice->status;
    entry.config = notice->config;
    entry.sample = notice->sample;
    m_entries.push_back(entry);
    return true;
}
