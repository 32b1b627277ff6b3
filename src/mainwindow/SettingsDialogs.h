#pragma once

class QWidget;
struct SettingsRecord;

// The two settings dialogs run modally on the record; false when they are not part of the build.
bool RunDeviceSettingDialog(QWidget* parent, SettingsRecord& settings);
bool RunLoggingSettingDialog(QWidget* parent, SettingsRecord& settings);
