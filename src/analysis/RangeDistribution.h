// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/Quantity.h"
#include "analysis/RecordingSummary.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The distribution of one quantity over a time range: percentiles, a histogram and the fraction
// of time at or above a value.
//
// Weights: time-weighted, each value counts for the time it stood, until the next sample when
// the line to it is drawn (GapRule), with no time when a gap follows it, exactly as the summary
// counts time above a level; beside it the count-weighted figure, each value once.
//
// Percentiles are nearest rank on the weighted distribution: the p-th is the smallest value v
// such that the values up to v hold at least p % of the weight (numpy's "inverted_cdf").
//
// Exact or from the summary: a range of at most kExactSamples samples, or one asked for exactly,
// is read value by value and sorted. A longer one adds up the summary's histograms of whole
// stretches and reads only the samples at its two ends; its bins hold the same counts and times
// as the exact path's, and a percentile is the middle of the bin that holds it, kept within the
// range's minimum and maximum, so it is off by at most half a bin (0.4 % of the value).
class RangeDistribution {
public:
    static constexpr std::size_t kExactSamples = 2 * ValueBins::kSpan;
    static constexpr std::array<double, 5> kPercents{1, 5, 50, 95, 99};

    enum class Path { Auto, Exact };

    struct Bin {
        double low = 0;  // values v with low <= v < high
        double high = 0;
        std::uint64_t count = 0;
        qint64 ms = 0;
    };

    RangeDistribution(const RecordingSummary& summary, Quantity q, qint64 from, qint64 to,
                      Path path = Path::Auto);
    // The same for several quantities, reading the range's samples once for them all.
    static std::vector<RangeDistribution> Of(const RecordingSummary& summary,
                                             const std::vector<Quantity>& quantities, qint64 from,
                                             qint64 to, Path path = Path::Auto);

    Quantity Of() const { return m_quantity; }
    bool Exact() const { return m_exact; }
    std::uint64_t Count() const { return m_count; }
    qint64 TotalMs() const { return m_totalMs; }
    double Min() const { return m_min; }
    double Max() const { return m_max; }

    // NaN without values (without time for the time-weighted one). p in [0, 100].
    double TimePercentile(double p) const;
    double CountPercentile(double p) const;
    // The fraction of the weighted time the value stood at or above x; NaN without time. From
    // the summary it is exact where x is an edge of its bins, else the bin holding x counts whole
    // when its middle is at or above x.
    double FractionOfTimeAtOrAbove(double x) const;
    // `bars` bars of equal width from Min() to Max(), the last one holding Max() (one bar when
    // all values are alike); from the summary a bin falls into the bar of its middle.
    std::vector<Bin> Histogram(int bars) const;
    // The summary's fixed bins that hold values, ascending.
    const std::vector<Bin>& Bins() const { return m_bins; }

    // The time-weighted percentile of bins added up elsewhere (ascending, as Bins(); a bin's
    // low and high may be narrowed to the values it holds), by the summary path's rule: the
    // middle of the bin that holds it, kept within [min, max], the extremes of the values
    // counted in them. NaN without time.
    static double TimePercentileOfBins(const std::vector<Bin>& bins, double p, double min,
                                       double max);

private:
    struct Value {
        double value;
        qint64 ms;
    };

    explicit RangeDistribution(Quantity q);

    // The values of samples [begin, end) with their times, the lines up to rangeEnd counted.
    static void Scan(const RecordingSeries& series, std::size_t begin, std::size_t end,
                     std::size_t rangeEnd, std::vector<RangeDistribution>& into);
    void AddSpans(const RecordingSummary& summary, std::size_t first, std::size_t last);
    void Finish(const QuantityStats* stats);
    void Dense();
    void MakeBins();
    template <class Weight>
    double Percentile(double p, double total, const Weight& weight) const;

    Quantity m_quantity;
    bool m_exact = true;
    std::uint64_t m_count = 0;
    qint64 m_totalMs = 0;
    double m_min;
    double m_max;
    std::vector<Value> m_values;          // exact path: sorted by value
    std::vector<std::uint64_t> m_counts;  // per bin, while adding up
    std::vector<qint64> m_times;
    std::vector<Bin> m_bins;
};
