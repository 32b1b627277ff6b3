// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/AntennaMatch.h"

#include <QtGlobal>

#include <vector>

class AlarmCenter;
class CReplayPlayer;

// The alarms of a replay as they stand at the reading shown. Moving on judges the readings passed
// in order; going back to an earlier reading (Start after the end, the first-sample button, a
// backward seek) judges afresh from the first reading up to it, so nothing from later in the
// recording is shown. Each reading is judged with the configuration and the feeder loss noted in
// force at its time, as playing straight through would, whatever loss is set live.
class ReplayAlarms {
public:
    ReplayAlarms(const CReplayPlayer& player, AlarmCenter& alarms);

    // A recording was loaded with the feeder losses noted beside it (in any order; none: 0 dB):
    // nothing of it is judged yet.
    void Load(std::vector<FeederLossChange> noted);
    // Nothing judged yet, from the first reading again.
    void Restart();
    // The replay shows reading `position` (-1: none). The caller shows the result; the alarms
    // report no change while a run of readings is judged.
    void JudgeUpTo(int position);
    // The replay's clock: the time of the last reading judged, ms since the epoch.
    qint64 TimeMs() const { return m_timeMs; }
    // The last reading judged; -1 for none.
    int JudgedUpTo() const { return m_judged; }

private:
    void JudgeReading(int index);

    const CReplayPlayer& m_player;
    AlarmCenter& m_alarms;
    int m_judged = -1;
    int m_configIndex = -1;
    qint64 m_timeMs = 0;
    std::vector<FeederLossChange> m_noted;  // in time order
};
