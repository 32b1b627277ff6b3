#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "mainwindow/LoggingGate.h"
#include "platform/WindowMessage.h"

class CLogFile;
class CReplayPlayer;
class WindowSink;
struct WindowState;

// Turns the meter link's "SensorMessage" and the replay player's events into display updates and
// recording lines; the one place where their data pointers are read.
class NotificationRouter {
public:
    NotificationRouter(WindowSink& sink, WindowState& state, MeterConfig& config, CLogFile& log,
                       const CReplayPlayer& player);

    // "SensorMessage" (wParam kind, lParam status or a pointer to the record); returns 0.
    platform::LResult OnSensorMessage(platform::WParam wParam, platform::LParam lParam);
    // A replay event 1200..1204 with its data; returns 0.
    int OnReplayEvent(int code, const void* data);

    // A new recording starts: thinning counts from here.
    void StartRecording(std::int32_t intervalSeconds) { m_gate.Reset(intervalSeconds); }

    // The window's current sensor type code, the `features` of its configuration.
    std::int32_t SensorType() const;
    // The record written for a link status: everything zero but the status.
    static MeasurementSample StatusSample(std::int32_t sensorType);

private:
    void OnLinkStatus(platform::LParam status);
    void ApplyConfig(const MeterConfig& config);
    void Record(const MeasurementSample& sample);
    void WriteFailed();

    WindowSink& m_sink;
    WindowState& m_state;
    MeterConfig& m_config;
    CLogFile& m_log;
    const CReplayPlayer& m_player;
    LoggingGate m_gate;
};
