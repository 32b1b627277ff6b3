// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "recording/SampleList.h"
#include "replay/CEventSource.h"
#include "timer/CMsgTimerThread.h"
#include "timer/CTimerListener.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Plays a loaded recording back, one sample per tick of its timer, and tells its listeners:
//   1200 kEventSample  data -> const MeasurementSample, the next sample
//   1201 kEventConfig  data -> const MeterConfig now in force (may be null after a seek)
//   1202 kEventRewind  data -> const SampleBatch, samples 0 .. new position: redraw from start
//   1203 kEventAdvance data -> const SampleBatch, samples after the old position up to the new
//   1204 kEventEnd     data null, the end was reached and playback stopped
// Everything passed is valid only during the call.
class CReplayPlayer : public CEventSource, public CTimerListener {
public:
    static constexpr int kTimerId = 1000;
    static constexpr int kEventSample = 1200;
    static constexpr int kEventConfig = 1201;
    static constexpr int kEventRewind = 1202;
    static constexpr int kEventAdvance = 1203;
    static constexpr int kEventEnd = 1204;

    // The samples carried by 1202 and 1203: pointers into the player's list.
    struct SampleBatch {
        const MeasurementSample* const* items = nullptr;
        std::size_t count = 0;
    };

    using SampleList = ::SampleList;

    CReplayPlayer();
    ~CReplayPlayer() override;

    void Clear();
    // Clear, then take over a recording read elsewhere.
    void Load(SampleList&& samples, std::vector<MeterConfig>&& configs);
    void Play();
    void Pause();
    void Stop();
    void SetSpeed(int speed);
    // The time between two samples at a speed setting, in ms.
    static unsigned IntervalForSpeed(int speed);
    void Seek(int index);
    int SampleCount() const;
    int Position() const { return m_position; }
    bool IsPlaying() const { return m_playing; }
    int Speed() const { return m_speed; }
    const SampleList& Samples() const { return m_samples; }
    const std::vector<MeterConfig>& Configs() const { return m_configs; }
    // Index of the configuration in force; -1 for none.
    int ConfigIndex() const { return m_configIndex; }
    const MeterConfig* NextConfig() const { return m_nextConfig; }
    // The tick source, for tests that tick by hand.
    CMsgTimerThread& Timer() { return m_timer; }
    const CMsgTimerThread& Timer() const { return m_timer; }

    void OnTimer(int id) override;

    // Index of the last record not later than (date, timeMs), walking from *index; see the .cpp.
    const MeterConfig* FindConfigAt(std::int32_t date, std::int32_t timeMs, int* index) const;

private:
    void SetConfigIndex(int index);

    // Filled by Load; nothing else changes them.
    SampleList m_samples;
    std::vector<MeterConfig> m_configs;
    const MeterConfig* m_nextConfig = nullptr;
    CMsgTimerThread m_timer;
    int m_position = -1;
    int m_configIndex = -1;
    int m_speed = 3;
    bool m_playing = false;

    // Counts Clear calls, so an operation can tell that a listener replaced the recording.
    std::uint64_t m_loads = 0;
};
