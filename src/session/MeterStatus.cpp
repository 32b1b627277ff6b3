// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/MeterStatus.h"

QString MeterStatusName(MeterStatus status) {
    switch (status) {
        case MeterStatus::Present:
            return QStringLiteral("present");
        case MeterStatus::Lost:
            return QStringLiteral("lost");
        case MeterStatus::NoSensor:
            return QStringLiteral("no sensor");
    }
    // Reached only for a value outside the three enumerators, such as one cast from a number; logs
    // then show "unknown".
    return QStringLiteral("unknown");
}
