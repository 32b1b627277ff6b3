// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/LocalClock.h"

#include <QString>

#include <optional>

// When a long recording is closed and the next one begins: at local midnight, at the start of
// every local hour, or never. Decided on the local wall clock, so a recording is one local day
// (or hour) as its name says.
class RotationRule {
public:
    enum class Mode { Daily, Hourly, None };

    explicit RotationRule(Mode mode = Mode::Daily) : m_mode(mode) {}

    // "daily", "hourly" or "none"; nothing for any other text.
    static std::optional<Mode> ModeFromText(const QString& text);

    Mode GetMode() const { return m_mode; }

    // Whether a recording begun at `started` is to be closed at `now`: `now` lies in another day
    // (or hour) than `started`. A clock set back into another day (or hour) rotates too, so no
    // recording runs on under a name far from its readings.
    bool Due(const platform::LocalDateTime& started, const platform::LocalDateTime& now) const;

private:
    Mode m_mode;
};
