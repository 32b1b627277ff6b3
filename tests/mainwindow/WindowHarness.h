// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "link/MeterCodes.h"
#include "mainwindow/CMainDlg.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/WindowPrompts.h"
#include "platform/WindowMessage.h"
#include "recording/CLogFile.h"
#include "settings/SettingsRecord.h"
#include "support/RecordingFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Stands in for every message box and chooser, and writes down what the window asked.
class PromptRecorder : public WindowPrompts {
public:
    struct Message {
        QString text;
        QString detail;
        MessageKind kind = MessageKind::Error;
    };

    void ShowMessage(QWidget*, const QString& text, const QString& detail,
                     MessageKind kind) override {
        m_messages.push_back({text, detail, kind});
    }
    QString ChooseRecording(QWidget*, const QString& folder) override {
        m_chooserFolders.push_back(folder);
        return m_chosen;
    }
    // Every step of a load is written down and answered by m_onStep (true when unset).
    std::unique_ptr<LoadProgress> StartLoading(QWidget*, const QString& fileName) override {
        m_loadingFiles.push_back(fileName);
        class Steps : public LoadProgress {
        public:
            explicit Steps(PromptRecorder& owner) : m_owner(owner) {}
            bool Step(qint64 done, qint64 total) override {
                m_owner.m_steps.emplace_back(done, total);
                return !m_owner.m_onStep || m_owner.m_onStep(done, total);
            }

        private:
            PromptRecorder& m_owner;
        };
        return std::make_unique<Steps>(*this);
    }
    void RunDeviceDialog(QWidget*, SettingsRecord& settings) override {
        ++m_deviceRuns;
        if (m_onDevice) {
            m_onDevice(settings);
        }
    }
    void RunLoggingDialog(QWidget*, SettingsRecord& settings) override {
        ++m_loggingRuns;
        if (m_onLogging) {
            m_onLogging(settings);
        }
    }
    // Accepted with m_onAlarms's edits when it is set, cancelled otherwise.
    bool RunAlarmDialog(QWidget*, AlarmSettings& settings) override {
        if (!m_onAlarms) {
            return false;
        }
        m_onAlarms(settings);
        return true;
    }
    void RunAbout(QWidget*) override { ++m_aboutRuns; }
    void OpenHelp(QWidget*) override { ++m_helpRuns; }

    std::vector<Message> m_messages;
    std::vector<QString> m_chooserFolders;
    QString m_chosen;
    std::vector<QString> m_loadingFiles;
    std::vector<std::pair<qint64, qint64>> m_steps;
    std::function<bool(qint64, qint64)> m_onStep;
    std::function<void(SettingsRecord&)> m_onDevice;
    std::function<void(SettingsRecord&)> m_onLogging;
    std::function<void(AlarmSettings&)> m_onAlarms;
    int m_deviceRuns = 0;
    int m_loggingRuns = 0;
    int m_aboutRuns = 0;
    int m_helpRuns = 0;
};

namespace harness {

// "SensorMessage" as the link sends it to the session.
inline unsigned SensorMessage() {
    static const unsigned message = platform::RegisterWindowMessage("SensorMessage");
    return message;
}

inline QAction* Action(CMainDlg& window, int id) {
    return window.findChild<QAction*>(QString::number(id));
}

// Triggers the command as its menu item or toolbar button would; false when it is disabled.
inline bool Trigger(CMainDlg& window, int id) {
    QAction* action = Action(window, id);
    EXPECT_NE(action, nullptr) << "no action " << id;
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    action->trigger();
    return true;
}

// A configuration as the link delivers it; the link's own record holds it too, as after a real
// configuration block.
inline void Configure(CMainDlg& window, const MeterConfig& config) {
    CMeterLink& link = window.Session().Link();
    link.TakeConfig(config);
    platform::SendMessage(&window.Session(), SensorMessage(), meter::notify::kConfigComplete,
                          reinterpret_cast<platform::LParam>(&link.Config()));
}

inline void Deliver(CMainDlg& window, const MeasurementSample& sample) {
    platform::SendMessage(&window.Session(), SensorMessage(), meter::notify::kNewSample,
                          reinterpret_cast<platform::LParam>(&sample));
}

// Writes a recording of `count` samples and the configurations given in place of any of that
// name (a recording is never written over); returns the .log path.
inline QString WriteRecording(const QString& base, int count,
                              const std::vector<MeterConfig>& configs = {
                                  recording::MakeConfig(20080305, 0)}) {
    QFile::remove(base + QStringLiteral(".log"));
    QFile::remove(base + QStringLiteral(".dat"));
    CLogFile log;
    EXPECT_TRUE(log.Open(base, true));
    for (const auto& config : configs) {
        log.WriteConfig(config);
    }
    for (int i = 0; i < count; ++i) {
        log.WriteSample(recording::MakeSample(i % 1000, 20080305, 36'000'000 + i * 500));
    }
    log.Close();
    return base + QStringLiteral(".log");
}

}  // namespace harness
