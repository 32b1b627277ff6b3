// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/RangeTable.h"

#include "analysis/TimeText.h"

#include <cmath>

// Builds the range table as rows of strings, header first, along with its caption. Rows gives each
// shown quantity a row with its statistics and time-weighted percentiles. A count-weighted row
// goes beneath only when some formatted percentile differs. Then come one row per alarm level with
// its time, and a closing gaps row. Every row has the header's width, with empty cells where a
// column does not apply.
QString RangeTable::Number(double value) {
    // Six significant digits, with "-" for infinities and NaN.
    return std::isfinite(value) ? QString::number(value, 'g', 6) : QStringLiteral("-");
}

QString RangeTable::Duration(qint64 ms) {
    return TimeText::Duration(ms);
}

std::vector<QStringList> RangeTable::Rows(const RangeStats& stats, const std::vector<Shown>& shown,
                                          const std::vector<QString>& levelNames) {
    std::vector<QStringList> rows;
    QStringList header{tr("Quantity"), tr("Minimum"), tr("Maximum"), tr("Mean"), tr("Std dev")};
    for (const double p : RangeDistribution::kPercents) {
        header << QStringLiteral("p%1").arg(p);
    }
    header << tr("Time");
    rows.push_back(header);
    const auto blank = [&] {
        QStringList row;
        for (qsizetype c = 0; c < header.size(); ++c) {
            row << QString();
        }
        return row;
    };
    for (const Shown& s : shown) {
        const RangeDistribution& d = *s.distribution;
        const QuantityStats& q = stats.Of(d.Of());
        QStringList row = blank();
        row[0] = s.name;
        row[1] = Number(q.min);
        row[2] = Number(q.max);
        row[3] = Number(q.mean);
        row[4] = Number(q.stdDev);
        QStringList byCount = blank();
        byCount[0] = tr("%1, by count").arg(s.name);
        bool differ = false;
        for (std::size_t i = 0; i < RangeDistribution::kPercents.size(); ++i) {
            const double p = RangeDistribution::kPercents[i];
            const auto column =
                static_cast<qsizetype>(kFirstPercentileColumn) + static_cast<qsizetype>(i);
            row[column] = Number(d.TimePercentile(p));
            byCount[column] = Number(d.CountPercentile(p));
            // The comparison is on formatted text, so differences beyond six significant digits
            // add no row.
            differ = differ || byCount[column] != row[column];
        }
        rows.push_back(row);
        if (differ) {
            rows.push_back(byCount);
        }
    }
    // Names and times are paired by index and stop at the shorter list, so any extra entries are
    // left out.
    for (std::size_t i = 0; i < levelNames.size() && i < stats.msAbove.size(); ++i) {
        QStringList row = blank();
        row[0] = levelNames[i];
        row[kTimeColumn] = Duration(stats.msAbove[i]);
        rows.push_back(row);
    }
    QStringList gaps = blank();
    gaps[0] = tr("Gaps: %1").arg(stats.gaps);
    gaps[kTimeColumn] = Duration(stats.gapMs);
    rows.push_back(gaps);
    return rows;
}

QString RangeTable::Caption(const std::vector<Shown>& shown) {
    bool exact = true;
    for (const Shown& s : shown) {
        // One inexact distribution is enough to add the summary note to the caption; with nothing
        // shown, the plain caption is used.
        exact = exact && s.distribution->Exact();
    }
    const QString weights =
        tr("Percentiles weighted by the time each reading stood (nearest rank), gaps left out");
    return exact ? weights
                 : weights + tr("; from the recording's summary, within 0.4 % of the value");
}
