// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmCenter.h"
#include "alarms/ReplayAlarms.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>
#include <vector>

class CReplayPlayer;
class MeterSession;
class ReplayFeed;

// Feeds the alarms from a live session or a replay, for the window and the recorder alike, and
// keeps the one clock of the alarms: a reading is judged at its own time stamp, the time its
// .log line carries; everything else (the meter's status, a configuration, an acknowledgement,
// new settings, the start of an events file) at the local clock live and at the reading shown in
// replay. While readings come, only they move time on; once none has come for a while (a meter
// lost), the local clock lets the delays complete.
class SessionAlarms : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTick{500};
    // Longer than the meter's polling period: readings have stopped coming.
    static constexpr std::chrono::milliseconds kQuiet{1000};

    explicit SessionAlarms(AlarmCenter& alarms, QObject* parent = nullptr);

    // Live readings, the meter's status and the session's recordings: the events file is opened
    // with each recording and closed with it.
    void Follow(MeterSession& session);
    // The replay's readings up to the one shown (the player holds them).
    void Follow(const ReplayFeed& feed, const CReplayPlayer& player);

    // A recording was loaded for replay with the feeder losses noted beside it, which its
    // readings are judged with: nothing of it is judged yet.
    void RestartReplay(std::vector<FeederLossChange> noted);
    // The alarms' clock now (see above).
    qint64 NowMs() const;

    void SetSettings(const AlarmSettings& settings) { m_alarms.SetSettings(settings, NowMs()); }
    void AcknowledgeAll() { m_alarms.AcknowledgeAll(NowMs()); }
    // The feeder loss in force from now on; see AlarmCenter::SetFeederLoss.
    void SetFeederLoss(double lossDb) { m_alarms.SetFeederLoss(lossDb, NowMs()); }

signals:
    // What the alarms show may have changed (live or after a step of the replay).
    void alarmsChanged();
    // A live transition, after it went to the events file and the command.
    void transition(const AlarmTransition& transition);
    // The events file of a recording cannot be made; the readings are recorded all the same.
    void eventsNotRecorded(const QString& reason);

private:
    void OnSample(const MeasurementSample& sample);
    void OnTick();
    void OnRecordingStarted(const QString& base);
    void OnRecordingFailed();

    AlarmCenter& m_alarms;
    std::optional<ReplayAlarms> m_replay;
    QTimer m_tick;
    QElapsedTimer m_sinceReading;  // invalid until the first reading
    QString m_recordingBase;       // of the events file open, until the next recording
};
