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

    void Reading(const ReadingValues& reading, qint64 t) override;
    void Held(const ReadingValues& reading, qint64 from, qint64 to) override;
    void Unknown(qint64 from, qint64 to) override;
    void AddJson(QJsonObject& object) const override;
    void AddCsv(QStringList& names, QStringList& cells) const override;

    Figures Of(Quantity q) const;

private:
    struct Sums {
        std::uint64_t count = 0;
        double reference = 0;
        double sum = 0;  // of the differences from the reference
        float min = std::numeric_limits<float>::infinity();
        float max = -std::numeric_limits<float>::infinity();
    };
    std::array<Sums, quantity::kCount> m_sums{};
};
