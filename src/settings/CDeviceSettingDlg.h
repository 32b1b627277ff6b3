// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SerialPortList.h"

#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QRadioButton;
struct SettingsRecord;

// "Device Setting": the serial port the meter is reached through. Edits the record given by
// SetSettings, and only when OK is pressed. The port list is read afresh at every opening.
class CDeviceSettingDlg : public QDialog {
    Q_OBJECT

public:
    using PortSource = std::function<std::vector<platform::SerialPortEntry>()>;
    // Shows a refusal (text, detail) over the dialog, which stays open.
    using Refusal =
        std::function<void(QWidget* parent, const QString& text, const QString& detail)>;

    explicit CDeviceSettingDlg(QWidget* parent = nullptr);

    // Must be called before the dialog is shown; the record must outlive the dialog's run.
    void SetSettings(SettingsRecord* settings);
    // Replaces the machine's port list (platform::SerialPortList::Enumerate).
    void SetPortSource(PortSource source);
    // Replaces the warning box that refuses a port typed in another form than "COM<n>".
    void SetRefusal(Refusal refusal);

    void accept() override;  // OK

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void Refuse(const QString& typed);

    SettingsRecord* m_pSettings = nullptr;  // not owned
    PortSource m_ports;
    Refusal m_refuse;
    QComboBox* m_baudCombo = nullptr;      // 1010
    QComboBox* m_portCombo = nullptr;      // 1009
    QRadioButton* m_radioRS232 = nullptr;  // 1004
    QButtonGroup* m_connection = nullptr;  // 1004, 1005, 1006
};
