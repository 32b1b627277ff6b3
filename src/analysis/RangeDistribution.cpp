// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/RangeDistribution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// NaN stands for "no answer": min and max before any value, and a percentile that cannot be given.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN for p fails both comparisons, so it is refused like an out-of-range p.
bool Asked(double p, double total) {
    return total > 0 && p >= 0 && p <= 100;
}

// Nearest rank over ascending bins: the bin where the weights reach p % of the total.
template <class Weight>
double BinPercentile(const std::vector<RangeDistribution::Bin>& bins, double p, double total,
                     double min, double max, const Weight& weight) {
    if (!Asked(p, total)) {
        return kNaN;
    }
    // Integer weights sum exactly, so the comparison with p % of the total is exact too.
    const double target = p * total;
    // Compares sum * 100 with p * total instead of dividing. For bin weights 30, 0, 70 and p = 50,
    // the target is 5000; the first bin reaches 3000, the empty bin is passed by the w > 0 test,
    // and the third reaches 10000, so it holds the percentile. The same test keeps p = 0 from
    // stopping on a bin of no weight.
    double sum = 0;
    for (const RangeDistribution::Bin& b : bins) {
        const double w = weight(b.ms, b.count);
        sum += w;
        if (w > 0 && sum * 100.0 >= target) {
            const double middle = (b.low + b.high) / 2.0;
            // A bin's middle can lie outside the values it holds; for a single value, the result
            // is pulled back to it. With NaN extremes, min <= max is false and the middle stands
            // unclamped.
            return min <= max ? std::clamp(middle, min, max) : middle;
        }
    }
    // Only reached when the loop ends without meeting the target.
    return max;
}

}  // namespace

// Min and max stay NaN until Finish sets them, and they remain NaN for a range without values.
RangeDistribution::RangeDistribution(Quantity q) : m_quantity(q), m_min(kNaN), m_max(kNaN) {}

// Runs the several-quantity path for one quantity and moves out its only result.
RangeDistribution::RangeDistribution(const RecordingSummary& summary, Quantity q, qint64 from,
                                     qint64 to, Path path)
    : RangeDistribution(std::move(Of(summary, {q}, from, to, path).front())) {}

std::vector<RangeDistribution> RangeDistribution::Of(const RecordingSummary& summary,
                                                     const std::vector<Quantity>& quantities,
                                                     qint64 from, qint64 to, Path path) {
    std::vector<RangeDistribution> all;
    for (const Quantity q : quantities) {
        all.push_back(RangeDistribution(q));
    }
    const RecordingSeries& series = summary.Series();
    // The ranges are gathered first, so the total sample count decides the path before any sample
    // is read.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t samples = 0;
    series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
        ranges.emplace_back(begin, end);
        samples += end - begin;
    });
    const bool exact = path == Path::Exact || samples <= kExactSamples;
    constexpr std::size_t kSpan = ValueBins::kSpan;
    for (const auto& [begin, end] : ranges) {
        // Whole stretches whose lines all lie in the range: each value's line goes to the next
        // sample, which must be in the range too.
        const std::size_t firstSpan = (begin + kSpan - 1) / kSpan;
        // lastSpan is the span holding the range's last sample and is always read sample by
        // sample. Were kSpan 100, begin 150 and end 420 give firstSpan 2 and lastSpan 4: samples
        // 150..199 and 400..419 are scanned, and spans 2 and 3 come from the summary. With end
        // 400, lastSpan is 3 and is scanned instead.
        const std::size_t lastSpan = (end - 1) / kSpan;
        // No whole span lies between the ends, so the whole range is scanned.
        if (exact || firstSpan >= lastSpan) {
            Scan(series, begin, end, end, all);
            continue;
        }
        // Both scans count lines up to `end`, so the head's last sample keeps its line to the
        // first sample of span firstSpan.
        Scan(series, begin, firstSpan * kSpan, end, all);
        Scan(series, lastSpan * kSpan, end, end, all);
        for (RangeDistribution& d : all) {
            d.AddSpans(summary, firstSpan, lastSpan);
        }
    }
    std::optional<RangeStats> stats;
    if (!exact) {
        // The summary path takes min and max from the range's statistics, since its bins give only
        // bin edges.
        stats = summary.Statistics(from, to);
    }
    for (RangeDistribution& d : all) {
        // Set before Finish, which branches on it.
        d.m_exact = exact;
        d.Finish(stats ? &stats->Of(d.m_quantity) : nullptr);
    }
    return all;
}

void RangeDistribution::Scan(const RecordingSeries& series, std::size_t begin, std::size_t end,
                             std::size_t rangeEnd, std::vector<RangeDistribution>& into) {
    if (begin >= end) {
        return;
    }
    // Each sample's time and whether it is a reading taken once: the line's rule as LinkBroken.
    qint64 time = series.TimeAt(begin);
    bool reading = series.IsReading(begin);
    // Each next sample's time and kind are carried into the following pass, so every sample is
    // read once.
    for (std::size_t i = begin; i < end; ++i) {
        qint64 ms = 0;
        qint64 nextTime = time;
        bool nextReading = false;
        // The range's last sample has no next sample inside the range, so it counts with no time;
        // a line that Joins refuses also leaves 0.
        if (i + 1 < rangeEnd) {
            nextTime = series.TimeAt(i + 1);
            nextReading = series.IsReading(i + 1);
            if (series.Gaps().Joins(reading, nextReading, nextTime - time)) {
                ms = nextTime - time;
            }
        }
        // A status-only sample adds no value, but its time still moves the walk on.
        if (reading) {
            const MeasurementSample& sample = series.Sample(i);
            for (RangeDistribution& d : into) {
                const auto v = static_cast<double>(quantity::ValueOf(sample, d.m_quantity));
                // A non-finite value, such as NaN for an antenna quantity, is dropped for that
                // quantity alone, so counts can differ between quantities.
                if (std::isfinite(v)) {
                    d.m_values.push_back({v, ms});
                }
            }
        }
        time = nextTime;
        reading = nextReading;
    }
}

void RangeDistribution::AddSpans(const RecordingSummary& summary, std::size_t first,
                                 std::size_t last) {
    // Spans from `first` up to but not including `last` are added, each stored bin entry going
    // into the dense sums at its bin index.
    const std::size_t k = quantity::Index(m_quantity);
    Dense();
    for (std::size_t span = first; span < last; ++span) {
        for (const ValueBins::Entry& e : summary.Bins().Of(span, k)) {
            m_counts[e.bin] += e.count;
            m_times[e.bin] += e.ms;
        }
    }
}

// Every possible bin at once: adding up is then one pass, with no sort.
void RangeDistribution::Dense() {
    // Allocates only when empty, so the call in MakeBins keeps the sums that AddSpans made.
    if (m_counts.empty()) {
        m_counts.assign(ValueBins::kBins, 0);
        m_times.assign(ValueBins::kBins, 0);
    }
}

void RangeDistribution::Finish(const QuantityStats* stats) {
    if (m_exact) {
        // After the sort, the extremes are the two ends; an empty range leaves them NaN.
        std::sort(m_values.begin(), m_values.end(),
                  [](const Value& a, const Value& b) { return a.value < b.value; });
        if (!m_values.empty()) {
            m_min = m_values.front().value;
            m_max = m_values.back().value;
        }
    } else if (stats != nullptr) {
        m_min = stats->min;
        m_max = stats->max;
    }
    // Runs on both paths, so Bins() is filled either way.
    MakeBins();
    if (!m_exact) {
        // On the summary path, the scanned values are only the ends' samples; percentiles there
        // read the bins, so the values are let go.
        m_values = {};
    }
}

void RangeDistribution::MakeBins() {
    Dense();
    // Adds the scanned values (all of them on the exact path, the ends' on the summary path) to
    // the span sums.
    for (const Value& v : m_values) {
        const std::uint32_t bin = ValueBins::BinOf(static_cast<float>(v.value));
        ++m_counts[bin];
        m_times[bin] += v.ms;
    }
    // Keeps only non-empty bins, in ascending bin order; m_count and m_totalMs are the sums of
    // these.
    for (std::uint32_t bin = 0; bin < ValueBins::kBins; ++bin) {
        if (m_counts[bin] == 0) {
            continue;
        }
        m_bins.push_back({ValueBins::Low(bin), ValueBins::High(bin), m_counts[bin], m_times[bin]});
        m_count += m_counts[bin];
        m_totalMs += m_times[bin];
    }
    m_counts = {};
    m_times = {};
}

template <class Weight>
double RangeDistribution::Percentile(double p, double total, const Weight& weight) const {
    if (!m_exact) {
        return BinPercentile(m_bins, p, total, m_min, m_max, weight);
    }
    if (!Asked(p, total)) {
        return kNaN;
    }
    const double target = p * total;
    double sum = 0;
    // The same rule as BinPercentile, with each value counted once. A value that stood no time has
    // weight 0, so it is never a time percentile.
    for (const Value& v : m_values) {
        const double w = weight(v.ms, 1);
        sum += w;
        if (w > 0 && sum * 100.0 >= target) {
            return v.value;
        }
    }
    // Reached only if the loop ends without meeting the target.
    return m_values.empty() ? kNaN : m_values.back().value;
}

double RangeDistribution::TimePercentileOfBins(const std::vector<Bin>& bins, double p, double min,
                                               double max) {
    // Bins whose times are all 0 give a total of 0, which Asked turns into NaN.
    double total = 0;
    for (const Bin& b : bins) {
        total += static_cast<double>(b.ms);
    }
    return BinPercentile(bins, p, total, min, max,
                         [](qint64 ms, std::uint64_t) { return static_cast<double>(ms); });
}

double RangeDistribution::TimePercentile(double p) const {
    return Percentile(p, static_cast<double>(m_totalMs),
                      [](qint64 ms, std::uint64_t) { return static_cast<double>(ms); });
}

double RangeDistribution::CountPercentile(double p) const {
    return Percentile(p, static_cast<double>(m_count),
                      [](qint64, std::uint64_t count) { return static_cast<double>(count); });
}

double RangeDistribution::FractionOfTimeAtOrAbove(double x) const {
    if (m_totalMs <= 0) {
        return kNaN;
    }
    qint64 ms = 0;
    if (m_exact) {
        for (const Value& v : m_values) {
            if (v.value >= x) {
                ms += v.ms;
            }
        }
    } else {
        for (const Bin& b : m_bins) {
            // A bin [10, 11) counts whole for x = 10.4, since its middle 10.5 is at or above x,
            // but not at all for x = 10.6.
            if (b.low >= x || (b.low + b.high) / 2.0 >= x) {
                ms += b.ms;
            }
        }
    }
    return static_cast<double>(ms) / static_cast<double>(m_totalMs);
}

std::vector<RangeDistribution::Bin> RangeDistribution::Histogram(int bars) const {
    std::vector<Bin> out;
    if (bars <= 0 || m_count == 0) {
        return out;
    }
    // All values alike: one bar of no width holds them.
    const auto n = m_min < m_max ? static_cast<std::size_t>(bars) : std::size_t{1};
    std::vector<double> edges(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        // Equal steps from min to max; edges[n] is then set to max exactly, so rounding cannot
        // leave max beyond the last edge.
        edges[j] = m_min + (m_max - m_min) * static_cast<double>(j) / static_cast<double>(n);
    }
    edges[n] = m_max;
    for (std::size_t j = 0; j < n; ++j) {
        out.push_back({edges[j], edges[j + 1], 0, 0});
    }
    // A value's bar is the last whose low edge is at or below it.
    const auto barOf = [&](double v) {
        // The search leaves out the last edge, so max lands in the last bar, and a value below min
        // gives -1, which is raised to bar 0. With min 0, max 10 and 5 bars, the edges are 0, 2,
        // 4, 6, 8, 10; 4 goes to bar 2 and 10 goes to bar 4.
        const auto above = std::upper_bound(edges.begin(), edges.begin() + static_cast<long>(n), v);
        return static_cast<std::size_t>(std::max<long>(0, (above - edges.begin()) - 1));
    };
    if (m_exact) {
        for (const Value& v : m_values) {
            Bin& bar = out[barOf(v.value)];
            ++bar.count;
            bar.ms += v.ms;
        }
    } else {
        for (const Bin& b : m_bins) {
            // A summary bin's middle is clamped to [min, max], so bins at either extreme fall into
            // the first or last bar.
            Bin& bar = out[barOf(std::clamp((b.low + b.high) / 2.0, m_min, m_max))];
            bar.count += b.count;
            bar.ms += b.ms;
        }
    }
    return out;
}
