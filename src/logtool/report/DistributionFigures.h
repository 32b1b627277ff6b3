// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "analysis/RangeDistribution.h"
#include "analysis/ValueBins.h"
#include "logtool/report/DayFigure.h"
#include "logtool/report/SlotTables.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// The percentiles of each quantity weighted by time, with the rule of RangeDistribution: each
// value counts for the time it stood in the day (a joined line, cut at midnight and the range),
// nearest rank. The time is added up on ValueBins' fixed bins, each narrowed to the lowest and
// highest value that fell in it, so a day keeps three numbers per bin its values fell in; a
// percentile is the middle of its bin so narrowed: exact where the bin holds one value, as a
// steady transmitter's readings do, and within half a bin (0.4 %) always. While the stream is in
// the day every bin has a slot, so adding a value is a few stores; Seal keeps only the bins used.
class DistributionFigures : public DayFigure {
public:
    // `tables` lends the tables of every bin while the stream is in the day; none: they are
    // allocated. It outlives the figures.
    explicit DistributionFigures(SlotTables* tables) : m_tables(tables) {}
    DistributionFigures(const DistributionFigures&) = delete;
    DistributionFigures& operator=(const DistributionFigures&) = delete;
    ~DistributionFigures() override;

    void Take(std::span<const FigureStep> steps) override;
    void Seal() override;
    void AddJson(QJsonObject& object) const override;
    void AddCsv(QStringList& names, QStringList& cells) const override;

    // The time the quantity's values stood, and its p-th percentile (NaN without time).
    qint64 TimeMs(Quantity q) const;
    double Percentile(Quantity q, double p) const;

private:
    using Slot = BinSlot;
    struct Used {
        std::uint32_t bin;
        Slot slot;
    };
    struct Times {
        std::vector<Slot> dense;   // every bin, while the stream is in the day
        std::vector<Used> sparse;  // the bins used, ascending, once sealed
        qint64 totalMs = 0;
        float min = std::numeric_limits<float>::infinity();
        float max = -std::numeric_limits<float>::infinity();
    };

    void Held(const QuantityValues& values, qint64 ms);
    std::vector<RangeDistribution::Bin> BinsOf(const Times& times) const;

    // Empties a table and hands it back.
    void Return(std::vector<Slot>& dense);

    SlotTables* m_tables;
    std::array<Times, quantity::kCount> m_times{};
};
