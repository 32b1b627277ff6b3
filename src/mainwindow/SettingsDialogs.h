#pragma once

class QWidget;
struct SettingsRecord;

// The two settings dialogs, run modally on the record, which they edit in place; true once the
// dialog has run.
bool RunDeviceSettingDialog(QWidget* parent, SettingsRecord& settings);
bool RunLoggingSettingDialog(QWidget* parent, SettingsRecord& settings);
