// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/AlarmEntry.h"

AlarmEntry AlarmEntry::From(const AlarmTransition& transition) {
    AlarmEntry entry;
    // Hyphens in the keys become underscores; a key such as "meter-lost" becomes "meter_lost". The
    // level key is used as it is.
    entry.quantity =
        AlarmQuantityKey(transition.quantity).replace(QLatin1Char('-'), QLatin1Char('_'));
    entry.level = AlarmLevelKey(transition.level);
    entry.state = AlarmStateKey(transition.state).replace(QLatin1Char('-'), QLatin1Char('_'));
    entry.value = transition.value;
    entry.limit = transition.limit;
    entry.epochMs = transition.timeMs;
    return entry;
}
