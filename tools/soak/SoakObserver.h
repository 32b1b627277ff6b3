#pragma once

#include <QObject>

#include <cstdint>

// Stands where the main window stands and counts what the link tells it. Losses come in episodes:
// the link may repeat "meter lost" while the meter stays away, and one episode ends with the next
// configuration, which is then counted as a recovery.
class SoakObserver : public QObject {
    Q_OBJECT

public:
    std::int64_t m_readings = 0;
    std::int64_t m_configs = 0;
    std::int64_t m_lossMessages = 0;
    std::int64_t m_lossEpisodes = 0;
    std::int64_t m_recoveries = 0;
    std::int64_t m_sensorErrors = 0;
    bool m_lost = false;

protected:
    bool event(QEvent* event) override;
};
