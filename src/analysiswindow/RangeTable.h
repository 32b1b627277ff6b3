// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RangeDistribution.h"
#include "analysis/RecordingSummary.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <vector>

// The rows of the analysis window's table of a range, header first: for each quantity shown its
// minimum, maximum, mean, standard deviation and percentiles weighted by time, a row of the
// percentiles weighted by count beneath it where they differ; then the time beyond each alarm
// level and in gaps, in a column of their own.
class RangeTable {
    Q_DECLARE_TR_FUNCTIONS(RangeTable)

public:
    static constexpr int kFirstPercentileColumn = 5;
    static constexpr int kTimeColumn = kFirstPercentileColumn + 5;

    struct Shown {
        QString name;  // as people read it, with its unit
        const RangeDistribution* distribution;
    };

    static std::vector<QStringList> Rows(const RangeStats& stats, const std::vector<Shown>& shown,
                                         const std::vector<QString>& levelNames);
    // What the percentile columns hold: the weights, the method and how exact they are.
    static QString Caption(const std::vector<Shown>& shown);
    // d HH:MM:SS.mmm, the days only when there are any.
    static QString Duration(qint64 ms);
    static QString Number(double value);
};
