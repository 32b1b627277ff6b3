// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/MeterSession.h"

#include "link/MeterCodes.h"
#include "platform/CommDevice.h"
#include "platform/DebugOutput.h"
#include "platform/LocalClock.h"
#include "session/RecordingPath.h"
#include "session/SensorMessage.h"

#include <QFileInfo>

#include <exception>
#include <utility>

MeterSession::MeterSession(QObject* parent) : QObject(parent) {
    // The link delivers its notices as Qt events to its notify window, which is why this session
    // overrides event.
    m_link.SetNotifyWindow(this);
    connect(&m_link, &CMeterLink::DeviceGone, this, &MeterSession::deviceLost);
    connect(&m_link, &CMeterLink::DeviceBack, this, &MeterSession::deviceBack);
    ResetConfig();
}

MeterSession::~MeterSession() {
    // Signals from here on would reach subscribers that may be half gone.
    blockSignals(true);
    Disconnect();
}

void MeterSession::Create(SettingsRecord* settings) {
    m_link.Create(settings);
}

void MeterSession::UseDevice(std::unique_ptr<platform::CommDevice> device) {
    m_link.UseDevice(std::move(device));
}

int MeterSession::Connect() {
    const int result = m_link.OpenPort();
    // Only a successful open forgets the configuration; a failed open leaves the old configuration
    // and status untouched.
    if (result == CMeterLink::kDone) {
        ResetConfig();
    }
    return result;
}

void MeterSession::Disconnect() {
    m_link.ClosePort();
    StopRecording();
    ResetConfig();
}

bool MeterSession::IsPortOpen() const {
    return m_link.IsPortOpen();
}

void MeterSession::ResetConfig() {
    // The configuration is zeroed first, then features is set to kNoMeter, so SensorType reads -1
    // until a configuration block arrives.
    m_config = MeterConfig{};
    m_config.features = meter::kNoMeter;
    m_status.reset();
}

bool MeterSession::StartRecording(const QString& folder, std::int32_t intervalSeconds) {
    // Any open recording is closed first, so two recordings are never open at once.
    StopRecording();
    const QString name =
        recording_path::Join(folder, recording_path::BaseName(platform::LocalClock::Now()));
    QString reason;
    if (!recording_path::EnsureFolder(folder, &reason)) {
        emit recordingFailed(folder, reason);
        return false;
    }
    // The whole set moves to the next free name together: .log, .dat and the alarm events.
    QString base;
    // Example: if "<name>.log" exists, Open fails with NameTaken and the loop tries "<name> (2)".
    // The events file is checked here because CLogFile does not open it. isSymLink also catches a
    // link whose target is missing, which exists() reports as absent.
    for (int n = 1; n <= kMaxSameName && base.isEmpty(); ++n) {
        const QString candidate = recording_path::Numbered(name, n);
        const QFileInfo events(recording_path::EventsFile(candidate));
        if (events.exists() || events.isSymLink()) {
            continue;
        }
        if (m_logFile.Open(candidate, true)) {
            base = candidate;
            // Counting starts from zero, so the ReportGrowth at the end reports what Open and the
            // configuration wrote.
            m_reported = {};
        } else if (!m_logFile.NameTaken()) {
            // The pair names the file that did not open and the system's reason.
            emit recordingFailed(m_logFile.FailedFile(), m_logFile.FailureReason());
            return false;
        }
    }
    if (base.isEmpty()) {
        emit recordingFailed(recording_path::Numbered(name, kMaxSameName) + QStringLiteral(".log"),
                             QStringLiteral("every name of this second is taken"));
        return false;
    }
    // A recording made with a sensor begins with its configuration.
    const std::int32_t sensorType = SensorType();
    // Codes 0 (no sensor) and -1 (no meter) have no configuration worth writing.
    if (sensorType != meter::kNoSensor && sensorType != meter::kNoMeter &&
        !m_logFile.WriteConfig(m_config)) {
        const QString file = m_logFile.FailedFile();
        const QString why = m_logFile.FailureReason();
        m_logFile.DiscardIfEmpty();
        emit recordingFailed(file, why);
        return false;
    }
    // The gate is reset only once the start has succeeded, so the first reading of this recording
    // passes.
    m_gate.Reset(intervalSeconds);
    // IsRecording depends on this field, so readings are written only from here on.
    m_recordingBase = base;
    emit recordingStarted(base);
    ReportGrowth();
    return true;
}

void MeterSession::StopRecording() {
    // The files are closed even when no recording counts as open, but the signal is emitted only
    // for a recording that was running.
    m_logFile.Close();
    if (m_recordingBase.isEmpty()) {
        return;
    }
    m_recordingBase.clear();
    emit recordingStopped();
}

MeasurementSample MeterSession::StatusSample(std::int32_t sensorType) {
    MeasurementSample sample{};
    sample.status = sensorType;
    sample.valid = 0;
    return sample;
}

bool MeterSession::event(QEvent* event) {
    const std::optional<SensorNotice> notice = DecodeSensorMessage(*event);
    if (!notice) {
        // Events that are not sensor messages go to the usual QObject handling.
        return QObject::event(event);
    }
    // Nothing may escape into the link and the event loop; a failing reading is dropped.
    try {
        Handle(*notice);
    } catch (const std::exception& error) {
        qWarning("%s", error.what());
    }
    return true;
}

void MeterSession::Handle(const SensorNotice& notice) {
    switch (notice.kind) {
        case meter::notify::kLinkStatus:
            OnLinkStatus(notice.status);
            break;
        case meter::notify::kConfigComplete:
            m_config = notice.config;
            SetStatus(MeterStatus::Present);
            emit configReceived(m_config);
            if (IsRecording()) {
                const bool written = m_logFile.WriteConfig(notice.config);
                // Growth is reported before any failure is handled, so the counts cover even a
                // partial write.
                ReportGrowth();
                if (!written) {
                    WriteFailed();
                }
            }
            break;
        case meter::notify::kNewSample: {
            MeasurementSample sample = notice.sample;
            // The sample's status is overwritten with the sensor type code in force, as
            // sampleReceived promises.
            sample.status = SensorType();
            emit sampleReceived(sample);
            if (IsRecording()) {
                Record(sample);
            }
            break;
        }
        default:
            break;
    }
}

void MeterSession::OnLinkStatus(std::intptr_t status) {
    // Only the two handled codes change anything. A sensor error gives NoSensor with features 0;
    // meter lost keeps Lost with features -1. Any other code returns with nothing changed.
    MeterStatus reported = MeterStatus::Lost;
    if (status == meter::notify::kSensorError) {
        reported = MeterStatus::NoSensor;
        m_config.features = meter::kNoSensor;
    } else if (status == meter::notify::kMeterLost) {
        platform::OutputDebugText("No dpm msg got!");
        m_config.features = meter::kNoMeter;
    } else {
        return;
    }
    SetStatus(reported);
    emit statusReported(reported);
    if (IsRecording()) {
        // A status sample has valid 0, so the gate always admits it and it does not move the
        // interval count.
        Record(StatusSample(SensorType()));
    }
}

void MeterSession::SetStatus(MeterStatus status) {
    // Repeated statuses are not re-emitted here, unlike statusReported, which fires for every
    // report.
    if (m_status == status) {
        return;
    }
    m_status = status;
    emit meterStatusChanged(status);
}

void MeterSession::Record(const MeasurementSample& sample) {
    if (!m_gate.Admit(sample)) {
        return;
    }
    const bool written = m_logFile.WriteSample(sample);
    ReportGrowth();
    if (!written) {
        WriteFailed();
    }
}

void MeterSession::ReportGrowth() {
    const CLogFile::Written now = m_logFile.WrittenSoFar();
    // These are differences from the last report. Example: 10 lines reported before and 12 now
    // gives 2. m_reported is then moved forward.
    const std::uint64_t lines = now.lines - m_reported.lines;
    const std::uint64_t bytes =
        (now.logBytes - m_reported.logBytes) + (now.datBytes - m_reported.datBytes);
    m_reported = now;
    if (lines > 0 || bytes > 0) {
        emit recordingGrew(lines, bytes);
    }
}

void MeterSession::WriteFailed() {
    platform::OutputDebugText("Recording write failed");
    // The file and reason are read before the files are discarded and closed.
    const QString file = m_logFile.FailedFile();
    const QString reason = m_logFile.FailureReason();
    // A recording that failed before its first line leaves no empty pair behind.
    m_logFile.DiscardIfEmpty();
    // Stopped before anyone is told: readings that arrive meanwhile must not write again.
    StopRecording();
    emit recordingFailed(file, reason);
}
