// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/Recorder.h"

#include "alarms/AlarmSettings.h"
#include "link/CMeterLink.h"
#include "platform/CommError.h"
#include "platform/LocalClock.h"
#include "platform/SerialCommDevice.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <exception>

// Runs the meter session without a window and fans its signals out to logging and to the optional
// HTTP service, MQTT publisher and SNMP agent, each created only when its options ask for it. The
// constructor fills the session settings, loads the alarm limits and connects everything. The
// order of connections matters, because Qt calls same-thread slots in the order they were
// connected. Start opens the listener, starts the optional outputs, begins recording, tries the
// port and starts a 500 ms tick. The tick checks rotation and retries a failed recording, while a
// second timer retries the port every second until it opens. Stop works only once, whether it is
// called directly or from the destructor.
Recorder::Recorder(const RecorderOptions& options, QByteArray token, QString language,
                   QTextStream& log, QObject* parent)
    : QObject(parent), m_options(options), m_log(log), m_rotation(options.rotate) {
    // The record is filled before Create is handed its address.
    m_settings.comPort = static_cast<std::int16_t>(options.comPort);
    m_settings.baudRate = options.baudRate;
    m_settings.logInterval = options.intervalSeconds;
    m_session.Create(&m_settings);
    // Only a non-empty device path replaces the session's device, with a serial device opened at
    // that path.
    if (!options.device.isEmpty()) {
        auto device = std::make_unique<platform::SerialCommDevice>();
        device->SetDevicePath(options.device);
        m_session.UseDevice(std::move(device));
    }

    QStringList problems;
    // Without an alarms option the default file is loaded. Problems are only logged, and the
    // settings returned are used as they are.
    AlarmSettings alarms = AlarmSettings::Load(
        options.alarms.isEmpty() ? AlarmSettings::DefaultFile() : options.alarms, &problems);
    for (const QString& problem : problems) {
        Say(problem);
    }
    // A command in the options replaces the one loaded from the file.
    if (options.onAlarm) {
        alarms.SetCommand(*options.onAlarm);
    }
    // The same settings object later goes to the service and the SNMP agent, so all of them judge
    // against the same limits.
    m_sessionAlarms.SetSettings(alarms);
    // Before the first recording starts, so that its events file opens with the loss.
    m_sessionAlarms.SetFeederLoss(options.feederLossDb);

    // Without listen, m_service stays null, and every handler below checks it before forwarding.
    if (options.listen) {
        RecorderService::Options serviceOptions;
        serviceOptions.language = language;
        serviceOptions.token = std::move(token);
        serviceOptions.allowedHosts = options.allowHosts;
        m_service = std::make_unique<RecorderService>(serviceOptions);
        m_service->SetPort(options.PortName());
        m_service->SetAlarmSettings(alarms);
        m_service->SetFeederLoss(options.feederLossDb);
        // The build id is "<commit> <date>[+changes]"; the label keeps the commit.
        const QString buildId = QStringLiteral(VOVAZE_BUILD_ID);
        // Section 0 is the text before the first space. The "+changes" suffix is put back only
        // when the whole id ends in it.
        QString revision = buildId.section(QLatin1Char(' '), 0, 0);
        if (buildId.endsWith(QLatin1String("+changes"))) {
            revision += QLatin1String("+changes");
        }
        // startedMs is taken here, at construction, not when Start runs.
        m_service->SetIdentity({QStringLiteral(VOVAZE_VERSION), revision, options.site, NowMs()});
    }

    // A reading or a status line that belongs to a new recording must open it before the
    // session writes it, so these come first.
    connect(&m_session, &MeterSession::sampleReceived, this, &Recorder::CheckRotation);
    // Status lines can open a new recording too, so they also pass the rotation check first.
    connect(&m_session, &MeterSession::statusReported, this, &Recorder::CheckRotation);

    connect(&m_session, &MeterSession::sampleReceived, this,
            [this](const MeasurementSample& sample) {
                if (m_service) {
                    m_service->OnSample(sample);
                }
            });
    connect(&m_session, &MeterSession::configReceived, this, [this](const MeterConfig& config) {
        if (m_service) {
            m_service->OnConfiguration(config);
        }
    });
    // Statuses other than Lost and NoSensor are logged as present, with the session's sensor type.
    connect(&m_session, &MeterSession::meterStatusChanged, this, [this](MeterStatus status) {
        if (status == MeterStatus::Lost) {
            Say(QStringLiteral("No ZUZ: the meter does not answer"));
        } else if (status == MeterStatus::NoSensor) {
            Say(QStringLiteral("No Sensor"));
        } else {
            Say(QStringLiteral("meter present, sensor type %1").arg(m_session.SensorType()));
        }
        if (m_service) {
            m_service->OnMeterStatus(status);
        }
    });
    connect(&m_session, &MeterSession::deviceLost, this, [this](const QString& reason) {
        Say(QStringLiteral("device lost (%1); reopening it every second").arg(reason));
        if (m_service) {
            m_service->OnDeviceLost();
        }
    });
    connect(&m_session, &MeterSession::deviceBack, this, [this] {
        Say(QStringLiteral("device back"));
        if (m_service) {
            m_service->OnDeviceBack();
        }
    });
    connect(&m_session, &MeterSession::recordingGrew, this,
            [this](std::uint64_t lines, std::uint64_t bytes) {
                if (m_service) {
                    m_service->OnRecorded(lines, bytes);
                }
            });
    connect(&m_session, &MeterSession::recordingStarted, this, &Recorder::OnRecordingStarted);
    connect(&m_session, &MeterSession::recordingStopped, this, &Recorder::OnRecordingStopped);
    connect(&m_session, &MeterSession::recordingFailed, this,
            [this](const QString& file, const QString& reason) {
                // The retry delay is printed in whole seconds: 10000 / 1000 gives 10.
                Say(QStringLiteral("recording failed: %1: %2; trying again in %3 s")
                        .arg(file, reason.isEmpty() ? QStringLiteral("not written") : reason)
                        .arg(kRecordingRetryMs / 1000));
                // The session has told of the stop already, if there was one to tell; the next
                // try waits from now.
                m_lastRecordingTryMs = NowMs();
            });
    // MQTT is connected after the rotation slots, so it gets a sample only once the sample's
    // recording is open.
    if (options.mqtt) {
        m_mqtt = std::make_unique<MqttPublisher>(*options.mqtt);
        connect(m_mqtt.get(), &MqttPublisher::said, this, &Recorder::Say);
        connect(&m_session, &MeterSession::sampleReceived, m_mqtt.get(), &MqttPublisher::OnSample);
        connect(&m_session, &MeterSession::configReceived, m_mqtt.get(),
                &MqttPublisher::OnConfiguration);
        connect(&m_session, &MeterSession::meterStatusChanged, m_mqtt.get(),
                &MqttPublisher::OnMeterStatus);
        connect(&m_sessionAlarms, &SessionAlarms::transition, m_mqtt.get(),
                &MqttPublisher::OnTransition);
    }

    // SNMP receives the alarm settings here; it is also connected after rotation, like MQTT.
    if (options.snmp) {
        m_snmp = std::make_unique<SnmpAgent>(*options.snmp);
        m_snmp->SetAlarmSettings(alarms);
        connect(m_snmp.get(), &SnmpAgent::said, this, &Recorder::Say);
        connect(&m_session, &MeterSession::sampleReceived, m_snmp.get(), &SnmpAgent::OnSample);
        connect(&m_session, &MeterSession::configReceived, m_snmp.get(),
                &SnmpAgent::OnConfiguration);
        connect(&m_session, &MeterSession::meterStatusChanged, m_snmp.get(),
                &SnmpAgent::OnMeterStatus);
        connect(&m_session, &MeterSession::deviceLost, m_snmp.get(), &SnmpAgent::OnDeviceLost);
        connect(&m_session, &MeterSession::deviceBack, m_snmp.get(), &SnmpAgent::OnDeviceBack);
        connect(&m_sessionAlarms, &SessionAlarms::transition, m_snmp.get(),
                &SnmpAgent::OnTransition);
    }

    // After the rotation above: a reading opens its recording before its alarms are judged.
    m_sessionAlarms.Follow(m_session);
    // Logging and the HTTP service get each transition through OnTransition; MQTT and SNMP were
    // connected to the same signal above.
    connect(&m_sessionAlarms, &SessionAlarms::transition, this, &Recorder::OnTransition);
    connect(&m_sessionAlarms, &SessionAlarms::eventsNotRecorded, this, [this](const QString& why) {
        Say(QStringLiteral("alarm events are not recorded: %1").arg(why));
    });

    // Both timers are only configured here: the tick starts in Start, and the retry timer starts
    // in TryConnect after a failed open.
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &Recorder::OnTick);
    m_connectRetry.setInterval(kConnectRetryMs);
    connect(&m_connectRetry, &QTimer::timeout, this, &Recorder::TryConnect);
}

Recorder::~Recorder() {
    // m_stopping makes this a no-op when Stop has already run.
    Stop();
}

// Wall-clock time, used for the recording retry delay and the identity's start time.
qint64 Recorder::NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

void Recorder::Say(const QString& line) {
    m_log << line << '\n';
    // Flushed after every line, so each line reaches the log at once.
    m_log.flush();
}

bool Recorder::Start() {
    // When listening fails, Start returns before MQTT, SNMP, recording, connecting or the tick are
    // started.
    if (m_service) {
        if (!m_service->Listen(m_options.address, m_options.port)) {
            Say(QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(m_options.address.toString())
                    .arg(m_options.port)
                    .arg(m_service->ErrorString()));
            return false;
        }
        const QString host = m_options.address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(m_options.address.toString())
                                 : m_options.address.toString();
        Say(QStringLiteral("listening: http://%1:%2/").arg(host).arg(m_service->Port()));
        // A non-loopback address without a token file gets a warning line, but start-up goes on.
        if (!m_options.address.isLoopback() && m_options.tokenFile.isEmpty()) {
            Say(QStringLiteral("warning: anyone who reaches %1 can read the meter; "
                               "--token-file asks for a token")
                    .arg(host));
        }
    }
    if (m_mqtt) {
        m_mqtt->Start();
    }
    if (m_snmp) {
        m_snmp->Start();
    }
    // Recording is started before the first connect attempt.
    StartRecording();
    TryConnect();
    m_tick.start();
    return true;
}

void Recorder::Stop() {
    // Both calls, from the caller and from the destructor, reach here; only the first does the
    // work.
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    m_tick.stop();
    m_connectRetry.stop();
    m_session.StopRecording();
    m_session.Disconnect();
    if (m_mqtt) {
        m_mqtt->Stop();
    }
    if (m_snmp) {
        m_snmp->Stop();
    }
}

void Recorder::TryConnect() {
    QString why;
    try {
        // Only kDone counts as connected. Any other result, or either kind of exception, takes the
        // retry path with its reason.
        if (m_session.Connect() == CMeterLink::kDone) {
            m_connectRetry.stop();
            Say(QStringLiteral("connected to %1").arg(m_options.PortName()));
            return;
        }
        why = QStringLiteral("the port did not open");
    } catch (const platform::CommError& error) {
        why = QString::fromLocal8Bit(error.what());
    } catch (const std::exception& error) {
        why = QString::fromLocal8Bit(error.what());
    }
    // The message is logged only while the retry timer is idle, so a port that stays closed gives
    // one line, not one per second. Calls from the timer itself find it active.
    if (!m_connectRetry.isActive()) {
        Say(QStringLiteral("cannot open the meter's port (%1); trying again every second")
                .arg(why));
        m_connectRetry.start();
    }
}

void Recorder::StartRecording() {
    // Stamped before the attempt, so a failure also waits kRecordingRetryMs from this moment.
    m_lastRecordingTryMs = NowMs();
    if (m_session.StartRecording(m_options.LogFolder(), m_options.intervalSeconds)) {
        // Rotation is measured on the local clock from the last start that succeeded.
        m_recordingStarted = platform::LocalClock::Now();
    }
}

void Recorder::CheckRotation() {
    // While stopping or not recording, nothing rotates; OnTick's retry restarts a recording that
    // is down.
    if (m_stopping || !m_session.IsRecording()) {
        return;
    }
    if (m_rotation.Due(m_recordingStarted, platform::LocalClock::Now())) {
        // StartRecording closes the running pair first, then writes the configuration in force.
        StartRecording();
    }
}

void Recorder::OnTick() {
    const qint64 now = NowMs();
    CheckRotation();
    // Example: a failed try at 0 ms is retried on the first tick at or after 10000 ms, so at most
    // about 500 ms late.
    if (!m_session.IsRecording() && now - m_lastRecordingTryMs >= kRecordingRetryMs) {
        StartRecording();
    }
}

void Recorder::OnRecordingStarted(const QString& base) {
    Say(QStringLiteral("recording: %1.log").arg(base));
    if (m_service) {
        // The service is given the file name with the extension, not the base.
        m_service->OnRecordingStarted(base + QStringLiteral(".log"));
    }
}

void Recorder::OnRecordingStopped() {
    if (m_service) {
        m_service->OnRecordingStopped();
    }
}

void Recorder::OnTransition(const AlarmTransition& transition) {
    Say(QStringLiteral("alarm: %1 %2 %3")
            .arg(AlarmQuantityKey(transition.quantity), AlarmLevelKey(transition.level),
                 AlarmStateKey(transition.state)));
    // The transition is logged whether or not the HTTP service exists.
    if (!m_service) {
        return;
    }
    m_service->OnAlarm(transition);
}
