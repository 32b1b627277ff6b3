// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/AlarmTypes.h"

#include <QString>

#include <QtGlobal>

// One alarm as the recorder shows it: the latest transition of a quantity at a level.
struct AlarmEntry {
    // The service's labels are written with underscores, as Prometheus names are.
    static AlarmEntry From(const AlarmTransition& transition);

    QString quantity;  // "vswr_high", "forward_low", "meter_lost", ...
    QString level;     // "warning" or "critical"
    QString state;     // "normal", "active_unacknowledged", "active_acknowledged",
                       // "cleared_unacknowledged"
    double value = 0;  // the value that made the transition; NaN when there is none
    double limit = 0;
    qint64 epochMs = 0;  // when it happened
};
