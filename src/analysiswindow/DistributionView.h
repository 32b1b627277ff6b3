// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RangeDistribution.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

// The distribution of one quantity over the window's range: its histogram by time, the fraction
// of time at or above each value, and the alarm levels (DistributionChart places them).
class DistributionView : public QWidget {
    Q_OBJECT

public:
    explicit DistributionView(QWidget* parent = nullptr);

    void Show(RangeDistribution distribution, std::vector<double> levels, QString title);
    // Draws into any device, as the widget shows it.
    void Render(QPainter& painter, const QRect& target) const;

    static QColor BarColor() { return {70, 110, 180}; }
    static QColor CcdfColor() { return {20, 20, 20}; }
    static QColor LevelColor() { return {210, 0, 0}; }
    // The part of `target` the chart takes, inside the room for its labels.
    static QRect ChartArea(const QRect& target, int textHeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<RangeDistribution> m_distribution;
    std::vector<double> m_levels;
    QString m_title;
};
