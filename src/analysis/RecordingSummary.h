// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "analysis/RecordingSeries.h"
#include "analysis/ValueBins.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// A level whose crossing is timed: above it, or below it when `below` is set.
struct TimedLevel {
    Quantity quantity = Quantity::Vswr;
    double level = 0;
    bool below = false;
};

// One pixel column of a plot: the smallest and largest value drawn in it, and whether the line
// breaks there (a gap begins or ends in it).
struct SummaryColumn {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();
    bool gap = false;
    bool HasValue() const { return min <= max; }
};

struct QuantityStats {
    std::uint64_t count = 0;  // finite values
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
    double mean = std::numeric_limits<double>::quiet_NaN();
    double stdDev = std::numeric_limits<double>::quiet_NaN();  // of the population
};

// Statistics of the samples whose time lies in [from, to]. A reading lasts until the next one
// unless the line between them is broken; that is the time counted above a level.
struct RangeStats {
    std::uint64_t samples = 0;
    std::uint64_t readings = 0;
    std::array<QuantityStats, quantity::kCount> quantities{};
    std::vector<qint64> msAbove;  // one per level, in the order given
    qint64 coveredMs = 0;         // time between readings without a gap
    std::uint64_t gaps = 0;       // stretches of broken lines
    qint64 gapMs = 0;
    std::uint64_t backwardSteps = 0;  // times the clock went back inside the range

    const QuantityStats& Of(Quantity q) const { return quantities[quantity::Index(q)]; }
};

// Built once per load in one pass: min/max of every quantity in a pyramid of blocks, for drawing
// any time range in pixel columns with work that depends on the columns, not the readings; and
// running sums at block edges, so statistics of any range read two sums and scan at most two
// blocks at its ends.
class RecordingSummary {
public:
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kFan = 4;

    explicit RecordingSummary(const RecordingSeries& series, std::vector<TimedLevel> levels = {});

    const RecordingSeries& Series() const { return m_series; }
    const std::vector<TimedLevel>& Levels() const { return m_levels; }

    // `columns` columns of equal time over [from, to]. A block narrower than a column is drawn
    // whole in the column of its middle, so a value may land one column early or late.
    std::vector<SummaryColumn> Columns(Quantity q, qint64 from, qint64 to, int columns) const;
    RangeStats Statistics(qint64 from, qint64 to) const;
    // Time beyond levels not known at build time (alarm limits changed since): blocks wholly on
    // one side of a level come from the running totals, only blocks the value crosses are read.
    std::vector<qint64> TimeBeyond(qint64 from, qint64 to,
                                   const std::vector<TimedLevel>& levels) const;

    // Histograms of each quantity over stretches of ValueBins::kSpan samples (quantity index as
    // in quantity::kAll); a value counts with the time until the next sample when the line to it
    // is drawn, else with none.
    const ValueBins& Bins() const { return m_bins; }

    // Memory held beyond the samples.
    std::size_t ExtraBytes() const;

private:
    struct Sums {
        double s1 = 0;
        double s2 = 0;
        std::uint64_t n = 0;
    };
    // Running totals of the lines from one sample to the next.
    struct LinkSums {
        qint64 coveredMs = 0;
        qint64 gapMs = 0;
        std::uint64_t gapStarts = 0;
        std::uint64_t readings = 0;  // of the samples, not the lines
    };
    struct Level {
        std::vector<qint64> tmin;
        std::vector<qint64> tmax;
        std::vector<std::uint8_t> broken;
        std::vector<float> min;  // node * kCount + quantity
        std::vector<float> max;
        std::size_t Size() const { return tmin.size(); }
    };
    struct ColumnQuery;
    struct BuildPass;

    void Build();
    Level SizeTotals(std::size_t blocks);
    void SummariseBlock(BuildPass& pass, Level& leaves, std::size_t block);
    qint64 PassTime(BuildPass& pass, std::size_t i, const std::optional<qint64>& wall) const;
    std::array<double, quantity::kCount> AddValues(BuildPass& pass, const MeasurementSample& sample,
                                                   const AntennaMatch& feeder, bool reading,
                                                   Level& leaves, std::size_t block);
    bool AddLineInto(BuildPass& pass, std::size_t i, qint64 t, bool reading);
    void AddToBins(const BuildPass& pass, std::size_t sample, qint64 ms);
    void StoreEdge(const BuildPass& pass, std::size_t edge);
    void MoveEdgeLinesBack();
    void BuildUpperLevels();
    void Visit(ColumnQuery& query, std::size_t level, std::size_t node) const;
    void ScanLeaf(ColumnQuery& query, std::size_t leaf) const;
    // Min and max over whole blocks [firstLeaf, lastLeaf) from the pyramid.
    void AddRange(std::size_t firstLeaf, std::size_t lastLeaf,
                  std::array<float, quantity::kCount>& mins,
                  std::array<float, quantity::kCount>& maxs) const;
    void ScanValues(std::size_t begin, std::size_t end, std::array<Sums, quantity::kCount>& sums,
                    std::array<float, quantity::kCount>& mins,
                    std::array<float, quantity::kCount>& maxs) const;
    void ScanLinks(std::size_t begin, std::size_t end, std::size_t rangeBegin,
                   RangeStats& stats) const;
    void ScanReadings(std::size_t begin, std::size_t end, RangeStats& stats) const;
    bool Above(std::size_t level, double value) const;
    // Calls visit(level, node) for the pyramid nodes that exactly cover leaves [lo, hi).
    template <class NodeVisitor>
    void ForEachNode(std::size_t lo, std::size_t hi, const NodeVisitor& visit) const;
    qint64 NodeBeyond(std::size_t level, std::size_t node, const TimedLevel& timed) const;
    qint64 ScanBeyond(std::size_t begin, std::size_t end, const TimedLevel& timed) const;

    const RecordingSeries& m_series;
    std::vector<TimedLevel> m_levels;
    std::vector<double> m_reference;  // per quantity: values are summed as differences from it
    std::vector<Level> m_pyramid;
    std::vector<Sums> m_sums;          // (block edge) * kCount + quantity
    std::vector<LinkSums> m_linkSums;  // per block edge
    std::vector<qint64> m_aboveSums;   // (block edge) * levels + level
    ValueBins m_bins{quantity::kCount};
};
