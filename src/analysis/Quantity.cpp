// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/Quantity.h"

#include <cctype>
#include <limits>
#include <string>

namespace quantity {

// A referred reading has fields only for the three antenna quantities, so any meter quantity asked
// of it falls to the default and gives NaN rather than a value.
float ValueOf(const AntennaReading& antenna, Quantity q) {
    switch (q) {
        case Quantity::AntennaVswr:
            return static_cast<float>(antenna.vswr);
        case Quantity::AntennaReturnLoss:
            return static_cast<float>(antenna.returnLossDb);
        case Quantity::AntennaMatchPct:
            return static_cast<float>(antenna.matchPct);
        default:
            return std::numeric_limits<float>::quiet_NaN();
    }
}

// Meter quantities are read straight from the sample's fields; the power in W comes from cfwdW and
// crflW, the offset-corrected fields that the dBm and derived values also come from.
float ValueOf(const MeasurementSample& sample, Quantity q, const AntennaMatch& feeder) {
    switch (q) {
        case Quantity::FwdW:
            return sample.cfwdW;
        case Quantity::RflW:
            return sample.crflW;
        case Quantity::FwdDbm:
            return sample.fwdDbm;
        case Quantity::RflDbm:
            return sample.rflDbm;
        case Quantity::Vswr:
            return sample.vswr;
        case Quantity::ReturnLoss:
            return sample.returnLoss;
        case Quantity::MatchPct:
            return sample.matchPct;
        case Quantity::AntennaVswr:
        case Quantity::AntennaReturnLoss:
        case Quantity::AntennaMatchPct:
            // All three antenna cases take one path: the sample is first referred through
            // `feeder`, and the reading overload then picks the field by `q`.
            return ValueOf(feeder.Of(sample), q);
    }
    // Reached only for a `q` outside the enumerators, since every enumerator returns inside the
    // switch; such a value gives 0, not NaN.
    return 0;
}

float ValueOf(const MeasurementSample& sample, Quantity q) {
    // Built once on first use and shared by every later call, so a call builds no AntennaMatch of
    // its own.
    static const AntennaMatch kNoFeederLoss;
    return ValueOf(sample, q, kNoFeederLoss);
}

std::string_view Key(Quantity q) {
    // Indexed by Index(q), the enumerator's position, so the order must follow the enum's; for
    // example, Index(Vswr) is 4, which gives "vswr". Adding a Quantity needs an entry here, in
    // `units` and in `names`.
    static constexpr std::array<std::string_view, kCount> keys{
        "fwd_W",        "rfl_W",    "fwd_dBm",
        "rfl_dBm",      "vswr",     "return_loss_dB",
        "match_pct",    "ant_vswr", "ant_return_loss_dB",
        "ant_match_pct"};
    return keys[Index(q)];
}

std::string_view Unit(Quantity q) {
    // Both VSWR entries are empty; CsvHeader then writes no bracketed unit for them.
    static constexpr std::array<std::string_view, kCount> units{"W",  "W", "dBm", "dBm", "",
                                                                "dB", "%", "",    "dB",  "%"};
    return units[Index(q)];
}

std::string_view Name(Quantity q) {
    // The W and dBm powers share a name and differ only by unit.
    static constexpr std::array<std::string_view, kCount> names{"forward power",
                                                                "reflected power",
                                                                "forward power",
                                                                "reflected power",
                                                                "VSWR",
                                                                "return loss",
                                                                "match efficiency",
                                                                "antenna VSWR",
                                                                "antenna return loss",
                                                                "antenna match efficiency"};
    return names[Index(q)];
}

std::optional<Quantity> FromKey(std::string_view key) {
    // Folds the key byte by byte; the cast to unsigned char keeps a negative char, which
    // std::tolower does not accept, out of it.
    std::string lower;
    for (const char c : key) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The short aliases are checked before the keys, so "FWD" folds to "fwd" and gives FwdW.
    if (lower == "fwd") {
        return Quantity::FwdW;
    }
    if (lower == "rfl") {
        return Quantity::RflW;
    }
    // Each key is folded the same way and compared whole, so "VSWR" finds Vswr but "vsw" finds
    // nothing; the keys are distinct, so at most one matches.
    for (const Quantity q : kAll) {
        std::string candidate;
        for (const char c : Key(q)) {
            candidate += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (candidate == lower) {
            return q;
        }
    }
    // An empty or unknown key gives no quantity.
    return std::nullopt;
}

}  // namespace quantity
