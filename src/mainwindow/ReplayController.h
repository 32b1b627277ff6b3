// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "link/AntennaMatch.h"
#include "link/PowerArithmetic.h"
#include "mainwindow/LoadProgress.h"
#include "mainwindow/RecordingSpan.h"
#include "recording/CLogFile.h"
#include "replay/CReplayPlayer.h"
#include "session/ReplayFeed.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Replay of a recording, without widgets: Open File's load (with its progress and cancel), the
// player and its feed, the loaded file with its base path, span and stored alarm events, the
// arithmetic of the recorded sensor, and where playback stands. The window shows what the feed
// delivers and asks here what is loaded and playing.
class ReplayController : public QObject {
    Q_OBJECT

public:
    enum class LoadResult { Loaded, OpenFailed, ReadFailed, Cancelled };
    // Called once the files are open, before the long read; null shows nothing.
    using ProgressStarter = std::function<std::unique_ptr<LoadProgress>()>;

    explicit ReplayController(QObject* parent = nullptr);
    ~ReplayController() override;

    // Reads the recording the user chose (its .log, .dat or base path) beside the one loaded: only
    // a complete read replaces it, with `replacing` emitted just before. After OpenFailed or
    // ReadFailed, FailedFile and FailureReason say what was wrong; a cancelled read says nothing.
    // Nothing is shown yet: ShowFirst shows the first reading as a paused replay.
    LoadResult Load(const QString& chosen, const ProgressStarter& startProgress = {});
    QString FailedFile() const { return m_logFile.FailedFile(); }
    QString FailureReason() const { return m_logFile.FailureReason(); }
    // Nothing loaded any more (Close File, Connect); the player stops where it is.
    void Unload();
    // Closes the files read for replay; the replay goes on from memory.
    void CloseFiles();
    // The player stopped and the files closed, as the window ends.
    void Shutdown();

    void ShowFirst();
    // Plays on; after the end, or before anything was shown, from the first reading again.
    void Start();
    void Pause();
    void SeekFirst();
    void SeekLast();
    // Moves to `position` unless the player stands there already.
    void SeekTo(int position);
    void SetSpeed(int speed);

    bool IsLoaded() const { return m_loaded; }
    bool IsPlaying() const { return m_player.IsPlaying(); }
    // The next Start plays from the first reading; the displays should be cleared first.
    bool RewindPending() const { return m_rewindPending; }
    bool FilesOpen() const { return m_logFile.IsOpen(); }
    // The name of the loaded .log (or whatever the user chose); empty when nothing is loaded.
    QString FileName() const { return m_fileName; }
    // The base path (without ".log"/".dat") of the loaded recording; empty when nothing is loaded.
    QString Base() const { return m_base; }
    const RecordingSpan& Span() const { return m_span; }
    // The alarm transitions stored beside the loaded recording; empty without them.
    const std::vector<AlarmTransition>& Events() const { return m_events; }
    // The feeder losses noted beside the loaded recording, in time order; empty without them.
    const std::vector<FeederLossChange>& FeederLosses() const { return m_feederLosses; }
    // The loss noted in force at the reading's time; 0 where none was noted.
    double FeederLossAt(const MeasurementSample& sample) const;
    // The recorded sensor's answers for units and decimals, following the configuration in force.
    const PowerArithmetic& Arithmetic() const { return m_arithmetic; }
    // The time of the reading at `position` as the loaded recording shows it; empty outside it.
    QString TimeAt(int position) const;

    const CReplayPlayer& Player() const { return m_player; }
    const ReplayFeed& Feed() const { return m_feed; }

signals:
    // A read succeeded and the loaded lists are about to be replaced: whatever reads them must
    // let go now.
    void replacing();

private:
    void OnConfig(const MeterConfig& config);

    CLogFile m_logFile;  // the recording read for replay
    CReplayPlayer m_player;
    ReplayFeed m_feed{m_player};
    PowerArithmetic m_arithmetic;
    RecordingSpan m_span;
    std::vector<AlarmTransition> m_events;
    std::vector<FeederLossChange> m_feederLosses;
    QString m_fileName;
    QString m_base;
    bool m_loaded = false;
    bool m_rewindPending = false;
};
