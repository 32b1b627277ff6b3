// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

// How the speed control names a speed setting (1 to 5): the setting and the readings it plays
// per second, since a replay plays one reading per step whatever the recorded times.
class ReplaySpeed {
    Q_DECLARE_TR_FUNCTIONS(ReplaySpeed)

public:
    // "Replay speed 4 of 5: 4 readings a second", "... one reading a second", "... one reading
    // every 2 s".
    static QString ToolTip(int speed);
};
