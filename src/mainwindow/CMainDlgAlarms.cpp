// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's alarms: the bar, the sound, the chart's levels, the settings and what feeds
// the monitor, live or replayed.
#include "display/AlarmBar.h"
#include "display/AlarmLevelLine.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/WindowPrompts.h"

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
    connect(&m_sessionAlarms, &SessionAlarms::alarmsChanged, this, &CMainDlg::ShowAlarms);
    connect(&m_sessionAlarms, &SessionAlarms::eventsNotRecorded, this,
            [this](const QString& reason) {
                // The readings are recorded all the same; only the alarm changes are not.
                m_prompts->ShowMessage(this, tr("The alarm events cannot be recorded."), reason,
                                       MessageKind::Warning);
            });
    m_sessionAlarms.Follow(m_session);
    m_sessionAlarms.Follow(m_replay.Feed(), m_replay.Player());
}

void CMainDlg::ApplyAlarmSettings(const AlarmSettings& settings) {
    m_sessionAlarms.SetSettings(settings);
    // A change while recording is a line of the recording's events file.
    m_sessionAlarms.SetFeederLoss(settings.FeederLossDb());
    m_chart->SetAlarmLevels(AlarmLevelLines(settings));
    ShowAlarms();
}

void CMainDlg::OnAcknowledgeAlarms() {
    m_sessionAlarms.AcknowledgeAll();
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
