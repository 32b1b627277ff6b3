// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ReplayController.h"

#include "alarms/AlarmEventsFile.h"
#include "platform/DebugOutput.h"
#include "session/ReadingClock.h"
#include "session/RecordingPath.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

ReplayController::ReplayController(QObject* parent) : QObject(parent) {
    // Connected before any display, so the arithmetic and the rewind mark are current when the
    // displays hear of a configuration, a position or the end.
    connect(&m_feed, &ReplayFeed::configReceived, this, &ReplayController::OnConfig);
    // Any new position clears the pending rewind. The end sets it, so the next Start plays from
    // the first reading.
    connect(&m_feed, &ReplayFeed::positionChanged, this, [this] { m_rewindPending = false; });
    connect(&m_feed, &ReplayFeed::ended, this, [this] { m_rewindPending = true; });
}

ReplayController::~ReplayController() = default;

ReplayController::LoadResult ReplayController::Load(const QString& chosen,
                                                    const ProgressStarter& startProgress) {
    // The chosen .log, .dat or base path all resolve to one base, so each choice opens the same
    // recording.
    const QString base = recording_path::BaseOfChosen(chosen);
    // A failed open closes whatever was half opened. The player still holds the recording loaded
    // before, since nothing has replaced it yet.
    if (!m_logFile.Open(base, false)) {
        m_logFile.Close();
        return LoadResult::OpenFailed;
    }
    SampleList samples;
    std::vector<MeterConfig> configs;
    // Without a starter there is no display, and the progress callback never cancels.
    std::unique_ptr<LoadProgress> shown = startProgress ? startProgress() : nullptr;
    bool cancelled = false;
    const auto progress = [&](qint64 done, qint64 total) {
        // This remembers whether Step refused, so a false ReadAll can be reported as Cancelled
        // rather than ReadFailed.
        cancelled = shown != nullptr && !shown->Step(done, total);
        return !cancelled;
    };
    const bool read = m_logFile.ReadAll(samples, configs, progress);
    // The progress display goes away before the result is handled, whether the read succeeded or
    // failed.
    shown.reset();
    if (!read) {
        m_logFile.Close();
        return cancelled ? LoadResult::Cancelled : LoadResult::ReadFailed;
    }

    // Emitted before the player takes the new lists, so anything still reading the old samples can
    // release them first.
    emit replacing();
    m_player.Load(std::move(samples), std::move(configs));
    m_events.clear();
    // Missing or unreadable alarm events do not fail the load: both lists are emptied and the
    // recording is replayed without them.
    if (!AlarmEventsFile::Read(base, &m_events, &m_feederLosses)) {
        m_events.clear();
        m_feederLosses.clear();
        qCDebug(lcDebugOutput) << "No alarm events beside" << base;
    }
    // Written in time order, unless the clock was set back meanwhile.
    AntennaMatch::SortByTime(m_feederLosses);
    m_loaded = true;
    // A fresh load starts with a pending rewind, so the first Start seeks to 0 and the first
    // configuration is announced.
    m_rewindPending = true;
    m_fileName = QFileInfo(chosen).fileName();
    m_base = base;
    // The span is taken from the player's samples, because the local list was moved into the
    // player.
    m_span = RecordingSpan::Of(m_player.Samples());
    return LoadResult::Loaded;
}

void ReplayController::Unload() {
    // The span and the player's samples stay as they are; with m_loaded false, TimeAt returns
    // empty.
    m_player.Stop();
    m_loaded = false;
    m_fileName.clear();
    m_base.clear();
    m_events.clear();
    m_feederLosses.clear();
}

double ReplayController::FeederLossAt(const MeasurementSample& sample) const {
    const std::optional<qint64> t = reading_clock::EpochMs(sample.date, sample.timeMs);
    if (m_feederLosses.empty() || !t) {
        return 0.0;
    }
    // InForce picks the change in force at the reading's time. A reading with no readable time, or
    // a recording without losses, gets 0.
    return m_feederLosses[AntennaMatch::InForce(m_feederLosses, *t)].lossDb;
}

void ReplayController::CloseFiles() {
    m_logFile.Close();
}

void ReplayController::Shutdown() {
    m_player.Stop();
    m_logFile.Close();
}

void ReplayController::ShowFirst() {
    m_player.Seek(0);
}

void ReplayController::Start() {
    if (m_rewindPending) {
        // From the start as the first play went: the displays have forgotten the reflected
        // channel, so the configuration in force at the first sample must be announced again.
        m_player.Stop();
        m_player.Seek(0);
        m_rewindPending = false;
    }
    m_player.Play();
}

void ReplayController::Pause() {
    m_player.Pause();
}

void ReplayController::SeekFirst() {
    m_player.Seek(0);
}

void ReplayController::SeekLast() {
    m_player.Seek(m_player.SampleCount() - 1);
}

void ReplayController::SeekTo(int position) {
    // A seek to the position the player already stands at is skipped, so the player receives no
    // seek for it.
    if (position != m_player.Position()) {
        m_player.Seek(position);
    }
}

void ReplayController::SetSpeed(int speed) {
    m_player.SetSpeed(speed);
}

QString ReplayController::TimeAt(int position) const {
    // The text is empty when nothing is loaded or the position falls outside the player's samples.
    if (!m_loaded || position < 0 ||
        static_cast<std::size_t>(position) >= m_player.Samples().size()) {
        return {};
    }
    return m_span.TimeOf(m_player.Samples()[static_cast<std::size_t>(position)]);
}

void ReplayController::OnConfig(const MeterConfig& config) {
    // Each configuration the feed delivers updates the arithmetic, and its floors follow the
    // configuration's dynRange.
    m_arithmetic.SetConfig(config);
    m_arithmetic.UpdateFloors(static_cast<double>(config.dynRange));
}
