#include "SoakObserver.h"

#include "link/MeterCodes.h"
#include "platform/WindowMessage.h"

namespace {
const unsigned kSensorMessage = platform::RegisterWindowMessage("SensorMessage");
}

bool SoakObserver::event(QEvent* event) {
    if (event->type() != platform::WindowMessage::Type()) {
        return QObject::event(event);
    }
    const auto* message = static_cast<platform::WindowMessage*>(event);
    if (message->Message() != kSensorMessage) {
        return false;
    }
    switch (message->wParam()) {
        case meter::notify::kLinkStatus:
            if (message->lParam() == meter::notify::kSensorError) {
                ++m_sensorErrors;
                break;
            }
            ++m_lossMessages;
            if (!m_lost) {
                m_lost = true;
                ++m_lossEpisodes;
            }
            break;
        case meter::notify::kConfigComplete:
            ++m_configs;
            if (m_lost) {
                m_lost = false;
                ++m_recoveries;
            }
            break;
        case meter::notify::kNewSample:
            ++m_readings;
            break;
        default:
            break;
    }
    return true;
}
