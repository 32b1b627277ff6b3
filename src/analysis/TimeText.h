// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/RecordingClock.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>

// Times as text, the same in every locale.
class TimeText {
public:
    // ISO 8601 local time with milliseconds and the offset: 2008-03-05T14:07:09.250+01:00.
    static void AppendIso(std::string& out, qint64 wallMs, qint64 epochMs);
    static QString Iso(qint64 epochMs, const RecordingClock& clock);
    // A span of time: "HH:MM:SS.mmm", with "d d " before it when it lasts days.
    static QString Duration(qint64 ms);

    // "2008-03-05T14:07:09.250", with a space for the T, seconds and milliseconds optional, and
    // an optional "Z" or offset (+01:00, +0100); a bare date is its midnight; "HH:MM[:SS[.fff]]"
    // is that time on `firstDate` (YYYYMMDD). Times without an offset are local. None for
    // anything else, and for dates and times that do not exist.
    static std::optional<qint64> Parse(QStringView text, std::int32_t firstDate,
                                       const RecordingClock& clock);
};
