// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/mqtt/MqttPublisher.h"

#include "link/MeterCodes.h"

#include <QDateTime>

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// mosquitto_lib_init must run once before any client is made. call_once ensures that even when
// several publishers are built or threads race.
void InitLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

bool IsActive(AlarmState state) {
    // A state counts as active whether or not it has been acknowledged.
    return state == AlarmState::ActiveUnacknowledged || state == AlarmState::ActiveAcknowledged;
}

}  // namespace

// The constructor only wires up the timers. No client exists and nothing connects until Start.
MqttPublisher::MqttPublisher(const MqttSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_messages(settings) {
    InitLibraryOnce();
    m_store.SetFeederLoss(settings.feederLossDb);
    // While the socket is watched, this timer drives mosquitto_loop_misc, which does the library's
    // periodic work such as keep-alives.
    m_misc.setInterval(kMiscIntervalMs);
    connect(&m_misc, &QTimer::timeout, this, &MqttPublisher::OnMisc);
    // Single-shot: Lost starts it each time with the current pause.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &MqttPublisher::Connect);
    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(kConnectTimeoutMs);
    // A broker that does not complete the connection in time is handled like any other loss, which
    // schedules a retry.
    connect(&m_connectTimeout, &QTimer::timeout, this,
            [this] { Lost(QStringLiteral("the broker did not accept the connection in time")); });
}

MqttPublisher::~MqttPublisher() {
    // Stop runs first because it still needs the client to send "offline" and disconnect.
    Stop();
    if (m_client != nullptr) {
        mosquitto_destroy(m_client);
    }
}

QString MqttPublisher::Address() const {
    return QStringLiteral("%1://%2:%3")
        .arg(m_settings.tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), m_settings.host)
        .arg(m_settings.port);
}

QString MqttPublisher::ErrorText(int code, int savedErrno) {
    // Callers save errno right after the library call and pass it in, because later calls could
    // overwrite it.
    if (code == MOSQ_ERR_ERRNO && savedErrno != 0) {
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    }
    if (code == MOSQ_ERR_TLS) {
        // The library's own text says no more than "A TLS error occurred".
        return QStringLiteral(
            "the TLS handshake failed: is the broker's certificate signed by the certificate "
            "authority given, for the host name of the URL, and does the port speak TLS?");
    }
    return QString::fromUtf8(mosquitto_strerror(code));
}

void MqttPublisher::Start() {
    // The client id is "vovaze-" plus the node id, with a clean session. `this` becomes the
    // library's user data, which the static callbacks cast back.
    const QByteArray clientId = "vovaze-" + m_messages.NodeId().toUtf8();
    m_client = mosquitto_new(clientId.constData(), true, this);
    if (m_client == nullptr) {
        emit said(QStringLiteral("MQTT: cannot make a client: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    mosquitto_connect_callback_set(m_client, &MqttPublisher::ConnectCallback);
    mosquitto_message_callback_set(m_client, &MqttPublisher::MessageCallback);
    // The will must be set before connecting. If the connection drops without a proper disconnect,
    // the broker publishes the retained "offline".
    const MqttMessage will = m_messages.Availability(false);
    mosquitto_will_set(m_client, will.topic.constData(), static_cast<int>(will.payload.size()),
                       will.payload.constData(), will.qos, will.retain);
    if (!m_settings.user.isEmpty()) {
        mosquitto_username_pw_set(
            m_client, m_settings.user.toUtf8().constData(),
            m_settings.password.isEmpty() ? nullptr : m_settings.password.constData());
    }
    if (m_settings.tls) {
        const QByteArray caFile = m_settings.caFile.toLocal8Bit();
        const QByteArray certFile = m_settings.certFile.toLocal8Bit();
        const QByteArray keyFile = m_settings.keyFile.toLocal8Bit();
        // When no CA file is given, the directory "/etc/ssl/certs" is passed as the CA path
        // instead.
        const int code =
            mosquitto_tls_set(m_client, caFile.isEmpty() ? nullptr : caFile.constData(),
                              caFile.isEmpty() ? "/etc/ssl/certs" : nullptr,
                              certFile.isEmpty() ? nullptr : certFile.constData(),
                              keyFile.isEmpty() ? nullptr : keyFile.constData(), nullptr);
        if (code != MOSQ_ERR_SUCCESS) {
            emit said(QStringLiteral("MQTT: cannot use the certificate authority, certificate or "
                                     "key (%1 %2 %3): %4")
                          .arg(m_settings.caFile, m_settings.certFile, m_settings.keyFile,
                               ErrorText(code, errno)));
            // Returns without calling Connect. No retry is scheduled, so the publisher stays idle.
            return;
        }
    }
    emit said(
        QStringLiteral("MQTT: publishing to %1 under %2").arg(Address(), m_settings.topicPrefix));
    Connect();
}

// Also the retry timer's slot, which is why it checks for a stop or a missing client first.
void MqttPublisher::Connect() {
    if (m_stopped || m_client == nullptr) {
        return;
    }
    // Clears the previous attempt's refusal so it is not reported as the cause of a later,
    // different error.
    m_refusal.clear();
    // Resolving the broker's name is the one call that may wait; a name the resolver has at
    // hand or an address does not.
    errno = 0;
    const int code = mosquitto_connect_async(m_client, m_settings.host.toUtf8().constData(),
                                             m_settings.port, kKeepAliveSeconds);
    const int savedErrno = errno;
    if (code != MOSQ_ERR_SUCCESS) {
        Lost(ErrorText(code, savedErrno));
        return;
    }
    // The result of the connection arrives later through ConnectCallback. Until then the timeout
    // runs.
    Watch();
    m_connectTimeout.start();
}

void MqttPublisher::Watch() {
    // The library's socket can change with each connection, so the notifiers are rebuilt every
    // time.
    Unwatch();
    const int socket = mosquitto_socket(m_client);
    if (socket < 0) {
        Lost(QStringLiteral("no connection"));
        return;
    }
    m_readWatch = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_readWatch.get(), &QSocketNotifier::activated, this, &MqttPublisher::OnReadable);
    m_writeWatch = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    connect(m_writeWatch.get(), &QSocketNotifier::activated, this, &MqttPublisher::OnWritable);
    m_misc.start();
    UpdateWriteWatch();
}

void MqttPublisher::Unwatch() {
    m_readWatch.reset();
    m_writeWatch.reset();
    m_misc.stop();
}

void MqttPublisher::UpdateWriteWatch() {
    if (m_writeWatch) {
        // While the connection is being made the socket's becoming writable tells it is made.
        m_writeWatch->setEnabled(mosquitto_want_write(m_client) || !m_connected);
    }
}

void MqttPublisher::OnReadable() {
    // m_inLoop tells Publish, when it is called from callbacks inside the library's loop
    // (OnConnected, MessageCallback), to leave error handling to this loop's return code. Each
    // call handles at most one packet.
    m_inLoop = true;
    errno = 0;
    const int code = mosquitto_loop_read(m_client, 1);
    const int savedErrno = errno;
    m_inLoop = false;
    AfterLoop(code, savedErrno);
}

void MqttPublisher::OnWritable() {
    m_inLoop = true;
    errno = 0;
    const int code = mosquitto_loop_write(m_client, 1);
    const int savedErrno = errno;
    m_inLoop = false;
    AfterLoop(code, savedErrno);
}

void MqttPublisher::OnMisc() {
    m_inLoop = true;
    // mosquitto_loop_misc's result is not paired with an errno here, so 0 is passed.
    const int code = mosquitto_loop_misc(m_client);
    m_inLoop = false;
    AfterLoop(code, 0);
}

void MqttPublisher::AfterLoop(int code, int savedErrno) {
    if (code == MOSQ_ERR_SUCCESS) {
        UpdateWriteWatch();
        return;
    }
    // A refusal recorded by OnConnected during this loop call is reported instead of the library's
    // code.
    Lost(m_refusal.isEmpty() ? ErrorText(code, savedErrno) : m_refusal);
}

void MqttPublisher::Lost(const QString& reason) {
    // Watching stops before the disconnect. Outages are reported once, until a connection succeeds
    // again.
    Unwatch();
    m_connectTimeout.stop();
    const bool wasConnected = m_connected;
    m_connected = false;
    if (m_client != nullptr) {
        // Closes the socket if the library has not yet; the error itself is already known.
        mosquitto_disconnect(m_client);
    }
    if (m_stopped) {
        return;
    }
    if (!m_outageTold) {
        m_outageTold = true;
        emit said(QStringLiteral("MQTT: %1 %2 (%3); trying again with growing pauses, "
                                 "alarms are kept until then")
                      .arg(wasConnected ? QStringLiteral("lost the connection to")
                                        : QStringLiteral("cannot connect to"),
                           Address(), reason));
    }
    // Pauses double after each failure up to kLastRetryMs (p, 2p, 4p, ...). OnConnected resets
    // them to kFirstRetryMs.
    m_retry.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kLastRetryMs);
}

void MqttPublisher::ConnectCallback(mosquitto* /*client*/, void* self, int code) {
    static_cast<MqttPublisher*>(self)->OnConnected(code);
}

void MqttPublisher::MessageCallback(mosquitto* /*client*/, void* self,
                                    const mosquitto_message* message) {
    auto* publisher = static_cast<MqttPublisher*>(self);
    // Only the discovery status topic, the one subscription, is acted on. Anything else is
    // ignored.
    if (message == nullptr || message->topic == nullptr ||
        publisher->m_messages.DiscoveryStatusTopic() != message->topic) {
        return;
    }
    const QByteArray payload(static_cast<const char*>(message->payload),
                             message->payload == nullptr ? 0 : message->payloadlen);
    // Home Assistant came back and has forgotten what was not retained.
    if (payload.trimmed() == "online") {
        publisher->PublishDiscovery();
    }
}

void MqttPublisher::OnConnected(int code) {
    // On a refusal the reason is only recorded and the connection is left as it is. The loop's
    // error path, or the connect timeout, then calls Lost.
    if (code != 0) {
        m_refusal = QStringLiteral("the broker refused: %1")
                        .arg(QString::fromUtf8(mosquitto_connack_string(code)));
        return;
    }
    m_connectTimeout.stop();
    m_connected = true;
    m_retryMs = kFirstRetryMs;
    m_outageTold = false;
    emit said(QStringLiteral("MQTT: connected to %1").arg(Address()));
    // Availability goes out first, so the entities are marked available before any state arrives.
    Publish(m_messages.Availability(true));
    if (m_settings.discovery) {
        // Subscribing to the status topic lets a restart of the subscriber trigger the discovery
        // again through MessageCallback.
        mosquitto_subscribe(m_client, nullptr, m_messages.DiscoveryStatusTopic().constData(), 1);
        PublishDiscovery();
    }
    // Kept while the broker was away, in the order they happened.
    while (!m_alarmQueue.empty()) {
        // Stops at the first failure and leaves that transition at the front, so the order is kept
        // for the next connection.
        if (!Publish(m_messages.Alarm(m_alarmQueue.front()))) {
            break;
        }
        m_alarmQueue.pop_front();
    }
    m_alarmDropTold = false;
    // The last reading is republished only while the meter is present; otherwise every value is
    // null.
    PublishState(m_meter == MeterStatus::Present ? m_lastReading : std::nullopt);
}

bool MqttPublisher::Publish(const MqttMessage& message) {
    // Returns false when not connected or when the library rejects the message.
    if (!m_connected) {
        return false;
    }
    errno = 0;
    const int code = mosquitto_publish(m_client, nullptr, message.topic.constData(),
                                       static_cast<int>(message.payload.size()),
                                       message.payload.constData(), message.qos, message.retain);
    const int savedErrno = errno;
    if (code != MOSQ_ERR_SUCCESS) {
        // Outside the library's loop a failure goes straight to AfterLoop and so to Lost. Inside
        // the loop, the loop's own return code handles it.
        if (!m_inLoop) {
            AfterLoop(code, savedErrno);
        }
        return false;
    }
    if (!m_inLoop) {
        // Queued outgoing data may need the write notifier enabled.
        UpdateWriteWatch();
    }
    return true;
}

void MqttPublisher::PublishDiscovery() {
    if (!m_settings.discovery) {
        return;
    }
    for (const MqttMessage& message : m_messages.Discovery(m_sensorModel)) {
        // Stops at the first failure. All configs are sent again on the next connection.
        if (!Publish(message)) {
            return;
        }
    }
}

bool MqttPublisher::AnyAlarmActive() const {
    return std::any_of(m_alarmActive.begin(), m_alarmActive.end(), [](bool a) { return a; });
}

void MqttPublisher::PublishState(const std::optional<StoredReading>& reading) {
    Publish(m_messages.State(m_store, reading, m_meter, AnyAlarmActive()));
}

void MqttPublisher::OnSample(const MeasurementSample& sample) {
    if (sample.valid == 0) {
        return;  // a status line, no reading
    }
    // Timestamped when the sample arrives, not by the meter.
    const StoredReading reading{QDateTime::currentMSecsSinceEpoch(), sample};
    // Kept even while disconnected so OnConnected and OnTransition can republish it.
    m_lastReading = reading;
    if (!m_connected) {
        return;  // dropped: a reading is news only while it is fresh
    }
    // An interval of 0 sends every sample. Otherwise samples go out at most once per interval, and
    // kIntervalSlackMs lets one that arrives slightly early still pass.
    const qint64 intervalMs = static_cast<qint64>(m_settings.intervalSeconds) * 1000;
    if (intervalMs > 0 && m_sincePublished.isValid() &&
        m_sincePublished.elapsed() < intervalMs - kIntervalSlackMs) {
        return;
    }
    m_sincePublished.start();
    PublishState(reading);
}

void MqttPublisher::OnConfiguration(const MeterConfig& config) {
    m_store.SetConfiguration(config);
    const std::string_view model = meter::SensorModel(config.features);
    const QString sensorModel =
        QString::fromLatin1(model.data(), static_cast<qsizetype>(model.size()));
    // The discovery is republished only when the model text actually changes.
    if (sensorModel != m_sensorModel) {
        m_sensorModel = sensorModel;
        PublishDiscovery();
    }
}

void MqttPublisher::OnMeterStatus(MeterStatus status) {
    m_meter = status;
    // Clearing the reading keeps a later state from showing values from a meter that is gone.
    if (status != MeterStatus::Present) {
        m_lastReading.reset();
    }
    PublishState(std::nullopt);
}

void MqttPublisher::OnTransition(const AlarmTransition& transition) {
    // An out-of-range quantity leaves the active flags alone but is still published or queued.
    const auto index = static_cast<std::size_t>(transition.quantity);
    const bool before = AnyAlarmActive();
    if (index < m_alarmActive.size()) {
        m_alarmActive[index] = IsActive(transition.state);
    }
    // Once anything is queued, new transitions join the queue behind it instead of being published
    // directly, so the broker receives them in order. The queue holds at most kAlarmQueueCapacity
    // entries and drops the oldest first, and the drop is reported once per outage.
    if (!m_connected || !m_alarmQueue.empty() || !Publish(m_messages.Alarm(transition))) {
        if (m_alarmQueue.size() >= kAlarmQueueCapacity) {
            m_alarmQueue.pop_front();
            if (!m_alarmDropTold) {
                m_alarmDropTold = true;
                emit said(QStringLiteral("MQTT: more than %1 alarm changes wait for the broker; "
                                         "the oldest are dropped")
                              .arg(kAlarmQueueCapacity));
            }
        }
        m_alarmQueue.push_back(transition);
    }
    // The state is republished only when the overall "any alarm active" flag flips.
    if (AnyAlarmActive() != before) {
        PublishState(m_meter == MeterStatus::Present ? m_lastReading : std::nullopt);
    }
}

void MqttPublisher::Stop() {
    // Stop runs only once. m_stopped also keeps Lost from scheduling retries and Connect from
    // running.
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    m_retry.stop();
    m_connectTimeout.stop();
    if (m_client == nullptr) {
        return;
    }
    const bool wasConnected = m_connected;
    if (wasConnected) {
        // "offline" is sent while still connected, because Publish refuses once m_connected is
        // false.
        Publish(m_messages.Availability(false));
    }
    Unwatch();
    m_connected = false;
    mosquitto_disconnect(m_client);
    if (wasConnected) {
        // Lets the "offline" and the disconnect reach the broker; a broker that does not take
        // them within this time has the last will to tell the same.
        constexpr int kStopWaitMs = 2000;
        constexpr int kStepMs = 100;
        // Blocks for up to 2000 ms in 100 ms steps, ending early once the library closes the
        // socket or a loop call fails.
        for (int waited = 0; waited < kStopWaitMs && mosquitto_socket(m_client) >= 0;
             waited += kStepMs) {
            if (mosquitto_loop(m_client, kStepMs, 1) != MOSQ_ERR_SUCCESS) {
                break;
            }
        }
    }
}
