// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/ReplaySpeed.h"

#include "replay/CReplayPlayer.h"

QString ReplaySpeed::ToolTip(int speed) {
    const unsigned intervalMs = CReplayPlayer::IntervalForSpeed(speed);
    // 'g' never writes a group separator or a locale's decimal comma.
    const auto number = [](double value) { return QString::number(value, 'g', 4); };
    QString pace;
    if (intervalMs > 1000) {
        pace = tr("one reading every %1 s").arg(number(intervalMs / 1000.0));
    } else if (intervalMs == 1000) {
        pace = tr("one reading a second");
    } else {
        pace = tr("%1 readings a second").arg(number(1000.0 / intervalMs));
    }
    return tr("Replay speed %1 of 5: %2").arg(speed).arg(pace);
}
