// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdint>

class SampleList;

// What the status bar says of a loaded recording: when it starts and ends, how long it runs, how
// many readings it holds, and where the replay stands in it. Times are shown with milliseconds
// when most readings are less than a second apart (a recording of every reading), where whole
// seconds would show several readings at one time.
class RecordingSpan {
    Q_DECLARE_TR_FUNCTIONS(RecordingSpan)

public:
    // One pass over the recording; lines without a readable time are counted but not timed.
    static RecordingSpan Of(const SampleList& samples);

    int Count() const { return m_count; }
    bool Milliseconds() const { return m_milliseconds; }
    // "2008-03-05 10:00:00 to 10:30:00 · 30 min 00 s · 3600 readings"; the end's date is shown
    // only when it is another day. Without any time: only the count.
    QString Text() const;
    // The time of a reading as this recording shows it.
    QString TimeOf(const MeasurementSample& sample) const;
    // "reading 12 of 3600" for the position (from 0) of the reading shown; empty for none.
    QString PositionText(int position) const;
    // "2 h 05 min 07 s", "5 min 07 s", "7 s"; with milliseconds "7.250 s".
    static QString Length(qint64 ms, bool milliseconds);

private:
    int m_count = 0;
    bool m_timed = false;
    std::int32_t m_firstDate = 0;
    std::int32_t m_firstTimeMs = 0;
    std::int32_t m_lastDate = 0;
    std::int32_t m_lastTimeMs = 0;
    qint64 m_lengthMs = 0;
    bool m_milliseconds = false;
};
