// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/LogCheck.h"

#include "platform/RegularFile.h"

#include "recording/LogLine.h"

#include <QFile>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The third comma-separated field, up to the next comma or the line's end: "a,b,c,d" gives "c",
// and a line with fewer than two commas gives an empty view.
std::string_view StatusField(std::string_view line) {
    for (int i = 0; i < 2; ++i) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        line.remove_prefix(comma + 1);
    }
    return line.substr(0, line.find(','));
}

}  // namespace

LogCheck::LogCheck(RecordingClock clock, qint64 gapMs) : m_clock(std::move(clock)), m_gaps(gapMs) {}

// Sums the counts, so findings beyond kMaxKept are part of the total.
std::uint64_t LogCheck::Total() const {
    std::uint64_t total = 0;
    for (const std::uint64_t count : m_counts) {
        total += count;
    }
    return total;
}

void LogCheck::Add(Finding finding) {
    // Every finding is counted; only the first kMaxKept are kept.
    ++m_counts[static_cast<std::size_t>(finding.kind)];
    if (m_findings.size() < kMaxKept) {
        m_findings.push_back(std::move(finding));
    }
}

void LogCheck::EndStretch() {
    // Line numbers start at 1, so 0 marks that no stretch is open.
    if (m_stretchFirst != 0) {
        Add({Kind::NoReadings, m_stretchFirst, m_stretchLast, 0, m_stretchWord});
        m_stretchFirst = 0;
    }
}

void LogCheck::Line(std::string_view line, qint64 number) {
    MeasurementSample sample;
    // A line that does not parse is reported and counts as no sample.
    if (!LogLine::Parse(line, &sample)) {
        Add({Kind::BlankLine, number, number, 0, {}});
        return;
    }
    ++m_samples;
    if (sample.valid == 0) {
        if (!LogLine::StatusCode(StatusField(line))) {
            Add({Kind::UnknownStatus, number, number, 0, {}});
        }
        // A stretch takes the status word of its first line.
        if (m_stretchFirst == 0) {
            m_stretchFirst = number;
            m_stretchWord = QString::fromLatin1(LogLine::StatusWord(sample.status));
        }
        m_stretchLast = number;
    }
    const std::optional<qint64> t = m_clock.Learn(sample.date, sample.timeMs);
    // A sample without a real time leaves the last-time state alone, so the next check compares
    // with the sample before it; only a reading is reported, while a status-only line still
    // extends its stretch.
    if (!t) {
        if (sample.valid != 0) {
            Add({Kind::NoRealTime, number, number, 0, {}});
        }
        return;
    }
    // A step back is reported for any sample, with how far back in ms; a jump only between two
    // readings, so with a 5000 ms gap span readings at 1000 and 7000 give a jump of 6000.
    if (m_haveLast && *t < m_lastTime) {
        Add({Kind::TimeBackwards, number, number, m_lastTime - *t, {}});
    } else if (m_haveLast && sample.valid != 0 && m_lastReading &&
               !m_gaps.Joins(true, true, *t - m_lastTime)) {
        // Only a step forward is left here; a step backwards is reported above.
        Add({Kind::TimeJump, number, number, *t - m_lastTime, {}});
    }
    if (sample.valid != 0) {
        ++m_readings;
        // A reading closes any open stretch, whose finding carries the stretch's first line though
        // it is added only now.
        EndStretch();
    }
    m_haveLast = true;
    m_lastReading = sample.valid != 0;
    m_lastTime = *t;
}

bool LogCheck::Header(std::string_view line) {
    return LogLine::IsHeader(line);
}

void LogCheck::LongLine(qint64 number) {
    Add({Kind::LongLine, number, number, 0, {}});
}

void LogCheck::TornLastLine(qint64 number) {
    Add({Kind::TornLastLine, number, number, 0, {}});
}

bool LogCheck::Run(const QString& logPath) {
    // A FIFO or a device would block or never end; judged on the opened file, not the path.
    QFile file;
    if (!platform::RegularFile::OpenForReading(file, logPath, &m_error)) {
        return false;
    }
    try {
        LogLineReader reader(LogLineReader::kChunk, LogLineReader::Handing::EachLine);
        switch (reader.Read(file, *this)) {
            case LogLineReader::Outcome::Read:
                break;
            case LogLineReader::Outcome::Empty:
                m_error = QStringLiteral("empty");
                return false;
            case LogLineReader::Outcome::NotAHeader:
                m_error = QStringLiteral("its first line is not the recording header");
                return false;
            case LogLineReader::Outcome::Stopped:
                m_error = QStringLiteral("the reading was stopped");
                return false;
            case LogLineReader::Outcome::ReadFailed:
                m_error = file.errorString();
                return false;
        }
        m_lines = reader.LineCount();
    } catch (const std::exception&) {
        m_error = QStringLiteral("out of memory");
        return false;
    }
    // A stretch still open at the end of the file is reported here.
    EndStretch();
    // A stretch is reported when it ends; the report reads in line order.
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return true;
}
