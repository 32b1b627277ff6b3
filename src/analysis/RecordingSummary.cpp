// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/RecordingSummary.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Every per-quantity array is indexed by the quantity's position, with kQ entries for each block,
// edge or node.
constexpr std::size_t kQ = quantity::kCount;

}  // namespace

// State of one Columns call: the quantity, the window and the column width, plus the columns that
// Visit and ScanLeaf fill in.
struct RecordingSummary::ColumnQuery {
    Quantity q;
    qint64 from;
    qint64 to;
    double width;  // ms per column
    std::vector<SummaryColumn> columns;

    // Maps a time to floor((t - from) / width), clamped into range. With from 0, to 1000 and 10
    // columns the width is 100, so t = 250 gives column 2, and t = 1000 gives 10, clamped to 9. A
    // zero width, when from equals to, puts everything in column 0.
    std::size_t ColumnOf(qint64 t) const {
        if (width <= 0) {
            return 0;
        }
        const double c = std::floor(static_cast<double>(t - from) / width);
        return static_cast<std::size_t>(
            std::clamp(c, 0.0, static_cast<double>(columns.size() - 1)));
    }
};

// All totals are built here at once, so the series' feeder losses must already be set.
RecordingSummary::RecordingSummary(const RecordingSeries& series, std::vector<TimedLevel> levels)
    : m_series(series), m_levels(std::move(levels)) {
    Build();
}

// For a level marked below, "above" means under the level. Both comparisons are strict, so a value
// equal to the level never counts.
bool RecordingSummary::Above(std::size_t level, double value) const {
    const TimedLevel& timed = m_levels[level];
    return timed.below ? value < timed.level : value > timed.level;
}

// What the pass over the samples carries from one sample to the next.
struct RecordingSummary::BuildPass {
    std::array<Sums, kQ> sums{};
    LinkSums links;
    std::vector<qint64> above;  // per level
    std::array<bool, kQ> haveReference{};
    bool previousReading = false;
    bool previousBroken = true;  // the line into the previous sample
    qint64 previousTime = 0;
    // The previous sample's values, NaN where it had none. The line out of that sample uses them
    // for the bins and for above-level time.
    std::array<double, kQ> previousValues{};
    // Hour and offset of the last converted wall time, so samples within one local hour reuse the
    // offset.
    qint64 cachedHour = std::numeric_limits<qint64>::min();
    qint64 cachedOffset = 0;
};

// Samples are cut into blocks of kBlock, so n samples give ceil(n / kBlock) leaves and one more
// edge than leaves. Edge e holds the totals of everything before sample e * kBlock.
void RecordingSummary::Build() {
    const std::size_t blocks = (m_series.Size() + kBlock - 1) / kBlock;
    Level leaves = SizeTotals(blocks);
    BuildPass pass;
    pass.above.assign(m_levels.size(), 0);
    for (std::size_t b = 0; b < blocks; ++b) {
        SummariseBlock(pass, leaves, b);
    }
    if (m_series.Size() > 0) {
        // The last sample has no outgoing line, so its values go to the bins here with 0 ms. Every
        // earlier sample's values are added by AddLineInto of the sample after it.
        AddToBins(pass, m_series.Size() - 1, 0);
    }
    m_bins.Finish();
    // Runs after every edge has been stored by the pass, and only adds to them.
    MoveEdgeLinesBack();
    m_pyramid.clear();
    m_pyramid.push_back(std::move(leaves));
    // Leaves are level 0. Each higher level merges kFan nodes of the level below until one node
    // remains.
    BuildUpperLevels();
}

RecordingSummary::Level RecordingSummary::SizeTotals(std::size_t blocks) {
    // The first value of each quantity; sums of differences from it keep their precision over
    // millions of readings of almost the same value.
    m_reference.assign(kQ, 0.0);
    // Edge 0 stays all zero, so the totals between edges a and b are always the difference of
    // their two entries.
    m_sums.assign((blocks + 1) * kQ, Sums{});
    m_linkSums.assign(blocks + 1, LinkSums{});
    m_aboveSums.assign((blocks + 1) * m_levels.size(), 0);
    Level leaves;
    leaves.tmin.resize(blocks);
    leaves.tmax.resize(blocks);
    leaves.broken.resize(blocks);
    // Infinite starting bounds let the first finite value replace them. A block with no finite
    // value keeps them.
    leaves.min.assign(blocks * kQ, std::numeric_limits<float>::infinity());
    leaves.max.assign(blocks * kQ, -std::numeric_limits<float>::infinity());
    return leaves;
}

void RecordingSummary::SummariseBlock(BuildPass& pass, Level& leaves, std::size_t block) {
    const std::size_t begin = block * kBlock;
    const std::size_t end = std::min(m_series.Size(), begin + kBlock);
    qint64 tmin = std::numeric_limits<qint64>::max();
    qint64 tmax = std::numeric_limits<qint64>::min();
    bool broken = false;
    for (std::size_t i = begin; i < end; ++i) {
        const MeasurementSample& sample = m_series.Sample(i);
        // TimeAt, IsReading and Value with the date read once and the hour's offset kept.
        const std::optional<qint64> wall = RecordingClock::WallMs(sample.date, sample.timeMs);
        const qint64 t = PassTime(pass, i, wall);
        // Same test as IsReading, but using the wall time already computed.
        const bool reading = sample.valid != 0 && wall.has_value();
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
        const std::array<double, kQ> values =
            AddValues(pass, sample, m_series.FeederAt(i), reading, leaves, block);
        if (reading) {
            ++pass.links.readings;
        }
        // The line into sample i is judged from the previous sample's state, so the previous*
        // fields may only be updated after this call.
        const bool lineBroken = AddLineInto(pass, i, t, reading);
        // A leaf is marked broken when any sample in it is no reading, or when any line into its
        // samples is broken, including the line from the previous block's last sample.
        broken = broken || lineBroken || !reading;
        pass.previousBroken = lineBroken;
        pass.previousReading = reading;
        pass.previousTime = t;
        pass.previousValues = values;
    }
    // Edge block + 1 now holds everything up to this block's last sample, except the line leaving
    // it, which MoveEdgeLinesBack adds.
    StoreEdge(pass, block + 1);
    leaves.tmin[block] = tmin;
    leaves.tmax[block] = tmax;
    leaves.broken[block] = broken ? 1 : 0;
}

qint64 RecordingSummary::PassTime(BuildPass& pass, std::size_t i,
                                  const std::optional<qint64>& wall) const {
    // A sample without a real time takes its borrowed time, exactly as TimeAt gives it.
    if (!wall) {
        return m_series.TimeAt(i);
    }
    const qint64 hour = RecordingClock::HourOfWall(*wall);
    if (hour != pass.cachedHour) {
        pass.cachedHour = hour;
        // The offset is asked of the clock once per local hour. A wall time in an hour at UTC+1
        // gives 3,600,000 ms, and every later sample of that hour is simply its wall time minus
        // that.
        pass.cachedOffset = *wall - m_series.Clock().EpochOfWall(*wall);
    }
    return *wall - pass.cachedOffset;
}

std::array<double, kQ> RecordingSummary::AddValues(BuildPass& pass, const MeasurementSample& sample,
                                                   const AntennaMatch& feeder, bool reading,
                                                   Level& leaves, std::size_t block) {
    std::array<double, kQ> values{};
    // The feeder is asked only for readings. A non-reading gets a default AntennaReading, whose
    // values are discarded below anyway.
    const AntennaReading antenna = reading ? feeder.Of(sample) : AntennaReading{};
    for (std::size_t k = 0; k < kQ; ++k) {
        const Quantity q = quantity::kAll[k];
        const float value =
            quantity::IsAntenna(q) ? quantity::ValueOf(antenna, q) : quantity::ValueOf(sample, q);
        values[k] = reading ? static_cast<double>(value) : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(values[k])) {
            values[k] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        // The first finite value of a quantity fixes its reference for the whole summary, so
        // stored and scanned sums share one base.
        if (!pass.haveReference[k]) {
            pass.haveReference[k] = true;
            m_reference[k] = values[k];
        }
        const double d = values[k] - m_reference[k];
        pass.sums[k].s1 += d;
        pass.sums[k].s2 += d * d;
        ++pass.sums[k].n;
        const auto f = static_cast<float>(values[k]);
        leaves.min[block * kQ + k] = std::min(leaves.min[block * kQ + k], f);
        leaves.max[block * kQ + k] = std::max(leaves.max[block * kQ + k], f);
    }
    return values;
}

// The line from i - 1 to i, counted with sample i - 1; whether it is broken.
bool RecordingSummary::AddLineInto(BuildPass& pass, std::size_t i, qint64 t, bool reading) {
    // No line leads into the first sample. The true returned here becomes previousBroken, which is
    // why the line out of sample 0 needs the i == 1 case below to count as a gap start.
    if (i == 0) {
        return true;
    }
    const qint64 dt = t - pass.previousTime;
    const bool joined = m_series.Gaps().Joins(pass.previousReading, reading, dt);
    // Sample i - 1's values go to the bins with the duration of the line out of it, or 0 when that
    // line is broken.
    AddToBins(pass, i - 1, joined ? dt : 0);
    if (!joined) {
        // A backward step adds no gap time, because a negative dt is clamped to 0.
        pass.links.gapMs += std::max<qint64>(dt, 0);
        // Consecutive broken lines form one gap, counted at its first line.
        if (!pass.previousBroken || i == 1) {
            ++pass.links.gapStarts;
        }
        return true;
    }
    pass.links.coveredMs += dt;
    // The value at the line's start holds over the whole line. A 2 s line out of a sample above
    // its level adds 2000 ms, whatever the next value is.
    for (std::size_t l = 0; l < m_levels.size(); ++l) {
        const double v = pass.previousValues[quantity::Index(m_levels[l].quantity)];
        if (std::isfinite(v) && Above(l, v)) {
            pass.above[l] += dt;
        }
    }
    return false;
}

// Reads previousValues, so it must run before they are replaced by the current sample's values.
// NaN values are skipped.
void RecordingSummary::AddToBins(const BuildPass& pass, std::size_t sample, qint64 ms) {
    for (std::size_t k = 0; k < kQ; ++k) {
        const double v = pass.previousValues[k];
        if (std::isfinite(v)) {
            m_bins.Add(sample, k, static_cast<float>(v), ms);
        }
    }
}

// Totals at an edge hold the lines that start before it.
void RecordingSummary::StoreEdge(const BuildPass& pass, std::size_t edge) {
    // Each edge's arrays are laid out edge-major: kQ Sums, one LinkSums, and one above-level total
    // per level.
    for (std::size_t k = 0; k < kQ; ++k) {
        m_sums[edge * kQ + k] = pass.sums[k];
    }
    m_linkSums[edge] = pass.links;
    for (std::size_t l = 0; l < m_levels.size(); ++l) {
        m_aboveSums[edge * m_levels.size() + l] = pass.above[l];
    }
}

// The line out of a block's last sample is counted in the next block's pass; move it back so an
// edge's totals hold exactly the lines starting before it.
void RecordingSummary::MoveEdgeLinesBack() {
    const std::size_t levelCount = m_levels.size();
    // Edge 0 has no line before it, and the last edge has no line after the final sample, so only
    // inner edges are fixed. Each lacks only the line from sample edge * kBlock - 1, and later
    // edges already hold that line from the pass.
    for (std::size_t edge = 1; edge + 1 < m_linkSums.size(); ++edge) {
        const std::size_t first = edge * kBlock;  // the sample after the edge
        const std::size_t last = first - 1;
        const qint64 dt = m_series.TimeAt(first) - m_series.TimeAt(last);
        LinkSums& at = m_linkSums[edge];
        if (m_series.LinkBroken(last)) {
            at.gapMs += std::max<qint64>(dt, 0);
            // The line starts a gap unless the line before it was broken too, the same rule
            // AddLineInto applies.
            if (last == 0 || !m_series.LinkBroken(last - 1)) {
                ++at.gapStarts;
            }
        } else {
            at.coveredMs += dt;
            for (std::size_t l = 0; l < levelCount; ++l) {
                // Value applies the same feeder and NaN rules as the pass, so this time agrees
                // with what AddLineInto would have added.
                const double v = m_series.Value(last, m_levels[l].quantity);
                if (std::isfinite(v) && Above(l, v)) {
                    m_aboveSums[edge * levelCount + l] += dt;
                }
            }
        }
    }
}

void RecordingSummary::BuildUpperLevels() {
    while (m_pyramid.back().Size() > 1) {
        const Level& below = m_pyramid.back();
        // With a fan of 4, 10 leaves give a level of 3 nodes, then a level of 1. A series with no
        // samples has no leaves and gets no upper levels.
        const std::size_t count = (below.Size() + kFan - 1) / kFan;
        Level up;
        up.tmin.assign(count, std::numeric_limits<qint64>::max());
        up.tmax.assign(count, std::numeric_limits<qint64>::min());
        up.broken.assign(count, 0);
        up.min.assign(count * kQ, std::numeric_limits<float>::infinity());
        up.max.assign(count * kQ, -std::numeric_limits<float>::infinity());
        for (std::size_t c = 0; c < below.Size(); ++c) {
            const std::size_t p = c / kFan;
            // Time bounds are the extreme times, not the first and last, since time can run
            // backwards inside a node.
            up.tmin[p] = std::min(up.tmin[p], below.tmin[c]);
            up.tmax[p] = std::max(up.tmax[p], below.tmax[c]);
            up.broken[p] = static_cast<std::uint8_t>(up.broken[p] | below.broken[c]);
            for (std::size_t k = 0; k < kQ; ++k) {
                up.min[p * kQ + k] = std::min(up.min[p * kQ + k], below.min[c * kQ + k]);
                up.max[p * kQ + k] = std::max(up.max[p * kQ + k], below.max[c * kQ + k]);
            }
        }
        m_pyramid.push_back(std::move(up));
    }
}

std::vector<SummaryColumn> RecordingSummary::Columns(Quantity q, qint64 from, qint64 to,
                                                     int columns) const {
    ColumnQuery query{q, from, to, 0.0, {}};
    // An empty or invalid request returns default columns, and none when the count is not
    // positive. This keeps ColumnOf away from an empty column list.
    if (columns <= 0 || from > to || m_pyramid.empty() || m_pyramid.front().Size() == 0) {
        query.columns.resize(static_cast<std::size_t>(std::max(columns, 0)));
        return query.columns;
    }
    query.columns.resize(static_cast<std::size_t>(columns));
    // From 0 to 60000 with 600 columns gives a width of 100 ms.
    query.width = static_cast<double>(to - from) / columns;
    const std::size_t top = m_pyramid.size() - 1;
    for (std::size_t node = 0; node < m_pyramid[top].Size(); ++node) {
        Visit(query, top, node);
    }
    return query.columns;
}

void RecordingSummary::Visit(ColumnQuery& query, std::size_t level, std::size_t node) const {
    const Level& l = m_pyramid[level];
    const qint64 tmin = l.tmin[node];
    const qint64 tmax = l.tmax[node];
    if (tmax < query.from || tmin > query.to) {
        return;
    }
    // A node inside the window and no wider in time than a column is merged whole into the column
    // of its midpoint, even if its samples straddle two columns. This lets wide views read upper
    // nodes instead of samples.
    if (tmin >= query.from && tmax <= query.to && static_cast<double>(tmax - tmin) <= query.width) {
        SummaryColumn& column = query.columns[query.ColumnOf(tmin + (tmax - tmin) / 2)];
        const std::size_t k = quantity::Index(query.q);
        column.min = std::min(column.min, l.min[node * kQ + k]);
        column.max = std::max(column.max, l.max[node * kQ + k]);
        column.gap = column.gap || l.broken[node] != 0;
        return;
    }
    // A leaf that is too wide, or only partly inside the window, is scanned sample by sample.
    if (level == 0) {
        ScanLeaf(query, node);
        return;
    }
    const Level& below = m_pyramid[level - 1];
    // The last node of a level can have fewer than kFan children.
    const std::size_t last = std::min(below.Size(), (node + 1) * kFan);
    for (std::size_t child = node * kFan; child < last; ++child) {
        Visit(query, level - 1, child);
    }
}

void RecordingSummary::ScanLeaf(ColumnQuery& query, std::size_t leaf) const {
    const std::size_t begin = leaf * kBlock;
    const std::size_t end = std::min(m_series.Size(), begin + kBlock);
    // The line into the leaf's first sample comes from the sample before the leaf, which may lie
    // outside the window.
    bool previousReading = begin > 0 && m_series.IsReading(begin - 1);
    qint64 previousTime = begin > 0 ? m_series.TimeAt(begin - 1) : 0;
    for (std::size_t i = begin; i < end; ++i) {
        const qint64 t = m_series.TimeAt(i);
        const bool reading = m_series.IsReading(i);
        const bool lineBroken =
            i == 0 || !m_series.Gaps().Joins(previousReading, reading, t - previousTime);
        previousReading = reading;
        previousTime = t;
        // Samples outside the window still update the previous state, so the next sample's line is
        // judged against its real neighbour.
        if (t < query.from || t > query.to) {
            continue;
        }
        SummaryColumn& column = query.columns[query.ColumnOf(t)];
        column.gap = column.gap || lineBroken || !reading;
        const double v = m_series.Value(i, query.q);
        if (std::isfinite(v)) {
            const auto f = static_cast<float>(v);
            column.min = std::min(column.min, f);
            column.max = std::max(column.max, f);
        }
    }
}

RangeStats RecordingSummary::Statistics(qint64 from, qint64 to) const {
    RangeStats stats;
    stats.msAbove.assign(m_levels.size(), 0);
    std::array<float, kQ> mins{};
    std::array<float, kQ> maxs{};
    mins.fill(std::numeric_limits<float>::infinity());
    maxs.fill(-std::numeric_limits<float>::infinity());
    std::array<Sums, kQ> sums{};
    std::size_t ranges = 0;
    // Each range is a stretch of non-decreasing time within [from, to]. There is more than one
    // only where time ran backwards.
    m_series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
        ++ranges;
        stats.samples += end - begin;
        // Whole blocks inside the range come from prefix totals and the pyramid; only the partial
        // ends are scanned. With a block size of 1000, begin 1500 and end 4200 give edges 2 and 4:
        // samples 1500–1999 and 4000–4199 are scanned, and blocks 2 and 3 come from the totals.
        const std::size_t firstEdge = (begin + kBlock - 1) / kBlock;
        const std::size_t lastEdge = end / kBlock;
        // Values of samples [begin, end).
        if (firstEdge >= lastEdge) {
            ScanValues(begin, end, sums, mins, maxs);
            ScanReadings(begin, end, stats);
        } else {
            ScanValues(begin, firstEdge * kBlock, sums, mins, maxs);
            ScanValues(lastEdge * kBlock, end, sums, mins, maxs);
            ScanReadings(begin, firstEdge * kBlock, stats);
            ScanReadings(lastEdge * kBlock, end, stats);
            stats.readings += m_linkSums[lastEdge].readings - m_linkSums[firstEdge].readings;
            for (std::size_t k = 0; k < kQ; ++k) {
                const Sums& a = m_sums[firstEdge * kQ + k];
                const Sums& b = m_sums[lastEdge * kQ + k];
                sums[k].s1 += b.s1 - a.s1;
                sums[k].s2 += b.s2 - a.s2;
                sums[k].n += b.n - a.n;
            }
            AddRange(firstEdge, lastEdge, mins, maxs);
        }
        // Lines [begin, end - 1): from each sample to the next inside the range.
        const std::size_t lineEnd = end - 1;
        // Lines are split by the sample they start at. Edge totals hold the lines starting before
        // the edge, including the one leaving the edge's last sample. A one-sample range has
        // lineEnd equal to begin, and so no lines.
        const std::size_t firstLineEdge = (begin + kBlock - 1) / kBlock;
        const std::size_t lastLineEdge = lineEnd / kBlock;
        if (firstLineEdge >= lastLineEdge) {
            ScanLinks(begin, lineEnd, begin, stats);
        } else {
            ScanLinks(begin, firstLineEdge * kBlock, begin, stats);
            ScanLinks(lastLineEdge * kBlock, lineEnd, begin, stats);
            const LinkSums& a = m_linkSums[firstLineEdge];
            const LinkSums& b = m_linkSums[lastLineEdge];
            stats.coveredMs += b.coveredMs - a.coveredMs;
            stats.gapMs += b.gapMs - a.gapMs;
            stats.gaps += b.gapStarts - a.gapStarts;
            for (std::size_t l = 0; l < m_levels.size(); ++l) {
                stats.msAbove[l] += m_aboveSums[lastLineEdge * m_levels.size() + l] -
                                    m_aboveSums[firstLineEdge * m_levels.size() + l];
            }
            // A gap running into the range from before it starts, for the range, at its first
            // line; the totals count it where it really started.
            const std::size_t edgeLine = firstLineEdge * kBlock;
            // When begin sits exactly on an edge, no scan covers the range's first line. If that
            // line and the one before it are both broken, the totals counted the gap before the
            // range, so it is added once here. At begin 0 the totals already count it.
            if (edgeLine == begin && edgeLine > 0 && m_series.LinkBroken(edgeLine) &&
                m_series.LinkBroken(edgeLine - 1)) {
                ++stats.gaps;
            }
        }
    });
    // Every range after the first follows a backward step, so k ranges mean k - 1 steps inside the
    // window.
    stats.backwardSteps = ranges > 0 ? ranges - 1 : 0;
    for (std::size_t k = 0; k < kQ; ++k) {
        QuantityStats& q = stats.quantities[k];
        q.count = sums[k].n;
        if (q.count == 0) {
            continue;
        }
        const auto n = static_cast<double>(q.count);
        // The sums are of differences from the reference. Values 230 and 232 with reference 230
        // give s1 = 2, s2 = 4 and n = 2, so the mean offset is 1, the mean 231, the variance 4 / 2
        // - 1 = 1 and the deviation 1.
        const double meanOffset = sums[k].s1 / n;
        q.mean = m_reference[k] + meanOffset;
        q.min = static_cast<double>(mins[k]);
        q.max = static_cast<double>(maxs[k]);
        // Clamping keeps rounding from placing the mean outside the float bounds.
        q.mean = std::clamp(q.mean, q.min, q.max);
        // Cancellation can push s2 / n minus the squared offset slightly below zero, so it is
        // floored at 0. A constant quantity reports exactly 0.
        const double variance = std::max(0.0, sums[k].s2 / n - meanOffset * meanOffset);
        q.stdDev = q.min == q.max ? 0.0 : std::sqrt(variance);
    }
    return stats;
}

// Covers leaves [lo, hi) with the fewest nodes. At each level it visits nodes from lo up to a
// multiple of kFan and from hi down to one, then divides both by kFan. At the top it visits every
// node left. With a fan of 4, leaves [3, 13) give leaf 3, leaf 12, then level-1 nodes 1 and 2
// (leaves 4 to 11).
template <class NodeVisitor>
void RecordingSummary::ForEachNode(std::size_t lo, std::size_t hi, const NodeVisitor& visit) const {
    for (std::size_t level = 0; lo < hi; ++level) {
        if (level + 1 == m_pyramid.size()) {
            for (std::size_t node = lo; node < hi; ++node) {
                visit(level, node);
            }
            break;
        }
        while (lo < hi && lo % kFan != 0) {
            visit(level, lo++);
        }
        while (lo < hi && hi % kFan != 0) {
            visit(level, --hi);
        }
        lo /= kFan;
        hi /= kFan;
    }
}

void RecordingSummary::AddRange(std::size_t firstLeaf, std::size_t lastLeaf,
                                std::array<float, kQ>& mins, std::array<float, kQ>& maxs) const {
    // Bounds of whole leaves [firstLeaf, lastLeaf), read from the fewest nodes that cover them.
    ForEachNode(firstLeaf, lastLeaf, [&](std::size_t level, std::size_t node) {
        const Level& l = m_pyramid[level];
        for (std::size_t k = 0; k < kQ; ++k) {
            mins[k] = std::min(mins[k], l.min[node * kQ + k]);
            maxs[k] = std::max(maxs[k], l.max[node * kQ + k]);
        }
    });
}

namespace {

bool Beyond(const TimedLevel& timed, double value) {
    // Same comparison as Above, except that NaN and infinities never count.
    return std::isfinite(value) && (timed.below ? value < timed.level : value > timed.level);
}

}  // namespace

qint64 RecordingSummary::ScanBeyond(std::size_t begin, std::size_t end,
                                    const TimedLevel& timed) const {
    qint64 ms = 0;
    if (begin >= end) {
        return ms;
    }
    // LinkBroken with each sample's time converted once.
    qint64 time = m_series.TimeAt(begin);
    bool reading = m_series.IsReading(begin);
    for (std::size_t i = begin; i < end; ++i) {
        // Reads sample i + 1, so end must not pass Size() - 1; callers pass a line end.
        const qint64 nextTime = m_series.TimeAt(i + 1);
        const bool nextReading = m_series.IsReading(i + 1);
        const qint64 dt = nextTime - time;
        // Only joined lines count, each with the value at its start, as in AddLineInto.
        if (m_series.Gaps().Joins(reading, nextReading, dt) &&
            Beyond(timed, m_series.Value(i, timed.quantity))) {
            ms += dt;
        }
        time = nextTime;
        reading = nextReading;
    }
    return ms;
}

qint64 RecordingSummary::NodeBeyond(std::size_t level, std::size_t node,
                                    const TimedLevel& timed) const {
    // A node at level L covers kFan^L leaves, and the last one may be cut short at the leaf count.
    std::size_t span = 1;
    for (std::size_t l = 0; l < level; ++l) {
        span *= kFan;
    }
    const std::size_t leaves = m_pyramid.front().Size();
    const std::size_t first = node * span;
    const std::size_t last = std::min(leaves, first + span);
    const std::size_t k = quantity::Index(timed.quantity);
    const float low = m_pyramid[level].min[node * kQ + k];
    const float high = m_pyramid[level].max[node * kQ + k];
    // Prefix differences give how many finite values of the quantity and how many readings lie in
    // the node's leaves.
    const std::uint64_t finite = m_sums[last * kQ + k].n - m_sums[first * kQ + k].n;
    const std::uint64_t readings = m_linkSums[last].readings - m_linkSums[first].readings;
    // If every reading has a finite value and even the least extreme one (max for a below level,
    // min otherwise) is beyond, every covered line starting in the node counts. A non-reading
    // breaks its lines, so covered lines start only at readings.
    const bool allBeyond =
        finite == readings && Beyond(timed, static_cast<double>(timed.below ? high : low));
    // With no finite value, or with even the most extreme one not beyond, no line in the node
    // counts.
    const bool noneBeyond =
        finite == 0 || !Beyond(timed, static_cast<double>(timed.below ? low : high));
    if (allBeyond) {
        return m_linkSums[last].coveredMs - m_linkSums[first].coveredMs;
    }
    if (noneBeyond) {
        return 0;
    }
    // Only mixed nodes are split further, down to leaves scanned line by line.
    if (level == 0) {
        // The lines that start in the leaf, the last one leaving it included.
        const std::size_t lineEnd = m_series.Size() > 0 ? m_series.Size() - 1 : 0;
        return ScanBeyond(first * kBlock, std::min(lineEnd, last * kBlock), timed);
    }
    qint64 ms = 0;
    const std::size_t children = m_pyramid[level - 1].Size();
    for (std::size_t child = node * kFan; child < std::min(children, (node + 1) * kFan); ++child) {
        ms += NodeBeyond(level - 1, child, timed);
    }
    return ms;
}

std::vector<qint64> RecordingSummary::TimeBeyond(qint64 from, qint64 to,
                                                 const std::vector<TimedLevel>& levels) const {
    std::vector<qint64> ms(levels.size(), 0);
    // The same split as the lines in Statistics: partial ends are scanned and whole leaves are
    // resolved by NodeBeyond on the fewest nodes. It works for any levels given, not only the
    // summary's own.
    m_series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
        const std::size_t lineEnd = end - 1;
        const std::size_t firstEdge = (begin + kBlock - 1) / kBlock;
        const std::size_t lastEdge = lineEnd / kBlock;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            if (firstEdge >= lastEdge) {
                ms[l] += ScanBeyond(begin, lineEnd, levels[l]);
                continue;
            }
            ms[l] += ScanBeyond(begin, firstEdge * kBlock, levels[l]) +
                     ScanBeyond(lastEdge * kBlock, lineEnd, levels[l]);
            ForEachNode(firstEdge, lastEdge, [&](std::size_t level, std::size_t node) {
                ms[l] += NodeBeyond(level, node, levels[l]);
            });
        }
    });
    return ms;
}

// Per-sample version of what AddValues stores, used for the partial ends of a range. It uses the
// same reference, so scanned and stored sums can be added together.
void RecordingSummary::ScanValues(std::size_t begin, std::size_t end, std::array<Sums, kQ>& sums,
                                  std::array<float, kQ>& mins, std::array<float, kQ>& maxs) const {
    for (std::size_t i = begin; i < end; ++i) {
        for (std::size_t k = 0; k < kQ; ++k) {
            const double v = m_series.Value(i, quantity::kAll[k]);
            if (!std::isfinite(v)) {
                continue;
            }
            const double d = v - m_reference[k];
            sums[k].s1 += d;
            sums[k].s2 += d * d;
            ++sums[k].n;
            mins[k] = std::min(mins[k], static_cast<float>(v));
            maxs[k] = std::max(maxs[k], static_cast<float>(v));
        }
    }
}

// Counts readings one by one, the same count the pass keeps in links.readings.
void RecordingSummary::ScanReadings(std::size_t begin, std::size_t end, RangeStats& stats) const {
    for (std::size_t i = begin; i < end; ++i) {
        if (m_series.IsReading(i)) {
            ++stats.readings;
        }
    }
}

// Per-line version of the line totals, for a range's partial ends. In the tail part, gap starts
// are judged by the line before, matching the edge totals.
void RecordingSummary::ScanLinks(std::size_t begin, std::size_t end, std::size_t rangeBegin,
                                 RangeStats& stats) const {
    for (std::size_t i = begin; i < end; ++i) {
        // A line out of sample i reads sample i + 1, so end must not pass the last sample.
        const qint64 dt = m_series.TimeAt(i + 1) - m_series.TimeAt(i);
        if (m_series.LinkBroken(i)) {
            stats.gapMs += std::max<qint64>(dt, 0);
            // A gap counts where it starts, or at the range's first line when it runs into it.
            if (i == rangeBegin || !m_series.LinkBroken(i - 1)) {
                ++stats.gaps;
            }
        } else {
            stats.coveredMs += dt;
            for (std::size_t l = 0; l < m_levels.size(); ++l) {
                const double v = m_series.Value(i, m_levels[l].quantity);
                if (std::isfinite(v) && Above(l, v)) {
                    stats.msAbove[l] += dt;
                }
            }
        }
    }
}

// Counts the memory held beyond the series by capacity rather than size. Broken flags take one
// byte each.
std::size_t RecordingSummary::ExtraBytes() const {
    std::size_t bytes = m_sums.capacity() * sizeof(Sums) +
                        m_linkSums.capacity() * sizeof(LinkSums) +
                        m_aboveSums.capacity() * sizeof(qint64) + m_bins.Bytes();
    for (const Level& l : m_pyramid) {
        bytes += l.tmin.capacity() * sizeof(qint64) + l.tmax.capacity() * sizeof(qint64) +
                 l.broken.capacity() + (l.min.capacity() + l.max.capacity()) * sizeof(float);
    }
    return bytes;
}
