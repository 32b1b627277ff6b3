#include "analysis/RangeDistribution.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

RangeDistribution::RangeDistribution(const RecordingSummary& summary, Quantity q, qint64 from,
                                     qint64 to, Path path)
    : m_quantity(q), m_min(kNaN), m_max(kNaN) {
    const RecordingSeries& series = summary.Series();
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t samples = 0;
    series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
        ranges.emplace_back(begin, end);
        samples += end - begin;
    });
    m_exact = path == Path::Exact || samples <= kExactSamples;
    std::vector<ValueBins::Entry> entries;
    constexpr std::size_t kSpan = ValueBins::kSpan;
    for (const auto& [begin, end] : ranges) {
        // Whole stretches whose lines all lie in the range: each value's line goes to the next
        // sample, which must be in the range too.
        const std::size_t firstSpan = (begin + kSpan - 1) / kSpan;
        const std::size_t lastSpan = (end - 1) / kSpan;
        if (m_exact || firstSpan >= lastSpan) {
            Scan(series, begin, end, end);
            continue;
        }
        Scan(series, begin, firstSpan * kSpan, end);
        Scan(series, lastSpan * kSpan, end, end);
        AddSpans(summary, firstSpan, lastSpan, entries);
    }
    if (m_exact) {
        std::sort(m_values.begin(), m_values.end(),
                  [](const Value& a, const Value& b) { return a.value < b.value; });
        if (!m_values.empty()) {
            m_min = m_values.front().value;
            m_max = m_values.back().value;
        }
    } else {
        const QuantityStats stats = summary.Statistics(from, to).Of(q);
        m_min = stats.min;
        m_max = stats.max;
    }
    for (const Value& v : m_values) {
        entries.push_back({ValueBins::BinOf(static_cast<float>(v.value)), 1, v.ms});
    }
    if (!m_exact) {
        m_values = {};
    }
    MakeBins(std::move(entries));
}

void RangeDistribution::Scan(const RecordingSeries& series, std::size_t begin, std::size_t end,
                             std::size_t rangeEnd) {
    for (std::size_t i = begin; i < end; ++i) {
        const double v = series.Value(i, m_quantity);
        if (!std::isfinite(v)) {
            continue;
        }
        const bool timed = i + 1 < rangeEnd && !series.LinkBroken(i);
        m_values.push_back({v, timed ? series.TimeAt(i + 1) - series.TimeAt(i) : 0});
    }
}

void RangeDistribution::AddSpans(const RecordingSummary& summary, std::size_t first,
                                 std::size_t last, std::vector<ValueBins::Entry>& entries) const {
    const std::size_t k = quantity::Index(m_quantity);
    for (std::size_t span = first; span < last; ++span) {
        const std::vector<ValueBins::Entry>& of = summary.Bins().Of(span, k);
        entries.insert(entries.end(), of.begin(), of.end());
    }
}

void RangeDistribution::MakeBins(std::vector<ValueBins::Entry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const ValueBins::Entry& a, const ValueBins::Entry& b) { return a.bin < b.bin; });
    for (std::size_t i = 0; i < entries.size();) {
        Bin bin{ValueBins::Low(entries[i].bin), ValueBins::High(entries[i].bin), 0, 0};
        const std::uint32_t key = entries[i].bin;
        for (; i < entries.size() && entries[i].bin == key; ++i) {
            bin.count += entries[i].count;
            bin.ms += entries[i].ms;
        }
        m_count += bin.count;
        m_totalMs += bin.ms;
        m_bins.push_back(bin);
    }
}

template <class Weight>
double RangeDistribution::Percentile(double p, double total, const Weight& weight) const {
    if (!(total > 0) || !(p >= 0 && p <= 100)) {
        return kNaN;
    }
    // Integer weights sum exactly, so the comparison with p % of the total is exact too.
    const double target = p * total;
    double sum = 0;
    if (m_exact) {
        for (const Value& v : m_values) {
            const double w = weight(v.ms, 1);
            sum += w;
            if (w > 0 && sum * 100.0 >= target) {
                return v.value;
            }
        }
        return m_values.empty() ? kNaN : m_values.back().value;
    }
    for (const Bin& b : m_bins) {
        const double w = weight(b.ms, b.count);
        sum += w;
        if (w > 0 && sum * 100.0 >= target) {
            return std::clamp((b.low + b.high) / 2.0, m_min, m_max);
        }
    }
    return m_max;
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
        edges[j] = m_min + (m_max - m_min) * static_cast<double>(j) / static_cast<double>(n);
    }
    edges[n] = m_max;
    for (std::size_t j = 0; j < n; ++j) {
        out.push_back({edges[j], edges[j + 1], 0, 0});
    }
    // A value's bar is the last whose low edge is at or below it.
    const auto barOf = [&](double v) {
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
            Bin& bar = out[barOf(std::clamp((b.low + b.high) / 2.0, m_min, m_max))];
            bar.count += b.count;
            bar.ms += b.ms;
        }
    }
    return out;
}
