// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "alarms/AlarmTypes.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingStore.h"
#include "recorder/snmp/SnmpSettings.h"
#include "session/MeterStatus.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <optional>

class SnmpSubagent;

// The recorder's side of SNMP: it follows the session's and the alarms' signals into a store of
// the last reading, hands a copy of it to the subagent after each change, and turns alarm
// transitions and the meter's loss and return into notifications. The subagent runs on a thread
// of its own, so SNMP never delays a poll or a write.
class SnmpAgent : public QObject {
    Q_OBJECT

public:
    explicit SnmpAgent(const SnmpSettings& settings, QObject* parent = nullptr);
    ~SnmpAgent() override;

    void SetAlarmSettings(const AlarmSettings& settings);
    void Start();
    // Closes the session with the master; the rows go at once.
    void Stop();

    void OnSample(const MeasurementSample& sample);
    void OnConfiguration(const MeterConfig& config);
    void OnMeterStatus(MeterStatus status);
    void OnDeviceLost();
    void OnDeviceBack();
    void OnTransition(const AlarmTransition& transition);

signals:
    void said(const QString& line);

private:
    void Publish();
    // The meter's state with a device that went away counted as lost.
    std::optional<MeterStatus> Effective() const;
    void AfterStateChange(std::optional<MeterStatus> before);

    SnmpSettings m_settings;
    ReadingStore m_store{1};
    QThread m_thread;
    SnmpSubagent* m_subagent = nullptr;  // lives on m_thread
    bool m_started = false;
};
