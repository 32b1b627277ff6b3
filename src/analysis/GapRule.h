// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// Whether the line from one sample to the next is drawn. It is when both are readings (a valid
// measurement with a real time) and the later one comes at most the gap span after the earlier;
// time running backwards or jumping further breaks it. Times are clock ms, so a change of day or
// of the clock's offset is only a step like any other.
class GapRule {
public:
    explicit constexpr GapRule(qint64 gapMs) : m_gapMs(gapMs) {}

    constexpr qint64 GapMs() const { return m_gapMs; }

    // `dt` is the later sample's time less the earlier one's. Inline: the summary asks it for
    // every sample of a recording while loading.
    constexpr bool Joins(bool fromReading, bool toReading, qint64 dt) const {
        return fromReading && toReading && dt >= 0 && dt <= m_gapMs;
    }

private:
    qint64 m_gapMs;
};
