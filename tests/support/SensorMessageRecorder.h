// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"

#include <QObject>

#include <vector>

// Stands where the session stands, for tests of the link below it: records every "SensorMessage"
// as the session decodes it. wParam is the notice's kind, lParam its status (0 for a record).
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
