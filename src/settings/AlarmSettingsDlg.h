// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "settings/AlarmSettingsForm.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;

// "Alarms": the limits (on, warning, critical, delay, hysteresis), the station's feeder loss and
// where the VSWR is judged, the sound, the command run on every alarm change and the station's
// licensed band. OK keeps the edits only when every field makes sense (AlarmSettingsForm
// decides); otherwise the refusal shower says which field and why, and the dialog stays open.
class AlarmSettingsDlg : public QDialog {
    Q_OBJECT

public:
    // Shows a refusal to the user: (owner, message).
    using RefusalShower = std::function<void(QWidget*, const QString&)>;

    explicit AlarmSettingsDlg(QWidget* parent = nullptr);

    void SetSettings(const AlarmSettings& settings);
    // The settings as edited, once OK was accepted; until then those given.
    const AlarmSettings& Settings() const { return m_settings; }
    // Replaces the message box (QMessageBox::warning).
    void SetRefusalShower(RefusalShower shower) { m_showRefusal = std::move(shower); }

    void accept() override;  // OK

private:
    struct Row {
        QCheckBox* enabled = nullptr;
        QLineEdit* warning = nullptr;
        QLineEdit* critical = nullptr;
        QLineEdit* delay = nullptr;
        QLineEdit* hysteresis = nullptr;
    };

    void Fill();
    // The fields as they are now.
    AlarmSettingsForm Form() const;

    AlarmSettings m_settings;
    RefusalShower m_showRefusal;
    std::array<Row, kAlarmQuantityCount> m_rows;
    QCheckBox* m_vswrAtAntenna = nullptr;
    QLineEdit* m_feederLoss = nullptr;
    QCheckBox* m_sound = nullptr;
    QLineEdit* m_command = nullptr;
    QLineEdit* m_licensedPower = nullptr;
    QLineEdit* m_bandEdges = nullptr;
};
