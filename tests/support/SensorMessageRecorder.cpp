#include "support/SensorMessageRecorder.h"

#include "platform/WindowMessage.h"

#include <cstring>

namespace {
const unsigned kSensorMessage = platform::RegisterWindowMessage("SensorMessage");
}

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

int SensorMessageRecorder::CountOf(unsigned long long wParam, long long lParam) const {
    int count = 0;
    for (const Entry& entry : m_entries) {
        count += entry.wParam == wParam && entry.lParam == lParam ? 1 : 0;
    }
    return count;
}

bool SensorMessageRecorder::event(QEvent* event) {
    if (event->type() != platform::WindowMessage::Type()) {
        return QObject::event(event);
    }
    const auto* message = static_cast<platform::WindowMessage*>(event);
    if (message->Message() != kSensorMessage) {
        return false;
    }
    Entry entry;
    entry.wParam = message->wParam();
    entry.lParam = message->lParam();
    if (entry.wParam == 2) {
        std::memcpy(&entry.config, reinterpret_cast<const void*>(message->lParam()),
                    sizeof(MeterConfig));
    } else if (entry.wParam == 3) {
        std::memcpy(&entry.sample, reinterpret_cast<const void*>(message->lParam()),
                    sizeof(MeasurementSample));
    }
    m_entries.push_back(entry);
    return true;
}
