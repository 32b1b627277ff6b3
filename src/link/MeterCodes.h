// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

// The numbers the meter, the link and the displays share, each named once.
namespace meter {

// Sensor type codes: the configuration's feature word, which is also the sample's status.
// Bit kForwardChannel: the sensor has a forward channel; bit kReflectedChannel: a reflected one.
inline constexpr std::int32_t kNoMeter = -1;
inline constexpr std::int32_t kNoSensor = 0;
inline constexpr std::int32_t kSensor7310 = 579;
inline constexpr std::int32_t kSensor7311 = 581;
inline constexpr std::int32_t kSensor7310B = 707;
inline constexpr std::int32_t kSensor7312 = 5087;

// The codes of real sensors, in the order status words are tried when reading.
inline constexpr std::int32_t kSensorCodes[] = {kSensor7310B, kSensor7310, kSensor7311,
                                                kSensor7312};

inline constexpr std::int32_t kForwardChannel = 1;
inline constexpr std::int32_t kReflectedChannel = 2;

// The model name of a sensor code ("7310", "7310B", ...); empty for codes without one.
constexpr std::string_view SensorModel(std::int32_t code) {
    switch (code) {
        case kSensor7310:
            return "7310";
        case kSensor7311:
            return "7311";
        case kSensor7310B:
            return "7310B";
        case kSensor7312:
            return "7312";
        default:
            return {};
    }
}

// What a readout row shows.
namespace display {
inline constexpr std::int32_t kHidden = 0;
inline constexpr std::int32_t kMatchEfficiency = 1;
inline constexpr std::int32_t kRho = 2;
inline constexpr std::int32_t kVswr = 3;
inline constexpr std::int32_t kDbr = 4;
inline constexpr std::int32_t kReturnLoss = 5;
inline constexpr std::int32_t kDbm = 6;
inline constexpr std::int32_t kMicroWatt = 7;
inline constexpr std::int32_t kMilliWatt = 8;
inline constexpr std::int32_t kWatt = 9;
inline constexpr std::int32_t kKiloWatt = 10;
inline constexpr std::int32_t kAutoWatt = 11;
}  // namespace display

// The configuration's measurement mode.
namespace mode {
inline constexpr std::int32_t kAverage = 1;
inline constexpr std::int32_t kPeak = 2;
inline constexpr std::int32_t kAveragePeak = 6;
}  // namespace mode

// What the trend chart plots, and its series: a power plot stands for a forward and a reflected
// series; the other plots are one series of the same number.
namespace plot {
inline constexpr int kNone = 0;
inline constexpr int kPowerWatts = 1;
inline constexpr int kFwdWatts = 2;
inline constexpr int kRflWatts = 3;
inline constexpr int kPowerDbm = 4;
inline constexpr int kFwdDbm = 5;
inline constexpr int kRflDbm = 6;
inline constexpr int kVswr = 7;
inline constexpr int kReturnLoss = 8;
inline constexpr int kMatchEfficiency = 9;

// Where the chart's limits come from.
inline constexpr int kFixedScale = 1;
inline constexpr int kAutoScale = 3;
}  // namespace plot

// "SensorMessage": wParam is the kind; for kLinkStatus lParam is a status.
namespace notify {
inline constexpr std::uintptr_t kLinkStatus = 1;
inline constexpr std::uintptr_t kConfigComplete = 2;
inline constexpr std::uintptr_t kNewSample = 3;

inline constexpr std::intptr_t kMeterLost = 0;
inline constexpr std::intptr_t kSensorError = 1;
}  // namespace notify

}  // namespace meter
