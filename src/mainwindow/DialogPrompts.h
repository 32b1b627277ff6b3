// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/WindowPrompts.h"

// The real prompts: message boxes, the file chooser, the settings dialogs, the About box and the
// help file.
class DialogPrompts : public WindowPrompts {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& detail,
                     MessageKind kind) override;
    QString ChooseRecording(QWidget* parent, const QString& folder) override;
    std::unique_ptr<LoadProgress> StartLoading(QWidget* parent, const QString& fileName) override;
    void RunDeviceDialog(QWidget* parent, SettingsRecord& settings) override;
    void RunLoggingDialog(QWidget* parent, SettingsRecord& settings) override;
    bool RunAlarmDialog(QWidget* parent, AlarmSettings& settings) override;
    void RunAbout(QWidget* parent) override;
    void OpenHelp(QWidget* parent) override;
};
