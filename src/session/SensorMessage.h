// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "platform/WindowMessage.h"

#include <optional>

class QEvent;

// One "SensorMessage" of the meter link with its record copied out, so that nothing reads the
// message's pointer after the call.
struct SensorNotice {
    // A meter::notify kind; 0 when the message named no record it should carry.
    platform::WParam kind = 0;
    // For meter::notify::kLinkStatus: meter::notify::kMeterLost, kSensorError or another value.
    platform::LParam status = 0;
    MeterConfig config;        // for meter::notify::kConfigComplete
    MeasurementSample sample;  // for meter::notify::kNewSample
};

// The notice an event carries when it is a "SensorMessage"; nullopt for every other event. This is
// the one place where the link's message is decoded.
std::optional<SensorNotice> DecodeSensorMessage(const QEvent& event);
