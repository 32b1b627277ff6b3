// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/SettingsDialogs.h"

#include "settings/SettingsRecord.h"

// The dialogs edit the record in place through the pointer they are given; exec() returns when
// the user closes them.
#include "settings/CDeviceSettingDlg.h"
#include "settings/CLoggingSettingDlg.h"

#include <utility>

bool RunDeviceSettingDialog(QWidget* parent, SettingsRecord& settings,
                            std::function<void(QWidget*, const QString&, const QString&)> refuse) {
    CDeviceSettingDlg dialog(parent);
    dialog.SetSettings(&settings);
    dialog.SetRefusal(std::move(refuse));
    dialog.exec();
    return true;
}

bool RunLoggingSettingDialog(QWidget* parent, SettingsRecord& settings,
                             std::function<void(QWidget*, const QString&, const QString&)> refuse) {
    CLoggingSettingDlg dialog(parent);
    dialog.SetSettings(&settings);
    dialog.SetRefusal(std::move(refuse));
    dialog.exec();
    return true;
}
