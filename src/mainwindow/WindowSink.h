#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"

#include <QString>

#include <cstdint>

// What the notification router asks of the window's displays.
class WindowSink {
public:
    virtual ~WindowSink() = default;

    // The readout and the sensor strip show this sensor type (both repaint).
    virtual void ShowSensorType(std::int32_t sensorType) = 0;
    // A configuration is in force: readout and strip take it, the chart learns whether there is a
    // reflected channel, then the sensor type is applied to displays and chart buttons.
    virtual void ShowConfig(const MeterConfig& config, bool showReflected) = 0;
    virtual void ShowSample(const MeasurementSample& sample) = 0;   // the readout
    virtual void ChartSample(const MeasurementSample& sample) = 0;  // the chart, with redraw
    virtual void ClearChart() = 0;
    virtual void RepaintChart() = 0;
    virtual void ShowPosition(int position) = 0;  // the replay position bar
    virtual void ReplayEnded() = 0;               // the flags changed: commands follow
    // A line or record of the recording did not reach `file` (the system said `reason`): the
    // recording must stop, the user be told once.
    virtual void RecordingFailed(const QString& file, const QString& reason) = 0;
};
