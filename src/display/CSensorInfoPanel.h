// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "display/CBufferedStatic.h"
#include "link/MeterCodes.h"
#include "link/MeterConfig.h"

#include <cstdint>

// The strip under the readout: two boxes light up for the channels the sensor has in use, the
// forward channel on the left and the reflected one on the right.
class CSensorInfoPanel : public CBufferedStatic {
public:
    static constexpr int kWidth = 376;
    static constexpr int kHeight = 50;

    explicit CSensorInfoPanel(QWidget* parent = nullptr);

    void SetConfig(const MeterConfig& config);
    void SetSensorType(std::int32_t sensorType);

    const MeterConfig& Config() const { return m_config; }
    std::int32_t SensorType() const { return m_sensorType; }

protected:
    void DrawContent(QPainter& painter, const QRect& client) override;

private:
    MeterConfig m_config;
    std::int32_t m_sensorType = meter::kNoSensor;
};
