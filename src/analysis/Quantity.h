// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The quantities a recording is looked at in. Power is the offset-corrected power, the one the
// dBm values and the derived quantities come from.
enum class Quantity { FwdW, RflW, FwdDbm, RflDbm, Vswr, ReturnLoss, MatchPct };

namespace quantity {

inline constexpr std::size_t kCount = 7;
inline constexpr std::array<Quantity, kCount> kAll{
    Quantity::FwdW, Quantity::RflW,       Quantity::FwdDbm,  Quantity::RflDbm,
    Quantity::Vswr, Quantity::ReturnLoss, Quantity::MatchPct};

constexpr std::size_t Index(Quantity q) {
    return static_cast<std::size_t>(q);
}

// The sample's value; a status-only sample's zeros are no values, callers check `valid`.
float ValueOf(const MeasurementSample& sample, Quantity q);
// A short name for options, columns and keys: "fwd_W", "vswr", ...
std::string_view Key(Quantity q);
// "W", "dBm", "dB", "%", or empty for VSWR.
std::string_view Unit(Quantity q);
// Words for people: "forward power".
std::string_view Name(Quantity q);
// Accepts the key in any letter case, and "fwd"/"rfl" for the power in W.
std::optional<Quantity> FromKey(std::string_view key);

}  // namespace quantity
