// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/GapRule.h"
#include "analysis/RecordingClock.h"
#include "recording/LogLineReader.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Reads a ".log" the way replay does and reports, with line numbers, what replay passes over in
// silence: skipped lines, unknown status words, a last line cut short, readings without a real
// time, stretches without readings and time running backwards.
class LogCheck : private LogLineReader::Visitor {
public:
    enum class Kind {
        BlankLine,      // skipped
        LongLine,       // skipped: longer than the reader keeps
        UnknownStatus,  // loaded as "no sensor"
        NoRealTime,     // a reading whose date or time does not exist
        TornLastLine,   // no line end: a write cut short, not loaded
        NoReadings,     // status-only lines: the meter lost or no sensor
        TimeJump,       // readings further apart than the gap span
        TimeBackwards,
    };
    static constexpr std::size_t kKinds = 8;

    struct Finding {
        Kind kind;
        qint64 line = 0;      // 1 is the header
        qint64 lastLine = 0;  // for a stretch of lines
        qint64 ms = 0;        // for jumps and steps back
        QString text;         // the status word of a stretch without readings
    };

    // Findings beyond this many are counted, not kept.
    static constexpr std::size_t kMaxKept = 10000;

    LogCheck(RecordingClock clock, qint64 gapMs);

    // False when the file is no readable recording (missing, not a regular file, no header,
    // a read error); Error() then says why.
    bool Run(const QString& logPath);

    QString Error() const { return m_error; }
    qint64 Lines() const { return m_lines; }
    std::uint64_t Samples() const { return m_samples; }
    std::uint64_t Readings() const { return m_readings; }
    const std::vector<Finding>& Findings() const { return m_findings; }
    std::uint64_t Count(Kind kind) const { return m_counts[static_cast<std::size_t>(kind)]; }
    std::uint64_t Total() const;

private:
    using LogLineReader::Visitor::Lines;  // line by line: see Line
    bool Header(std::string_view line) override;
    void Line(std::string_view line, qint64 number) override;
    void LongLine(qint64 number) override;
    void TornLastLine(qint64 number) override;

    void Add(Finding finding);
    void EndStretch();

    RecordingClock m_clock;
    GapRule m_gaps;
    QString m_error;
    qint64 m_lines = 0;
    std::uint64_t m_samples = 0;
    std::uint64_t m_readings = 0;
    std::vector<Finding> m_findings;
    std::array<std::uint64_t, kKinds> m_counts{};
    // The last sample with a real time and whether it was a reading.
    bool m_haveLast = false;
    bool m_lastReading = false;
    qint64 m_lastTime = 0;
    // An open stretch of status-only lines.
    qint64 m_stretchFirst = 0;
    qint64 m_stretchLast = 0;
    QString m_stretchWord;
};
