// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What the meter says of itself, as the consumers of readings see it.
enum class MeterStatus {
    Present,   // a configuration or readings arrive
    Lost,      // four commands in a row drew no answer ("No ZUZ")
    NoSensor,  // the meter answered that no sensor is plugged in ("No Sensor")
};

// A stable lower-case name for logs and machine-readable output.
QString MeterStatusName(MeterStatus status);
