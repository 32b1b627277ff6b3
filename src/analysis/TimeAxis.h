// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RecordingClock.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// A labelled time on the axis. `date` is set on the first tick and wherever the date changes,
// for a second label line; ticks a day or more apart carry the date as their label instead.
struct TimeTick {
    qint64 time = 0;
    QString label;
    QString date;
};

// Ticks at round local times for any span from milliseconds to months.
class TimeAxis {
public:
    // The smallest round step that gives at most `maxTicks` ticks over `span` ms.
    static qint64 Step(qint64 span, int maxTicks);
    static std::vector<TimeTick> Ticks(qint64 from, qint64 to, int maxTicks,
                                       const RecordingClock& clock);
};
