// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/LogCheck.h"

#include "platform/RegularFile.h"

#include "recording/CTextLog.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view StatusField(std::string_view line) {
    for (int i = 0; i < 2; ++i) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        line.remove_prefix(comma + 1);
    }
    line = line.substr(0, line.find(','));
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

LogCheck::LogCheck(RecordingClock clock, qint64 gapMs) : m_clock(std::move(clock)), m_gaps(gapMs) {}

std::uint64_t LogCheck::Total() const {
    std::uint64_t total = 0;
    for (const std::uint64_t count : m_counts) {
        total += count;
    }
    return total;
}

void LogCheck::Add(Finding finding) {
    ++m_counts[static_cast<std::size_t>(finding.kind)];
    if (m_findings.size() < kMaxKept) {
        m_findings.push_back(std::move(finding));
    }
}

void LogCheck::EndStretch() {
    if (m_stretchFirst != 0) {
        Add({Kind::NoReadings, m_stretchFirst, m_stretchLast, 0, m_stretchWord});
        m_stretchFirst = 0;
    }
}

void LogCheck::TakeLine(std::string_view line, qint64 number) {
    if (line.size() > CTextLog::kMaxLine) {
        Add({Kind::LongLine, number, number, 0, {}});
        return;
    }
    MeasurementSample sample;
    if (!CTextLog::ParseLine(line, &sample)) {
        Add({Kind::BlankLine, number, number, 0, {}});
        return;
    }
    ++m_samples;
    if (sample.valid == 0) {
        const std::string_view word = StatusField(line);
        if (sample.status == 0 && !EqualNoCase(word, CTextLog::StatusWord(0))) {
            Add({Kind::UnknownStatus, number, number, 0, {}});
        }
        if (m_stretchFirst == 0) {
            m_stretchFirst = number;
            m_stretchWord = QString::fromLatin1(CTextLog::StatusWord(sample.status));
        }
        m_stretchLast = number;
    }
    const std::optional<qint64> t = m_clock.Learn(sample.date, sample.timeMs);
    if (!t) {
        if (sample.valid != 0) {
            Add({Kind::NoRealTime, number, number, 0, {}});
        }
        return;
    }
    if (m_haveLast && *t < m_lastTime) {
        Add({Kind::TimeBackwards, number, number, m_lastTime - *t, {}});
    } else if (m_haveLast && sample.valid != 0 && m_lastReading &&
               !m_gaps.Joins(true, true, *t - m_lastTime)) {
        // Only a step forward is left here; a step backwards is reported above.
        Add({Kind::TimeJump, number, number, *t - m_lastTime, {}});
    }
    if (sample.valid != 0) {
        ++m_readings;
        EndStretch();
    }
    m_haveLast = true;
    m_lastReading = sample.valid != 0;
    m_lastTime = *t;
}

bool LogCheck::Run(const QString& logPath) {
    // A FIFO or a device would block or never end; judged on the opened file, not the path.
    QFile file;
    if (!platform::RegularFile::OpenForReading(file, logPath, &m_error)) {
        return false;
    }
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    try {
        const std::unique_ptr<char[]> buffer(new char[kChunk]);
        std::size_t carried = 0;
        bool skipping = false;
        qint64 number = 0;
        for (;;) {
            const qint64 got =
                file.read(buffer.get() + carried, static_cast<qint64>(kChunk - carried));
            if (got < 0) {
                m_error = file.errorString();
                return false;
            }
            const char* p = buffer.get();
            const char* const end = p + carried + static_cast<std::size_t>(got);
            while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
                const char* const lineEnd = static_cast<const char*>(found);
                std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
                ++number;
                if (number == 1) {
                    if (!line.empty() && line.back() == '\r') {
                        line.remove_suffix(1);
                    }
                    if (skipping || !EqualNoCase(line, CTextLog::kHeader)) {
                        m_error = QStringLiteral("its first line is not the recording header");
                        return false;
                    }
                } else if (skipping) {
                    Add({Kind::LongLine, number, number, 0, {}});
                } else {
                    TakeLine(line, number);
                }
                skipping = false;
                p = lineEnd + 1;
            }
            const std::size_t rest = static_cast<std::size_t>(end - p);
            if (got == 0) {
                m_lines = number;
                if (number == 0) {
                    m_error = rest == 0
                                  ? QStringLiteral("empty")
                                  : QStringLiteral("its first line is not the recording header");
                    if (rest > 0 && !skipping) {
                        std::string_view line(p, rest);
                        if (!line.empty() && line.back() == '\r') {
                            line.remove_suffix(1);
                        }
                        // A lone header without its line end still makes a recording.
                        if (EqualNoCase(line, CTextLog::kHeader)) {
                            m_lines = 1;
                            m_error.clear();
                            return true;
                        }
                    }
                    return false;
                }
                if (rest > 0 || skipping) {
                    m_lines = number + 1;
                    Add({Kind::TornLastLine, number + 1, number + 1, 0, {}});
                }
                EndStretch();
                // A stretch is reported when it ends; the report reads in line order.
                std::stable_sort(
                    m_findings.begin(), m_findings.end(),
                    [](const Finding& a, const Finding& b) { return a.line < b.line; });
                return true;
            }
            if (skipping || rest > CTextLog::kMaxLine) {
                if (number == 0) {
                    m_error = QStringLiteral("its first line is not the recording header");
                    return false;
                }
                skipping = true;
                carried = 0;
            } else {
                std::memmove(buffer.get(), p, rest);
                carried = rest;
            }
        }
    } catch (const std::exception&) {
        m_error = QStringLiteral("out of memory");
        return false;
    }
}
