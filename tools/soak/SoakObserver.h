// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "session/MeterStatus.h"

#include <cstdint>

class MeterSession;

// Counts what a session tells its subscribers. Losses come in episodes: the link may report
// "meter lost" again while the meter stays away, and one episode ends with the next
// configuration, which is then counted as a recovery.
class SoakObserver {
public:
    explicit SoakObserver(MeterSession& session);

    std::int64_t Readings() const { return m_readings; }
    std::int64_t Configs() const { return m_configs; }
    std::int64_t LossMessages() const { return m_lossMessages; }
    std::int64_t LossEpisodes() const { return m_lossEpisodes; }
    std::int64_t Recoveries() const { return m_recoveries; }
    std::int64_t SensorErrors() const { return m_sensorErrors; }
    bool IsLost() const { return m_lost; }

private:
    void OnStatus(MeterStatus status);
    void OnConfig();

    std::int64_t m_readings = 0;
    std::int64_t m_configs = 0;
    std::int64_t m_lossMessages = 0;
    std::int64_t m_lossEpisodes = 0;
    std::int64_t m_recoveries = 0;
    std::int64_t m_sensorErrors = 0;
    bool m_lost = false;
};
