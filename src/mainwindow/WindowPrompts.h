// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "mainwindow/LoadProgress.h"

#include <QString>

#include <memory>

class AlarmSettings;
class QWidget;
struct SettingsRecord;

// What a message box reports, shown by its icon.
enum class MessageKind { Error, Warning, Information };

// Everything the main window shows modally or hands to the desktop; tests put a recorder here.
class WindowPrompts {
public:
    virtual ~WindowPrompts() = default;

    // A message box with an OK button; `detail` (may be empty) under the text.
    virtual void ShowMessage(QWidget* parent, const QString& text, const QString& detail,
                             MessageKind kind = MessageKind::Error) = 0;
    // The recording to open, starting in `folder`; empty when the user cancels.
    virtual QString ChooseRecording(QWidget* parent, const QString& folder) = 0;
    // Shows the loading of `fileName` while the returned object lives; null shows nothing.
    virtual std::unique_ptr<LoadProgress> StartLoading(QWidget*, const QString&) { return {}; }
    // The settings dialogs, editing the record in place.
    virtual void RunDeviceDialog(QWidget* parent, SettingsRecord& settings) = 0;
    virtual void RunLoggingDialog(QWidget* parent, SettingsRecord& settings) = 0;
    // The alarm settings dialog on `settings`; true when the user accepted edits, which are then
    // in `settings`. Prompts without it leave the settings as they are.
    virtual bool RunAlarmDialog(QWidget*, AlarmSettings&) { return false; }
    virtual void RunAbout(QWidget* parent) = 0;
    virtual void OpenHelp(QWidget* parent) = 0;
};
