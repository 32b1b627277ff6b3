// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"

#include <vector>

// A level the trend chart marks with a dashed line: the series it belongs to (meter::plot codes:
// kVswr, kFwdWatts, kRflWatts; watt levels are shown on the dBm plot too) and its value.
struct AlarmLevelLine {
    int series = 0;
    double value = 0;
    bool critical = false;

    // Where a watt level stands on the dBm plot; not a number for a level at or below 0 W.
    double Dbm() const;

    bool operator==(const AlarmLevelLine&) const = default;
};

// The warning and critical levels of the enabled limits on readings.
std::vector<AlarmLevelLine> AlarmLevelLines(const AlarmSettings& settings);
