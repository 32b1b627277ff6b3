// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/LoggingFrequency.h"

#include <algorithm>

const QStringList& LoggingFrequency::Frequencies() {
    static const QStringList frequencies{QStringLiteral("1"),  QStringLiteral("2"),
                                         QStringLiteral("5"),  QStringLiteral("10"),
                                         QStringLiteral("30"), QStringLiteral("60")};
    return frequencies;
}

int LoggingFrequency::IntervalFor(int frequency, int unitIndex) {
    // Hour (1) counts in 3600 s, any other index in 60 s; the division truncates, so 5 per Minute
    // gives 12 s and 2 per Hour gives 1800 s.
    const int base = unitIndex == Hour ? 3600 : 60;
    // The list offers no zero; a frequency below 1 keeps the base instead of dividing by zero.
    return frequency > 0 ? base / frequency : base;
}

LoggingFrequency::Selection LoggingFrequency::SelectionFor(int interval) {
    Selection selection;
    if (interval <= 0) {
        return selection;
    }
    int perUnit = 0;
    if (interval < 60) {
        selection.unitIndex = Minute;
        // Interval 12 gives 60 / 12 = 5, index 2; interval 7 gives 8, which the list lacks, so
        // indexOf's -1 becomes index 0.
        perUnit = 60 / interval;
    } else {
        selection.unitIndex = Hour;
        // Interval 120 gives 3600 / 120 = 30 per Hour, index 4.
        perUnit = 3600 / interval;
    }
    selection.frequencyIndex =
        std::max(0, static_cast<int>(Frequencies().indexOf(QString::number(perUnit))));
    return selection;
}
