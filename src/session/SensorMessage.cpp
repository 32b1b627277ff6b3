// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/SensorMessage.h"

#include "link/MeterCodes.h"

#include <cstring>

namespace {
// Registered once, when the program starts; every event that passes the type check is compared
// with this id.
const unsigned kSensorMessage = platform::RegisterWindowMessage("SensorMessage");
}

std::optional<SensorNotice> DecodeSensorMessage(const QEvent& event) {
    if (event.type() != platform::WindowMessage::Type()) {
        return std::nullopt;
    }
    // The cast is valid only because the type check above proved that the event is a
    // platform::WindowMessage.
    const auto& message = static_cast<const platform::WindowMessage&>(event);
    if (message.Message() != kSensorMessage) {
        return std::nullopt;
    }
    // A notice is returned for every SensorMessage, even one not understood: kind stays 0 for an
    // unknown wParam or a null record, while nullopt means the event was some other message.
    SensorNotice notice;
    const auto* record = reinterpret_cast<const void*>(message.lParam());
    switch (message.wParam()) {
        case meter::notify::kLinkStatus:
            notice.kind = meter::notify::kLinkStatus;
            // Here lParam is the status value itself, not a pointer to a record.
            notice.status = message.lParam();
            break;
        case meter::notify::kConfigComplete:
            // A null record leaves kind at 0, so the caller never treats the empty config as
            // received.
            if (record != nullptr) {
                // The record is packed: copied byte for byte.
                std::memcpy(&notice.config, record, sizeof notice.config);
                notice.kind = meter::notify::kConfigComplete;
            }
            break;
        case meter::notify::kNewSample:
            if (record != nullptr) {
                std::memcpy(&notice.sample, record, sizeof notice.sample);
                notice.kind = meter::notify::kNewSample;
            }
            break;
        default:
            break;
    }
    return notice;
}
