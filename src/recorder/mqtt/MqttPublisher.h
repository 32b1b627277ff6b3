// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recorder/ReadingStore.h"
#include "recorder/mqtt/MqttMessages.h"
#include "recorder/mqtt/MqttSettings.h"
#include "session/MeterStatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

struct mosquitto;
struct mosquitto_message;

// Publishes the recorder's readings, alarms and availability to an MQTT broker, with Home
// Assistant discovery. libmosquitto is driven from the recorder's own event loop: its socket is
// watched by socket notifiers and a timer runs its keep-alive, so every callback and publish
// happens on the thread that takes the readings, with no lock and no hand-over between threads;
// every socket operation is non-blocking, so a slow or absent broker never delays a poll or a
// write. A broker that goes away is tried again with growing back-off; readings are dropped
// meanwhile, alarm transitions wait in a bounded queue and go out in order on reconnect.
class MqttPublisher : public QObject {
    Q_OBJECT

public:
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60000;
    static constexpr int kKeepAliveSeconds = 30;
    static constexpr int kMiscIntervalMs = 1000;
    // A connection that has not been accepted by then counts as failed.
    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr std::size_t kAlarmQueueCapacity = 512;
    // A reading is published when at least the interval less this has passed since the last one,
    // as the logging interval is kept.
    static constexpr qint64 kIntervalSlackMs = 250;

    explicit MqttPublisher(const MqttSettings& settings, QObject* parent = nullptr);
    ~MqttPublisher() override;

    // Begins connecting; the outcome is told through `said`.
    void Start();
    // Publishes "offline" and disconnects cleanly, waiting a short while for the broker.
    void Stop();

    void OnSample(const MeasurementSample& sample);
    void OnConfiguration(const MeterConfig& config);
    void OnMeterStatus(MeterStatus status);
    void OnTransition(const AlarmTransition& transition);

    bool Connected() const { return m_connected; }
    std::size_t QueuedAlarms() const { return m_alarmQueue.size(); }

signals:
    // A line for the recorder's output: connected, an outage with its reason, dropped alarms.
    void said(const QString& line);

private:
    static void ConnectCallback(mosquitto* client, void* self, int code);
    static void MessageCallback(mosquitto* client, void* self, const mosquitto_message* message);

    void Connect();
    void Watch();
    void Unwatch();
    void OnReadable();
    void OnWritable();
    void OnMisc();
    // After each call into the library: a failure ends the connection and schedules a retry.
    void AfterLoop(int code, int savedErrno);
    void Lost(const QString& reason);
    void OnConnected(int code);
    void UpdateWriteWatch();
    bool Publish(const MqttMessage& message);
    void PublishDiscovery();
    void PublishState(const std::optional<StoredReading>& reading);
    bool AnyAlarmActive() const;
    QString Address() const;
    static QString ErrorText(int code, int savedErrno);

    MqttSettings m_settings;
    MqttMessages m_messages;
    mosquitto* m_client = nullptr;
    std::unique_ptr<QSocketNotifier> m_readWatch;
    std::unique_ptr<QSocketNotifier> m_writeWatch;
    QTimer m_misc;
    QTimer m_retry;
    QTimer m_connectTimeout;
    int m_retryMs = kFirstRetryMs;
    bool m_connected = false;
    bool m_inLoop = false;
    bool m_outageTold = false;
    bool m_stopped = false;
    QString m_refusal;  // the broker's reason when it refused the connection

    // For the state's JSON: which channels the sensor has, the meter, the alarms standing.
    ReadingStore m_store{1};
    std::optional<MeterStatus> m_meter;
    std::optional<StoredReading> m_lastReading;
    // Since the last reading published; the wall clock may step, this does not.
    QElapsedTimer m_sincePublished;
    std::array<bool, kAlarmQuantityCount> m_alarmActive{};
    QString m_sensorModel;
    std::deque<AlarmTransition> m_alarmQueue;
    bool m_alarmDropTold = false;
};
