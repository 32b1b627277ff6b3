// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/PowerArithmetic.h"

#include <cmath>

namespace {

namespace display = meter::display;

// Ten to the power `exponent`, turning the decibel values below into factors.
double Pow10(double exponent) {
    return std::pow(10.0, exponent);
}

}  // namespace

// Floors are not recomputed here: m_fwdMin and m_rflMin keep their old values until UpdateFloors,
// which must follow any change of configuration.
void PowerArithmetic::SetConfig(const MeterConfig& config) {
    m_features = config.features;
    m_fwdFullScale = static_cast<double>(config.fwdFullScale);
    m_rflFullScale = static_cast<double>(config.rflFullScale);
}

// Each floor is its full scale times 10^(-dynRange/10): 30 dB on a 100 W full scale gives 0.1 W. A
// NaN or overflowing factor falls back to 1, making the floors equal the full scales.
void PowerArithmetic::UpdateFloors(double dynRange) {
    double factor = Pow10(-dynRange * 0.1);
    if (!std::isfinite(factor)) {
        factor = Pow10(0.0);
    }
    m_fwdMin = factor * m_fwdFullScale;
    m_rflMin = factor * m_rflFullScale;
}

double PowerArithmetic::ConvertPower(int code, double value, double floor) const {
    // Below the floor dBm shows the floor itself (0.1 W gives 20 dBm); with the feature bit set
    // other codes show 0, and without it the value converts as it stands.
    if (value < floor) {
        if (code == display::kDbm) {
            return 10.0 * std::log10(floor * 1000.0);
        }
        if (HasFeature(meter::kReflectedChannel) != 0) {
            return 0.0;
        }
    }
    switch (code) {
        case display::kDbm:
            return value == 0.0 ? 0.0 : 10.0 * std::log10(value * 1000.0);
        case display::kMicroWatt:
            return value * 1000000.0;
        case display::kMilliWatt:
            return value * 1000.0;
        case display::kWatt:
            return value;
        case display::kKiloWatt:
            return value * 0.001;
        default:
            return 0.0;
    }
}

// Readings under their floors count as 0; rho is sqrt(rfl/fwd), or 1 with no forward power.
// Example: 100 W and 4 W give rho 0.2, match 96 %, VSWR 1.5 and return loss about -13.98 dB.
double PowerArithmetic::DerivedQuantity(int code, double fwd, double rfl) const {
    const double f = fwd < m_fwdMin ? 0.0 : fwd;
    const double r = rfl < m_rflMin ? 0.0 : rfl;
    const double rho = f > 0.0 ? std::sqrt(r / f) : 1.0;
    switch (code) {
        case display::kMatchEfficiency:
            return (1.0 - rho * rho) * 100.0;
        case display::kRho:
            return rho;
        case display::kVswr:
            return rho == 1.0 ? 1.0 : (1.0 + rho) / (1.0 - rho);
        case display::kReturnLoss:
            return rho == 0.0 ? -35.0 : 20.0 * std::log10(rho);
        default:
            return 0.0;
    }
}

namespace {

int UnitByMagnitude(double watts) {
    if (watts < 0.001) {
        return display::kMicroWatt;
    }
    if (watts < 1.0) {
        return display::kMilliWatt;
    }
    if (watts < 1000.0) {
        return display::kWatt;
    }
    return display::kKiloWatt;
}

}  // namespace

// `*code` is input and output: a fixed unit converts and stays as given, while kAutoWatt is
// replaced by the chosen unit so the caller knows what the result is in.
double PowerArithmetic::ChoosePowerUnit(double value, double floor, int* code) const {
    if (*code != display::kAutoWatt) {
        return ConvertPower(*code, value, floor);
    }
    if (HasFeature(meter::kReflectedChannel) != 0) {
        // Under the floor the unit follows the floor's magnitude and 0 is returned without
        // converting.
        if (value < floor) {
            *code = UnitByMagnitude(floor);
            return 0.0;
        }
        *code = UnitByMagnitude(value);
    } else {
        // The meter's range index, 1 to 11, fixes the unit.
        switch (m_nRangeCode) {
            case 1:
                *code = display::kMicroWatt;
                break;
            case 2:
                *code = value < 0.001 ? display::kMicroWatt : display::kMilliWatt;
                break;
            case 3:
            case 4:
                *code = display::kMilliWatt;
                break;
            case 5:
                *code = value < 1.0 ? display::kMilliWatt : display::kWatt;
                break;
            case 6:
            case 7:
                *code = display::kWatt;
                break;
            case 8:
                *code = value < 1000.0 ? display::kWatt : display::kKiloWatt;
                break;
            case 9:
            case 10:
            case 11:
                *code = display::kKiloWatt;
                break;
            default:
                break;
        }
    }
    return ConvertPower(*code, value, floor);
}

int PowerArithmetic::DisplayDecimals(int code, double fullScale, double offsetDb) const {
    // Only a positive offset widens the full scale; 3 dB multiplies it by about 1.995.
    if (offsetDb > 0.0) {
        fullScale *= Pow10(offsetDb * 0.1);
    }
    switch (code) {
        case display::kMatchEfficiency:
            return 1;
        case display::kRho:
        case display::kVswr:
            return 3;
        case display::kDbr:
        case display::kReturnLoss:
        case display::kDbm:
            return 2;
        case display::kMicroWatt:
        case display::kMilliWatt:
        case display::kWatt:
        case display::kKiloWatt:
            break;
        default:
            return 0;
    }
    if (HasFeature(meter::kReflectedChannel) != 0) {
        // Full scale in W from which a unit's reading needs 0, 1, ... 4 decimals.
        static constexpr double kRows[4][5] = {
            {0.009, 0.0009, 0.00009, 0.000009, 0.0000009},
            {9.9, 0.9, 0.09, 0.009, 0.0009},
            {9999.9, 999.9, 99.9, 9.9, 0.9},
            {9999999.9, 999999.9, 99999.9, 9999.9, 999.9},
        };
        // Codes kMicroWatt to kMicroWatt + 3 pick rows 0 to 3, so those power codes must stay
        // consecutive.
        const auto& rows = kRows[code - display::kMicroWatt];
        // The first threshold reached gives the decimals: in row 2 a 50 W full scale first meets
        // 9.9, giving 3; below all five it gives 5.
        for (int decimals = 0; decimals < 5; ++decimals) {
            if (fullScale >= rows[decimals]) {
                return decimals;
            }
        }
        return 5;
    }
    // Without the feature bit the range index sets the decimals, 3 for an index outside the unit's
    // own; watts on range 7 show 1.
    switch (code) {
        case display::kMicroWatt:
            return m_nRangeCode == 2 ? 0 : 1;
        case display::kMilliWatt:
            return m_nRangeCode == 5 ? 0 : m_nRangeCode == 4 ? 1 : m_nRangeCode == 3 ? 2 : 3;
        case display::kWatt:
            return m_nRangeCode == 8 ? 0 : m_nRangeCode == 7 ? 1 : m_nRangeCode == 6 ? 2 : 3;
        default:
            return m_nRangeCode == 11 ? 0 : m_nRangeCode == 10 ? 1 : m_nRangeCode == 9 ? 2 : 3;
    }
}
