// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/CMeterLink.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recording/CLogFile.h"
#include "session/LoggingGate.h"
#include "session/MeterStatus.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class CommDevice;
}
struct SensorNotice;
struct SettingsRecord;

// One connection to the meter and what becomes of its readings: owns the link and is its one
// receiver, decodes its notices once and hands typed readings to every subscriber (the window, the
// alarms, a headless recorder, the soak tool), and writes the recording.
//
// Every signal is emitted on the thread of the link, inside the link's own call: a subscriber
// copies what it keeps.
class MeterSession : public QObject {
    Q_OBJECT

public:
    explicit MeterSession(QObject* parent = nullptr);
    ~MeterSession() override;

    // The settings the link reads its port and speed from at every Connect (not owned).
    void Create(SettingsRecord* settings);
    // Replaces the serial transport, for tests and tools that play the meter themselves.
    void UseDevice(std::unique_ptr<platform::CommDevice> device);

    // Opens the port and starts identification: CMeterLink::kDone or kPortNotOpen; errors of the
    // serial control (platform::CommError) pass out. The configuration in force is forgotten.
    int Connect();
    // Closes the port and the recording.
    void Disconnect();
    bool IsPortOpen() const;

    // How many recordings may start in one second: "<name>", "<name> (2)", ...
    static constexpr int kMaxSameName = 99;

    // Starts a recording "<folder>/<local date and time>" (the folder is created when missing),
    // or "<folder>/<local date and time> (n)" with the first n whose .log, .dat and .events.csv
    // are all free: no file is ever opened over. Keeps a reading when `intervalSeconds` have
    // passed since the last one kept (0 keeps them all). With a sensor known, its configuration
    // is the first record. False after recordingFailed when the files cannot be made; a start
    // that fails leaves no file behind.
    bool StartRecording(const QString& folder, std::int32_t intervalSeconds);
    // Closes the recording; recordingStopped follows when one was open.
    void StopRecording();
    bool IsRecording() const { return !m_recordingBase.isEmpty(); }
    // Whether a file of the recording is still open (never after StopRecording).
    bool RecordingFilesOpen() const { return m_logFile.IsOpen(); }
    // The base path (without ".log"/".dat") of the recording being written; empty when none.
    QString RecordingBase() const { return m_recordingBase; }

    // The configuration in force; its `features` is the sensor type code (-1 before the first
    // configuration, and after "meter lost"; 0 after "no sensor").
    const MeterConfig& Config() const { return m_config; }
    std::int32_t SensorType() const { return m_config.features; }
    // The meter's status as last reported; none since Connect until the first report.
    std::optional<MeterStatus> Status() const { return m_status; }

    CMeterLink& Link() { return m_link; }
    const CMeterLink& Link() const { return m_link; }

    // The record kept for a link status: everything zero but the status.
    static MeasurementSample StatusSample(std::int32_t sensorType);

signals:
    // A configuration block is complete and is now in force.
    void configReceived(const MeterConfig& config);
    // A reading; its `status` is the sensor type code in force.
    void sampleReceived(const MeasurementSample& sample);
    // The link reported the meter lost or without a sensor. Emitted for every report, repeats
    // included (the link may say "lost" twice in a row); Session().SensorType() is already -1 or 0.
    void statusReported(MeterStatus status);
    // The status differs from the one before: Present with a configuration, Lost, NoSensor.
    void meterStatusChanged(MeterStatus status);
    // The serial device went away while connected (pulled adapter); the link opens it again.
    void deviceLost(const QString& reason);
    // The device is open again after deviceLost; identification has restarted.
    void deviceBack();
    void recordingStarted(const QString& base);
    void recordingStopped();
    // The recording's files took `bytes` more bytes (the .log and the .dat together) holding
    // `lines` more lines of the .log, its header not counted; told after every write, counted as
    // written, so nobody needs to read the files back.
    void recordingGrew(std::uint64_t lines, std::uint64_t bytes);
    // A recording could not be started or a line or record did not reach `file` whole (the
    // system said `reason`, empty when it said nothing). A running recording has already stopped.
    void recordingFailed(const QString& file, const QString& reason);

protected:
    bool event(QEvent* event) override;

private:
    void Handle(const SensorNotice& notice);
    void OnLinkStatus(std::intptr_t status);
    void SetStatus(MeterStatus status);
    void Record(const MeasurementSample& sample);
    void WriteFailed();
    void ReportGrowth();
    void ResetConfig();

    CMeterLink m_link;
    MeterConfig m_config;
    std::optional<MeterStatus> m_status;
    CLogFile m_logFile;
    CLogFile::Written m_reported;  // of the recording open last
    LoggingGate m_gate;
    QString m_recordingBase;
};
