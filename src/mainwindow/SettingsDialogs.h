// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

class QWidget;
struct SettingsRecord;

// The two settings dialogs, run modally on the record, which they edit in place; true once the
// dialog has run. `refuse` shows the Device dialog's refusal of a mistyped port and the Logging
// dialog's refusal of a folder recordings cannot go to (null: their own warning box).
bool RunDeviceSettingDialog(
    QWidget* parent, SettingsRecord& settings,
    std::function<void(QWidget*, const QString&, const QString&)> refuse = {});
bool RunLoggingSettingDialog(
    QWidget* parent, SettingsRecord& settings,
    std::function<void(QWidget*, const QString&, const QString&)> refuse = {});
