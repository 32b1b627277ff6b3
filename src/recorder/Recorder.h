// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmCenter.h"
#include "alarms/SessionAlarms.h"
#include "recorder/RecorderOptions.h"
#include "recorder/RotationRule.h"
#include "recorder/http/RecorderService.h"
#include "recorder/mqtt/MqttPublisher.h"
#include "recorder/snmp/SnmpAgent.h"
#include "session/MeterSession.h"
#include "settings/SettingsRecord.h"

#include <QObject>
#include <QTextStream>
#include <QTimer>

#include <cstdint>
#include <memory>

// The headless recorder: the meter session, the alarms and the HTTP service wired together as
// the window wires the first two. It records from the start, begins a new recording when the
// rotation rule says so, and never gives up on the meter: a port that will not open is tried
// again every second, a lost device is reopened by the link.
class Recorder : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 500;
    static constexpr int kConnectRetryMs = 1000;
    static constexpr int kRecordingRetryMs = 10000;

    // Diagnostics and status lines go to `log`.
    Recorder(const RecorderOptions& options, QByteArray token, QString language, QTextStream& log,
             QObject* parent = nullptr);
    ~Recorder() override;

    // Starts listening (when asked), connecting and recording. False when HTTP cannot listen:
    // the reason has been written.
    bool Start();
    // Closes the recording and the port; the files are whole afterwards.
    void Stop();

    quint16 HttpPort() const { return m_service ? m_service->Port() : 0; }

private:
    void TryConnect();
    void StartRecording();
    void CheckRotation();
    void OnTick();
    void OnRecordingStarted(const QString& base);
    void OnRecordingStopped();
    void OnTransition(const AlarmTransition& transition);
    void Say(const QString& line);
    static qint64 NowMs();

    RecorderOptions m_options;
    QTextStream& m_log;
    SettingsRecord m_settings;
    MeterSession m_session;
    AlarmCenter m_alarms;
    SessionAlarms m_sessionAlarms{m_alarms};
    std::unique_ptr<RecorderService> m_service;
    std::unique_ptr<MqttPublisher> m_mqtt;
    std::unique_ptr<SnmpAgent> m_snmp;
    RotationRule m_rotation;
    platform::LocalDateTime m_recordingStarted;
    QTimer m_tick;
    QTimer m_connectRetry;
    qint64 m_lastRecordingTryMs = 0;
    bool m_stopping = false;
};
