// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's alarms: the bar, the sound, the chart's levels, the settings and what feeds
// the monitor, live or replayed.
#include "display/AlarmBar.h"
#include "display/AlarmLevelLine.h"
#include "link/MeterCodes.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/ReadingTime.h"
#include "mainwindow/WindowPrompts.h"

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kAlarmTick{500};

}  // namespace

void CMainDlg::BuildAlarms() {
    m_alarmBar = new AlarmBar(this);
    connect(m_alarmBar, &AlarmBar::acknowledgeRequested, this,
            [this] { RunCommand(cmd::kAcknowledgeAlarms); });
    QStringList problems;
    ApplyAlarmSettings(AlarmSettings::Load(AlarmSettings::DefaultFile(), &problems));
    if (!problems.isEmpty()) {
        // Once the window is up, rather than before it.
        QTimer::singleShot(0, this, [this, problems] {
            m_prompts->ShowMessage(this, tr("Some alarm settings were not used."),
                                   problems.join(QLatin1Char('\n')), MessageKind::Warning);
        });
    }
    ConnectAlarms();
    m_alarmTick.setInterval(kAlarmTick);
    connect(&m_alarmTick, &QTimer::timeout, this, [this] {
        // Replay runs on the recording's clock: only its readings move time on.
        if (!m_alarms.IsReplay()) {
            m_alarms.OnTime(ReadingTime::NowMs());
        }
    });
    m_alarmTick.start();
}

void CMainDlg::ConnectAlarms() {
    connect(&m_alarms, &AlarmCenter::alarmsChanged, this, &CMainDlg::ShowAlarms);

    connect(&m_session, &MeterSession::sampleReceived, this, [this](const MeasurementSample& s) {
        m_alarms.OnSample(s, ReadingTime::EpochMs(s.date, s.timeMs).value_or(ReadingTime::NowMs()));
    });
    connect(&m_session, &MeterSession::meterStatusChanged, this,
            [this](MeterStatus status) { m_alarms.OnMeterStatus(status, ReadingTime::NowMs()); });
    connect(&m_session, &MeterSession::configReceived, this, [this](const MeterConfig& config) {
        m_alarms.OnSensorType(config.features, ReadingTime::NowMs());
    });
    connect(&m_session, &MeterSession::recordingStarted, this, [this](const QString& base) {
        QString reason;
        if (!m_alarms.StartRecording(base, ReadingTime::NowMs(), &reason)) {
            // The readings are recorded all the same; only the alarm changes are not.
            m_prompts->ShowMessage(this, tr("The alarm events cannot be recorded."), reason,
                                   MessageKind::Warning);
        }
    });
    connect(&m_session, &MeterSession::recordingStopped, this,
            [this] { m_alarms.StopRecording(); });
    connect(&m_session, &MeterSession::recordingFailed, this, [this] { m_alarms.StopRecording(); });

    // Every step of the replay, ticks and seeks alike, tells the position it shows.
    connect(&m_replay.Feed(), &ReplayFeed::positionChanged, this, [this](int position) {
        m_replayAlarms.JudgeUpTo(position);
        ShowAlarms();
    });
}

void CMainDlg::ApplyAlarmSettings(const AlarmSettings& settings) {
    m_alarms.SetSettings(settings,
                         m_alarms.IsReplay() ? m_replayAlarms.TimeMs() : ReadingTime::NowMs());
    m_chart->SetAlarmLevels(AlarmLevelLines(settings));
    ShowAlarms();
}

void CMainDlg::OnAcknowledgeAlarms() {
    m_alarms.AcknowledgeAll(m_alarms.IsReplay() ? m_replayAlarms.TimeMs() : ReadingTime::NowMs());
}

void CMainDlg::OnAlarmSettings() {
    AlarmSettings settings = m_alarms.Settings();
    if (!m_prompts->RunAlarmDialog(this, settings)) {
        return;
    }
    ApplyAlarmSettings(settings);
    QString reason;
    if (!settings.Save(AlarmSettings::DefaultFile(), &reason)) {
        // In force for this run all the same.
        m_prompts->ShowMessage(this, tr("The alarm settings cannot be saved."), reason,
                               MessageKind::Warning);
    }
}

void CMainDlg::ShowAlarms() {
    const bool wasShown = m_alarmBar->isVisibleTo(this);
    m_alarmBar->ShowAlarm(m_alarms.Monitor().Highest());
    if (m_alarmBar->isVisibleTo(this) != wasShown) {
        PlaceBottom();
    }
    m_alarmSound.SetDue(m_alarms.SoundDue());
}
