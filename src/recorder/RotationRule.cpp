// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/RotationRule.h"

std::optional<RotationRule::Mode> RotationRule::ModeFromText(const QString& text) {
    // The match is exact and case-sensitive, so "Daily" or " daily" gives nothing.
    if (text == QLatin1String("daily")) {
        return Mode::Daily;
    }
    if (text == QLatin1String("hourly")) {
        return Mode::Hourly;
    }
    if (text == QLatin1String("none")) {
        return Mode::None;
    }
    return std::nullopt;
}

bool RotationRule::Due(const platform::LocalDateTime& started,
                       const platform::LocalDateTime& now) const {
    switch (m_mode) {
        case Mode::Daily:
            // For example, started at 23:59 and checked at 00:00 the next day is due. With hourly
            // rotation, 10:59 to 11:00 on the same day is due as well.
            return now.Date() != started.Date();
        case Mode::Hourly:
            return now.Date() != started.Date() || now.hour != started.hour;
        // With None, a recording is never due, whatever the clock does.
        case Mode::None:
            break;
    }
    return false;
}
