#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"

#include <QObject>

#include <vector>

// Stands where the main window stands: records every "SensorMessage" with a copy of its record.
class SensorMessageRecorder : public QObject {
    Q_OBJECT

public:
    struct Entry {
        unsigned long long wParam = 0;
        long long lParam = 0;
        MeterConfig config;
        MeasurementSample sample;
    };

    std::vector<Entry> m_entries;

    std::vector<Entry> Of(unsigned long long wParam) const;
    int CountOf(unsigned long long wParam, long long lParam) const;

protected:
    bool event(QEvent* event) override;
};
