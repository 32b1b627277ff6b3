// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "logtool/report/DayFigure.h"

#include <array>
#include <cstdint>
#include <limits>

// Minimum, maximum, mean and count of each quantity over the readings, with the conventions of
// the analysis statistics: every finite value of a reading counts once (the mean is not weighted
// by time), and sums are kept as differences from the first value so a year of almost equal
// readings keeps its precision.
class QuantityFigures : public DayFigure {
public:
    struct Figures {
        std::uint64_t count = 0;
        float min = std::numeric_limits<float>::quiet_NaN();
        float max = std::numeric_limits<float>::quiet_NaN();
        double mean = std::numeric_limits<double>::quiet_NaN();
    };

    void Take(std::span<const FigureStep> steps) override;
    void AddJson(QJsonObject& object) const override;
    void AddCsv(QStringList& names, QStringList& cells) const override;

    Figures Of(Quantity q) const;

private:
    // Each kept for all quantities side by side, so a reading is taken in one pass of plain
    // arithmetic that the compiler can do on several quantities at once.
    template <class T>
    using PerQuantity = std::array<T, quantity::kCount>;

    void SetReferences(const QuantityValues& values);

    PerQuantity<std::uint64_t> m_count{};
    PerQuantity<double> m_reference{};
    PerQuantity<double> m_sum{};  // of the differences from the reference
    PerQuantity<float> m_min = Filled(std::numeric_limits<float>::infinity());
    PerQuantity<float> m_max = Filled(-std::numeric_limits<float>::infinity());
    std::size_t m_withoutReference = quantity::kCount;

    static PerQuantity<float> Filled(float value) {
        PerQuantity<float> all;
        all.fill(value);
        return all;
    }
};
