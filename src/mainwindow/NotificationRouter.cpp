/*
 * Turns meter link notifications and replay player events into calls on the window sink, keeping
 * the shared meter config and window state current. Live samples are stamped with the current
 * sensor type, then shown and charted, and while recording they also pass the gate and go to the
 * log. Link-status and config messages update the shared config, and a link status also produces a
 * status-only sample. Replay events show single samples, or rewound and advanced batches with the
 * player's position. Every replay event except the end clears rewindPending; the end marks the
 * replay finished. Log write failures go to the sink.
 */
#include "mainwindow/NotificationRouter.h"

#include "link/MeterCodes.h"
#include "mainwindow/WindowSink.h"
#include "mainwindow/WindowState.h"
#include "platform/DebugOutput.h"
#include "recording/CLogFile.h"
#include "replay/CReplayPlayer.h"

#include <cstring>

// All five are held by reference and must outlive the router.
NotificationRouter::NotificationRouter(WindowSink& sink, WindowState& state, MeterConfig& config,
                                       CLogFile& log, const CReplayPlayer& player)
    : m_sink(sink), m_state(state), m_config(config), m_log(log), m_player(player) {}

std::int32_t NotificationRouter::SensorType() const {
    // The sensor type is whatever the config's features field holds, as last set by a config
    // record or a link status.
    return m_config.features;
}

// The sample carries only the status. valid is 0 and every other field is zero.
MeasurementSample NotificationRouter::StatusSample(std::int32_t sensorType) {
    MeasurementSample sample{};
    sample.status = sensorType;
    sample.valid = 0;
    return sample;
}

platform::LResult NotificationRouter::OnSensorMessage(platform::WParam wParam,
                                                      platform::LParam lParam) {
    switch (wParam) {
        case meter::notify::kLinkStatus:
            OnLinkStatus(lParam);
            break;
        case meter::notify::kConfigComplete:
            // A zero lParam is ignored. Otherwise the config is applied before it is logged, and
            // it is logged only while recording.
            if (lParam != 0) {
                // The record is packed: copied out byte for byte.
                MeterConfig config;
                std::memcpy(&config, reinterpret_cast<const void*>(lParam), sizeof config);
                ApplyConfig(config);
                if (m_state.recording && !m_log.WriteConfig(config)) {
                    WriteFailed();
                }
            }
            break;
        case meter::notify::kNewSample:
            if (lParam != 0) {
                // The sample is copied, so restamping its status leaves the sender's record as it
                // was.
                MeasurementSample sample = *reinterpret_cast<const MeasurementSample*>(lParam);
                sample.status = SensorType();
                m_sink.ShowSample(sample);
                m_sink.ChartSample(sample);
                // Showing and charting happen whether or not a recording runs.
                if (m_state.recording) {
                    Record(sample);
                }
            }
            break;
        default:
            break;
    }
    return 0;
}

void NotificationRouter::OnLinkStatus(platform::LParam status) {
    std::int32_t sensorType = 0;
    // Only sensor errors and meter loss are handled. Any other status changes nothing.
    if (status == meter::notify::kSensorError) {
        sensorType = meter::kNoSensor;
    } else if (status == meter::notify::kMeterLost) {
        sensorType = meter::kNoMeter;
        platform::OutputDebugText("No dpm msg got!");
    } else {
        return;
    }
    m_sink.ShowSensorType(sensorType);
    // Overwriting features here makes later live samples carry the new status as well.
    m_config.features = sensorType;
    const MeasurementSample sample = StatusSample(sensorType);
    if (m_state.recording) {
        Record(sample);
    }
    m_sink.ChartSample(sample);
}

void NotificationRouter::ApplyConfig(const MeterConfig& config) {
    m_config = config;
    // Whether a reflected channel exists is read from the features bit of the new config.
    m_sink.ShowConfig(config, (config.features & meter::kReflectedChannel) != 0);
}

void NotificationRouter::Record(const MeasurementSample& sample) {
    // A sample the gate refuses is not written and counts as no failure.
    if (m_gate.Admit(sample) && !m_log.WriteSample(sample)) {
        WriteFailed();
    }
}

void NotificationRouter::WriteFailed() {
    platform::OutputDebugText("Recording write failed");
    // The sink gets the log's failed file and reason.
    m_sink.RecordingFailed(m_log.FailedFile(), m_log.FailureReason());
}

int NotificationRouter::OnReplayEvent(int code, const void* data) {
    using Batch = CReplayPlayer::SampleBatch;
    switch (code) {
        case CReplayPlayer::kEventSample: {
            // A null sample is ignored and leaves rewindPending set.
            if (data == nullptr) {
                break;
            }
            const auto& sample = *static_cast<const MeasurementSample*>(data);
            m_state.rewindPending = false;
            m_sink.ShowSample(sample);
            m_sink.ShowPosition(m_player.Position());
            m_sink.ChartSample(sample);
            break;
        }
        case CReplayPlayer::kEventConfig:
            // A seek may announce no record at all.
            if (data != nullptr) {
                MeterConfig config;
                std::memcpy(&config, data, sizeof config);
                ApplyConfig(config);
            }
            break;
        case CReplayPlayer::kEventRewind: {
            // Null data acts as an empty batch: the chart is still cleared and repainted, but no
            // reading is shown.
            const Batch batch = data != nullptr ? *static_cast<const Batch*>(data) : Batch{};
            m_state.rewindPending = false;
            m_sink.ShowPosition(m_player.Position());
            m_sink.ClearChart();
            if (batch.count > 0) {
                // The last item of the batch becomes the displayed reading; all items are then
                // charted in order.
                m_sink.ShowSample(*batch.items[batch.count - 1]);
            }
            for (std::size_t i = 0; i < batch.count; ++i) {
                m_sink.ChartSample(*batch.items[i]);
            }
            // The chart is repainted once after the whole batch.
            m_sink.RepaintChart();
            break;
        }
        case CReplayPlayer::kEventAdvance: {
            // Unlike a rewind, an advance leaves the chart as it is and appends the batch.
            const Batch batch = data != nullptr ? *static_cast<const Batch*>(data) : Batch{};
            m_state.rewindPending = false;
            if (batch.count > 0) {
                m_sink.ShowSample(*batch.items[batch.count - 1]);
            }
            m_sink.ShowPosition(m_player.Position());
            for (std::size_t i = 0; i < batch.count; ++i) {
                m_sink.ChartSample(*batch.items[i]);
            }
            break;
        }
        case CReplayPlayer::kEventEnd:
            // The position goes to the last index, so a recording of 100 samples shows 99.
            m_sink.ShowPosition(m_player.SampleCount() - 1);
            // rewindPending stays set until the next sample, rewind or advance event clears it.
            m_state.rewindPending = true;
            m_state.replaying = false;
            m_sink.ReplayEnded();
            break;
        default:
            break;
    }
    return 0;
}
