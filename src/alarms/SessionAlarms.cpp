// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "alarms/SessionAlarms.h"

#include "session/MeterSession.h"
#include "session/ReadingClock.h"
#include "session/RecordingPath.h"
#include "session/ReplayFeed.h"

#include <QFileInfo>

#include <utility>

// Forwards AlarmCenter's signals so the window and the recorder connect to this one object. The
// tick is configured here but started only by the live Follow.
SessionAlarms::SessionAlarms(AlarmCenter& alarms, QObject* parent)
    : QObject(parent), m_alarms(alarms) {
    connect(&m_alarms, &AlarmCenter::alarmsChanged, this, &SessionAlarms::alarmsChanged);
    connect(&m_alarms, &AlarmCenter::transition, this, &SessionAlarms::transition);
    m_tick.setInterval(kTick);
    connect(&m_tick, &QTimer::timeout, this, &SessionAlarms::OnTick);
}

void SessionAlarms::Follow(MeterSession& session) {
    connect(&session, &MeterSession::sampleReceived, this, &SessionAlarms::OnSample);
    connect(&session, &MeterSession::meterStatusChanged, this,
            [this](MeterStatus status) { m_alarms.OnMeterStatus(status, NowMs()); });
    connect(&session, &MeterSession::configReceived, this,
            [this](const MeterConfig& config) { m_alarms.OnSensorType(config.features, NowMs()); });
    connect(&session, &MeterSession::recordingStarted, this, &SessionAlarms::OnRecordingStarted);
    connect(&session, &MeterSession::recordingStopped, this, [this] { m_alarms.StopRecording(); });
    connect(&session, &MeterSession::recordingFailed, this, &SessionAlarms::OnRecordingFailed);
    m_tick.start();
}

void SessionAlarms::Follow(const ReplayFeed& feed, const CReplayPlayer& player) {
    // ReplayAlarms keeps references to the player and the alarms, so both must outlive it.
    m_replay.emplace(player, m_alarms);
    // Every step of the replay, ticks and seeks alike, tells the position it shows.
    connect(&feed, &ReplayFeed::positionChanged, this, [this](int position) {
        m_replay->JudgeUpTo(position);
        // JudgeUpTo blocks AlarmCenter's signals while it judges, so the single notification is
        // sent here.
        emit alarmsChanged();
    });
}

// Does nothing until the replay Follow has created m_replay.
void SessionAlarms::RestartReplay(std::vector<FeederLossChange> noted) {
    if (m_replay) {
        m_replay->Load(std::move(noted));
    }
}

qint64 SessionAlarms::NowMs() const {
    // The replay clock applies only while AlarmCenter is in replay mode and a replay is followed;
    // otherwise the local clock is used.
    if (m_alarms.IsReplay() && m_replay) {
        return m_replay->TimeMs();
    }
    return reading_clock::NowMs();
}

void SessionAlarms::OnSample(const MeasurementSample& sample) {
    // Restarting the quiet timer keeps OnTick idle while readings arrive.
    m_sinceReading.start();
    // A reading is judged at its own time stamp; if it has no readable time, NowMs() is used
    // instead.
    m_alarms.OnSample(sample, reading_clock::EpochMs(sample.date, sample.timeMs).value_or(NowMs()));
}

void SessionAlarms::OnTick() {
    // Replay runs on the recording's clock: only its readings move time on.
    if (m_alarms.IsReplay()) {
        return;
    }
    // With kTick 500 ms and kQuiet 1000 ms, steady readings keep the timer under a second and each
    // tick returns. Once readings stop, the first tick after one second passes local time in.
    // Before any reading the timer is invalid, so every tick moves time on.
    if (m_sinceReading.isValid() &&
        !m_sinceReading.hasExpired(static_cast<qint64>(kQuiet.count()))) {
        return;
    }
    m_alarms.OnTime(NowMs());
}

void SessionAlarms::OnRecordingStarted(const QString& base) {
    // Kept so that a recording that fails can find and discard its events file.
    m_recordingBase = base;
    QString reason;
    if (!m_alarms.StartRecording(base, NowMs(), &reason)) {
        emit eventsNotRecorded(reason);
    }
}

void SessionAlarms::OnRecordingFailed() {
    m_alarms.StopRecording();
    // A recording whose first line failed leaves no .log behind; its events file goes with it.
    if (!m_recordingBase.isEmpty() &&
        !QFileInfo::exists(m_recordingBase + QStringLiteral(".log"))) {
        m_alarms.DiscardEvents(m_recordingBase);
    }
    m_recordingBase.clear();
}
