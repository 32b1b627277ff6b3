// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"

#include <QCoreApplication>
#include <QString>

// The texts people read about alarms, in the user's language.
class AlarmText {
    Q_DECLARE_TR_FUNCTIONS(AlarmText)

public:
    // The row of the settings table: "VSWR high", "Forward power low", "No ZUZ", ...
    static QString LimitName(AlarmQuantity quantity);
    // The quantity as the bar names it: "VSWR", "Forward power", "No ZUZ", ...
    static QString QuantityName(AlarmQuantity quantity);
    static QString LevelName(AlarmLevel level);
    // "active, unacknowledged", ...
    static QString StateName(AlarmState state);
    // A reading or a level with its unit: "2.31", "12.50 W".
    static QString Value(AlarmQuantity quantity, double value);
    // The button that acknowledges every alarm.
    static QString AcknowledgeCaption();
    // One line for the bar: "VSWR 2.31 ≥ 2.00 — critical since 14:07:09".
    static QString Describe(const AlarmStatus& alarm);
};
