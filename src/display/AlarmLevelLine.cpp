// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/AlarmLevelLine.h"

#include "link/MeterCodes.h"

#include <cmath>

// Turns each enabled, non-status alarm into two lines, warning then critical. Each line sits on
// the series the alarm watches: forward watts, unless it is the VSWR or reflected alarm.
std::vector<AlarmLevelLine> AlarmLevelLines(const AlarmSettings& settings) {
    std::vector<AlarmLevelLine> lines;
    for (const AlarmQuantity q : kAlarmQuantities) {
        const AlarmLimit& limit = settings.Limit(q);
        if (!limit.enabled || IsStatusAlarm(q)) {
            continue;
        }
        int series = meter::plot::kFwdWatts;
        if (q == AlarmQuantity::VswrHigh) {
            series = meter::plot::kVswr;
        } else if (q == AlarmQuantity::ReflectedHigh) {
            series = meter::plot::kRflWatts;
        }
        lines.push_back({series, limit.warning, false});
        lines.push_back({series, limit.critical, true});
    }
    return lines;
}

double AlarmLevelLine::Dbm() const {
    // For example, 100 W gives 10·log10(100000) = 50 dBm; zero or negative watts give NaN.
    return value > 0 ? 10 * std::log10(value * 1000) : std::nan("");
}
