// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/AntennaMatch.h"
#include "link/MeasurementSample.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The quantities a recording is looked at in. Power is the offset-corrected power, the one the
// dBm values and the derived quantities come from. The antenna's match is the meter's referred
// through the feeder loss in force (AntennaMatch); where that gives no value, it has none.
enum class Quantity {
    FwdW,
    RflW,
    FwdDbm,
    RflDbm,
    Vswr,
    ReturnLoss,
    MatchPct,
    AntennaVswr,
    AntennaReturnLoss,
    AntennaMatchPct
};

namespace quantity {

inline constexpr std::size_t kCount = 10;
inline constexpr std::array<Quantity, kCount> kAll{
    Quantity::FwdW,           Quantity::RflW,        Quantity::FwdDbm,
    Quantity::RflDbm,         Quantity::Vswr,        Quantity::ReturnLoss,
    Quantity::MatchPct,       Quantity::AntennaVswr, Quantity::AntennaReturnLoss,
    Quantity::AntennaMatchPct};
// The meter's own quantities, the ones every recording has.
inline constexpr std::size_t kMeterCount = 7;
inline constexpr std::array<Quantity, kMeterCount> kMeter{
    Quantity::FwdW, Quantity::RflW,       Quantity::FwdDbm,  Quantity::RflDbm,
    Quantity::Vswr, Quantity::ReturnLoss, Quantity::MatchPct};

constexpr std::size_t Index(Quantity q) {
    return static_cast<std::size_t>(q);
}

constexpr bool IsAntenna(Quantity q) {
    return q == Quantity::AntennaVswr || q == Quantity::AntennaReturnLoss ||
           q == Quantity::AntennaMatchPct;
}

// The sample's value; a status-only sample's zeros are no values, callers check `valid`. An
// antenna quantity goes through `feeder`, NaN where the antenna has no value.
float ValueOf(const MeasurementSample& sample, Quantity q, const AntennaMatch& feeder);
// As above with no feeder loss.
float ValueOf(const MeasurementSample& sample, Quantity q);
// An antenna quantity of a reading already referred; NaN for the meter's own.
float ValueOf(const AntennaReading& antenna, Quantity q);
// A short name for options, columns and keys: "fwd_W", "vswr", ...
std::string_view Key(Quantity q);
// "W", "dBm", "dB", "%", or empty for VSWR.
std::string_view Unit(Quantity q);
// Words for people: "forward power".
std::string_view Name(Quantity q);
// Accepts the key in any letter case, and "fwd"/"rfl" for the power in W.
std::optional<Quantity> FromKey(std::string_view key);

}  // namespace quantity
