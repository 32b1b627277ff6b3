// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display/CSensorInfoPanel.h"

#include "link/MeterCodes.h"

#include <QPainter>

CSensorInfoPanel::CSensorInfoPanel(QWidget* parent) : CBufferedStatic(parent) {
    setFixedSize(kWidth, kHeight);
}

void CSensorInfoPanel::SetConfig(const MeterConfig& config) {
    m_config = config;
    update();
}

void CSensorInfoPanel::SetSensorType(std::int32_t sensorType) {
    m_sensorType = sensorType;
    update();
}

void CSensorInfoPanel::DrawContent(QPainter& painter, const QRect& client) {
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(client, face);
    if (m_sensorType == meter::kNoSensor || m_sensorType == meter::kNoMeter) {
        return;
    }
    // The lettering has the background colour: it shows only on a lit box. The frame colour is
    // the window text colour, dark on a light style and light on a dark one.
    painter.setPen(face);
    const QBrush frame(palette().color(QPalette::WindowText));
    if ((m_config.features & meter::kForwardChannel) != 0) {
        painter.fillRect(QRect(QPoint(80, 0), QPoint(133, 49)), frame);
    }
    if ((m_config.features & meter::kReflectedChannel) != 0 &&
        m_config.measType != meter::mode::kPeak && m_config.measType != meter::mode::kAveragePeak) {
        painter.fillRect(QRect(QPoint(160, 0), QPoint(213, 49)), frame);
    }
    struct Label {
        const char* text;
        int x;
        int y;
    };
    static constexpr Label kLabels[] = {
        {"Scale", 10, 14}, {"Fwd", 94, 6},      {"Units", 91, 24},
        {"Rfl", 178, 6},   {"Units", 171, 24},  {"Element", 240, 6},
        {"Type", 250, 24}, {"Average", 322, 4}, {"Peak", 330, 28},
    };
    for (const Label& label : kLabels) {
        painter.setFont(DisplayFont(QStringLiteral("Arial"), 12, 600));
        TextOut(painter, label.x, label.y, QString::fromLatin1(label.text));
    }
}
