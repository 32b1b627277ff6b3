// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "replay/CReplayPlayer.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Records and samples are ordered by date, then time of day, both compared unsigned.
std::uint64_t TimelineKey(std::int32_t date, std::int32_t timeMs) {
    return (std::uint64_t{static_cast<std::uint32_t>(date)} << 32) |
           static_cast<std::uint32_t>(timeMs);
}

bool IsLater(const MeterConfig& config, const MeasurementSample& sample) {
    return TimelineKey(config.date, config.timeMs) > TimelineKey(sample.date, sample.timeMs);
}

}  // namespace

unsigned CReplayPlayer::IntervalForSpeed(int speed) {
    switch (speed) {
        case 1:
            return 2000;
        case 2:
            return 1000;
        case 4:
            return 250;
        case 5:
            return 125;
        default:
            return 500;
    }
}

CReplayPlayer::CReplayPlayer() {
    m_timer.SetId(kTimerId);
    m_timer.SetInterval(IntervalForSpeed(m_speed));
    m_timer.SetListener(this);
}

CReplayPlayer::~CReplayPlayer() {
    m_timer.SetListener(nullptr);
}

void CReplayPlayer::Clear() {
    ++m_loads;
    m_samples.clear();
    m_configs.clear();
    m_position = -1;
    m_configIndex = -1;
    m_nextConfig = nullptr;
    m_playing = false;
}

void CReplayPlayer::Load(SampleList&& samples, std::vector<MeterConfig>&& configs) {
    Clear();
    m_samples = std::move(samples);
    m_configs = std::move(configs);
}

void CReplayPlayer::Play() {
    m_playing = true;
    m_timer.Enable(true);
}

void CReplayPlayer::Pause() {
    m_playing = false;
}

void CReplayPlayer::Stop() {
    m_playing = false;
    m_timer.Enable(false);
    m_position = -1;
    // The next Play starts from the first sample, so the configuration in force there must be
    // looked up again rather than carried over from where playback stopped.
    SetConfigIndex(-1);
}

void CReplayPlayer::SetSpeed(int speed) {
    if (speed == m_speed) {
        return;
    }
    m_speed = speed;
    m_timer.Enable(false);
    m_timer.SetInterval(IntervalForSpeed(speed));
    if (m_playing) {
        m_timer.Enable(true);
    }
}

int CReplayPlayer::SampleCount() const {
    constexpr std::size_t kMax = std::numeric_limits<int>::max();
    return static_cast<int>(m_samples.size() < kMax ? m_samples.size() : kMax);
}

// Walks the records from *index (negative counts as 0) and stops at the first one later than the
// sample. Returns the last record passed, with its index in *index. When the first record
// examined is already later there is no result and *index becomes the start minus 1; a start
// outside the list gives -1.
const MeterConfig* CReplayPlayer::FindConfigAt(std::int32_t date, std::int32_t timeMs,
                                               int* index) const {
    const std::size_t start = *index < 0 ? 0 : static_cast<std::size_t>(*index);
    if (start >= m_configs.size()) {
        *index = -1;
        return nullptr;
    }
    const std::uint64_t key = TimelineKey(date, timeMs);
    std::size_t i = start;
    while (i < m_configs.size() && TimelineKey(m_configs[i].date, m_configs[i].timeMs) <= key) {
        ++i;
    }
    if (i == start) {
        *index = static_cast<int>(start) - 1;
        return nullptr;
    }
    *index = static_cast<int>(i - 1);
    return &m_configs[i - 1];
}

void CReplayPlayer::SetConfigIndex(int index) {
    m_configIndex = index;
    const std::size_t next = index >= 0 ? static_cast<std::size_t>(index) + 1 : 0;
    m_nextConfig = index >= 0 && next < m_configs.size() ? &m_configs[next] : nullptr;
}

void CReplayPlayer::OnTimer(int id) {
    if (id != kTimerId || !m_playing) {
        return;
    }
    ++m_position;
    if (m_position >= SampleCount()) {
        m_timer.Enable(false);
        m_playing = false;
        m_position = SampleCount() - 1;
        Notify(kEventEnd, nullptr);
        return;
    }
    // Copies: a listener may reload or clear the player from inside an event.
    const MeasurementSample sample = m_samples[static_cast<std::size_t>(m_position)];
    if (m_configIndex == -1) {
        int index = 0;
        if (const MeterConfig* found = FindConfigAt(sample.date, sample.timeMs, &index)) {
            const MeterConfig config = *found;
            SetConfigIndex(index);
            Notify(kEventConfig, &config);
        }
    }
    if (m_nextConfig != nullptr && !IsLater(*m_nextConfig, sample)) {
        const MeterConfig config = *m_nextConfig;
        SetConfigIndex(m_configIndex + 1);
        Notify(kEventConfig, &config);
    }
    Notify(kEventSample, &sample);
}

void CReplayPlayer::Seek(int index) {
    if (index < 0 || index >= SampleCount()) {
        return;
    }
    // Copies, and a check after each event: a listener may reload or clear the player from
    // inside one, and the rest of the seek belongs to the recording that is gone.
    const MeasurementSample target = m_samples[static_cast<std::size_t>(index)];
    const std::uint64_t loaded = m_loads;
    const bool backward = index < m_position;

    int configIndex = backward ? 0 : m_configIndex;
    const MeterConfig* found = FindConfigAt(target.date, target.timeMs, &configIndex);
    if (configIndex == -1) {
        // No configuration is in force at the target: forget the current one so playback from
        // here switches in the first record when the timeline reaches it.
        SetConfigIndex(-1);
    } else if (configIndex != m_configIndex) {
        const MeterConfig config = *found;
        SetConfigIndex(configIndex);
        Notify(kEventConfig, &config);
        if (m_loads != loaded) {
            return;
        }
    }

    std::vector<const MeasurementSample*> items;
    const int first = backward ? 0 : m_position + 1;
    items.reserve(static_cast<std::size_t>(index - first + 1));
    for (int i = first; i <= index; ++i) {
        items.push_back(&m_samples[static_cast<std::size_t>(i)]);
    }
    m_position = index;
    const SampleBatch batch{items.data(), items.size()};
    Notify(backward ? kEventRewind : kEventAdvance, &batch);
    if (m_loads != loaded) {
        return;
    }

    if (index == SampleCount() - 1) {
        m_playing = false;
        m_timer.Enable(false);
        Notify(kEventEnd, nullptr);
    }
}
