// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <cstdint>

// The power arithmetic every display shares: floors from the full scales and the dynamic range,
// watts in each display unit, the derived quantities, the automatic unit and the decimals to show.
// It needs no serial line: the link keeps one for the meter it talks to, and a replay can keep its
// own for the recorded sensor.
class PowerArithmetic {
public:
    // Takes the feature word and the full scales; the floors follow at the next UpdateFloors.
    void SetConfig(const MeterConfig& config);
    // The second value of the last data line, truncated toward zero.
    void SetRangeCode(std::int32_t rangeCode) { m_nRangeCode = rangeCode; }
    void SetFwdDisplayCode(std::int32_t code) { m_fwdDisplayCode = code; }
    void SetRflDisplayCode(std::int32_t code) { m_rflDisplayCode = code; }

    int HasFeature(int mask) const { return m_features & mask; }
    void UpdateFloors(double dynRange);
    double ConvertPower(int code, double value, double floor) const;
    double DerivedQuantity(int code, double fwd, double rfl) const;
    double ChoosePowerUnit(double value, double floor, int* code) const;
    int DisplayDecimals(int code, double fullScale, double offsetDb) const;

    double FwdMin() const { return m_fwdMin; }
    double RflMin() const { return m_rflMin; }
    std::int32_t RangeCode() const { return m_nRangeCode; }
    std::int32_t FwdDisplayCode() const { return m_fwdDisplayCode; }
    std::int32_t RflDisplayCode() const { return m_rflDisplayCode; }

private:
    std::int32_t m_features = 0;
    double m_fwdFullScale = 0;
    double m_rflFullScale = 0;
    double m_fwdMin = 0;
    double m_rflMin = 0;
    std::int32_t m_rflDisplayCode = meter::display::kAutoWatt;
    std::int32_t m_fwdDisplayCode = meter::display::kAutoWatt;
    std::int32_t m_nRangeCode = 0;
};
