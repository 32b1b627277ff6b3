// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"

#include <QCoreApplication>
#include <QString>

#include <array>

// The Alarms dialog's fields as texts, and the decision on OK, without widgets: the texts are
// read back into settings only when every limit makes sense (AlarmSettings::Validate), otherwise
// one refusal names the limit, the field and why.
class AlarmSettingsForm {
    Q_DECLARE_TR_FUNCTIONS(AlarmSettingsForm)

public:
    // One row of the table. Status alarms have no levels or hysteresis: those texts are unused.
    struct Row {
        bool enabled = false;
        QString warning;
        QString critical;
        QString delay;
        QString hysteresis;
    };

    // The fields that show `settings`.
    explicit AlarmSettingsForm(const AlarmSettings& settings);

    const Row& RowOf(AlarmQuantity quantity) const;
    void SetRow(AlarmQuantity quantity, const Row& row);
    // The VSWR limit judges the antenna's VSWR through the feeder loss.
    bool VswrAtAntenna() const { return m_vswrAtAntenna; }
    void SetVswrAtAntenna(bool atAntenna) { m_vswrAtAntenna = atAntenna; }
    // The feeder loss in dB, read by AntennaMatch's rule.
    const QString& FeederLoss() const { return m_feederLoss; }
    void SetFeederLoss(const QString& lossDb) { m_feederLoss = lossDb; }
    bool SoundOn() const { return m_soundOn; }
    void SetSoundOn(bool on) { m_soundOn = on; }
    const QString& Command() const { return m_command; }
    void SetCommand(const QString& command) { m_command = command; }
    // The licensed band: an empty power sets none, whatever the band says.
    const QString& LicensedPower() const { return m_licensedPower; }
    void SetLicensedPower(const QString& watts) { m_licensedPower = watts; }
    const QString& BandEdges() const { return m_bandEdges; }
    void SetBandEdges(const QString& edges) { m_bandEdges = edges; }

    // The settings the fields say, on top of `settings`. Empty when accepted, and then *settings
    // holds them; otherwise the first refusal, and *settings is unchanged.
    QString Read(AlarmSettings* settings) const;

private:
    std::array<Row, kAlarmQuantityCount> m_rows;
    bool m_vswrAtAntenna = false;
    QString m_feederLoss;
    bool m_soundOn = true;
    QString m_command;
    QString m_licensedPower;
    QString m_bandEdges;
};
