// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/DistributionFigures.h"

#include "logtool/report/ReportNumber.h"

#include <algorithm>
#include <cmath>

namespace {

// p is cut to a whole number for the key: 95 gives "p95", and a fractional p loses its fraction.
QString PercentileKey(double p) {
    return QStringLiteral("p%1").arg(static_cast<int>(p));
}

}  // namespace

// Only Held steps carry time. Reading steps are instants and Unknown steps carry no values, so
// percentiles weigh each value by how long it stood.
void DistributionFigures::Take(std::span<const FigureStep> steps) {
    for (const FigureStep& step : steps) {
        if (step.kind == FigureStep::Kind::Held) {
            Held(step.values, step.to - step.from);
        }
    }
}

void DistributionFigures::Held(const QuantityValues& values, qint64 ms) {
    for (std::size_t k = 0; k < quantity::kCount; ++k) {
        const float v = values[k];
        // Non-finite values are skipped, for example an antenna quantity with no feeder loss
        // known. That time is then left out of this quantity's totalMs, while other quantities
        // still count it.
        if (!std::isfinite(v)) {
            continue;
        }
        Times& times = m_times[k];
        if (times.dense.empty()) {
            // Back in the day, or first in it: every bin gets its slot again.
            times.dense =
                m_tables != nullptr ? m_tables->Take() : std::vector<Slot>(ValueBins::kBins);
            for (const Used& used : times.sparse) {
                times.dense[used.bin] = used.slot;
            }
            times.sparse = {};
        }
        // The fixed bin chosen by BinOf is narrowed by its slot's min and max to the values that
        // actually fell in it.
        Slot& slot = times.dense[ValueBins::BinOf(v)];
        slot.ms += ms;
        slot.min = std::min(slot.min, v);
        slot.max = std::max(slot.max, v);
        times.totalMs += ms;
        times.min = std::min(times.min, v);
        times.max = std::max(times.max, v);
    }
}

// Quantities that never had a finite value, or are already sealed, have no dense table and are
// skipped. Scanning bins upward keeps sparse ascending. shrink_to_fit leaves the sealed day
// holding just the used bins.
void DistributionFigures::Seal() {
    for (Times& times : m_times) {
        if (times.dense.empty()) {
            continue;
        }
        times.sparse.clear();
        for (std::uint32_t bin = 0; bin < ValueBins::kBins; ++bin) {
            if (times.dense[bin].ms > 0) {
                times.sparse.push_back({bin, times.dense[bin]});
            }
        }
        times.sparse.shrink_to_fit();
        Return(times.dense);
    }
}

// Tables of quantities never sealed go back to the pool, so it gets them back even when the stream
// ends inside a day.
DistributionFigures::~DistributionFigures() {
    for (Times& times : m_times) {
        if (!times.dense.empty()) {
            Return(times.dense);
        }
    }
}

// Without a pool the table is simply freed. Either way, dense is left empty, which marks the
// quantity as sealed for Held and Seal.
void DistributionFigures::Return(std::vector<Slot>& dense) {
    if (m_tables != nullptr) {
        // Few slots are used: emptying them is cheaper than a new table.
        for (Slot& slot : dense) {
            if (slot.ms != 0) {
                slot = Slot{};
            }
        }
        m_tables->Give(std::move(dense));
    }
    dense = {};
}

// At any time only one of dense and sparse holds slots: Held empties sparse when it fills dense,
// and Seal empties dense. Reading both never counts a bin twice, and both come out in ascending
// bin order.
std::vector<RangeDistribution::Bin> DistributionFigures::BinsOf(const Times& times) const {
    // Each bin narrowed to the values it holds: its middle is then theirs.
    std::vector<RangeDistribution::Bin> bins;
    const auto add = [&](const Slot& slot) {
        bins.push_back({static_cast<double>(slot.min), static_cast<double>(slot.max), 0, slot.ms});
    };
    for (const Slot& slot : times.dense) {
        if (slot.ms > 0) {
            add(slot);
        }
    }
    for (const Used& used : times.sparse) {
        add(used.slot);
    }
    return bins;
}

qint64 DistributionFigures::TimeMs(Quantity q) const {
    return m_times[quantity::Index(q)].totalMs;
}

// The whole quantity's min and max are passed as well. A steady transmitter reading 1000.0 W all
// day fills one bin whose min and max are both 1000.0, so every percentile comes out as 1000.0.
double DistributionFigures::Percentile(Quantity q, double p) const {
    const Times& times = m_times[quantity::Index(q)];
    if (times.totalMs <= 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return RangeDistribution::TimePercentileOfBins(BinsOf(times), p, static_cast<double>(times.min),
                                                   static_cast<double>(times.max));
}

// Percentiles are written at the precision of a recorded value, as the minimum and maximum are.
void DistributionFigures::AddJson(QJsonObject& object) const {
    // The existing "quantities" object and each quantity's object are read and inserted back,
    // because QJsonObject holds values. Members other figures put there are kept, and time_s and
    // the percentiles are added beside them.
    QJsonObject quantities = object.value(QStringLiteral("quantities")).toObject();
    for (const Quantity q : quantity::kAll) {
        const QString key = QString::fromLatin1(quantity::Key(q));
        QJsonObject figures = quantities.value(key).toObject();
        figures.insert(QStringLiteral("time_s"), report_number::SecondsJson(TimeMs(q)));
        for (const double p : RangeDistribution::kPercents) {
            figures.insert(PercentileKey(p),
                           report_number::ValueJson(static_cast<float>(Percentile(q, p))));
        }
        quantities.insert(key, figures);
    }
    object.insert(QStringLiteral("quantities"), quantities);
}

// Names and cells are pushed in pairs: per quantity its time, then each percentile. Both lists
// stay the same length, and the names do not depend on the data.
void DistributionFigures::AddCsv(QStringList& names, QStringList& cells) const {
    for (const Quantity q : quantity::kAll) {
        const QString key = QString::fromLatin1(quantity::Key(q));
        names << key + QStringLiteral("_time_s");
        cells << report_number::Seconds(TimeMs(q));
        for (const double p : RangeDistribution::kPercents) {
            names << key + u'_' + PercentileKey(p);
            cells << report_number::Value(static_cast<float>(Percentile(q, p)));
        }
    }
}
