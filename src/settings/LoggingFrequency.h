// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// The Logging dialog's "Logging <frequency> times per <unit>" row and the interval in seconds
// it stands for, without widgets.
class LoggingFrequency {
public:
    enum Unit { Minute = 0, Hour = 1 };

    struct Selection {
        int unitIndex = Minute;
        int frequencyIndex = 0;
    };

    // The interval that keeps every reading; any interval of 0 or less does the same.
    static constexpr int kEveryReading = 0;
    static bool IsEveryReading(int interval) { return interval <= kEveryReading; }

    // The frequency list: "1", "2", "5", "10", "30", "60".
    static const QStringList& Frequencies();

    // Seconds between records: 60 (unit index 1: 3600) divided by the frequency. Any unit
    // index but 1, including none (-1), counts as per Minute.
    static int IntervalFor(int frequency, int unitIndex);

    // What the row shows for an interval: below 60 s as times per Minute, from 60 s on as times
    // per Hour; the first frequency where the list has no such entry, and for intervals of 0 or
    // less.
    static Selection SelectionFor(int interval);
};
