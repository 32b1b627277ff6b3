// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/GapRule.h"
#include "analysis/RecordingClock.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "logtool/report/DayAccumulator.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// A report over recordings or folders of them (a recorder's daily files): per local day and for
// the whole period, the readings and their figures, the time they cover, gaps and the meter lost,
// the time in each alarm state (from each recording's events file) and configuration changes
// (from its .dat). Recordings are read one at a time, in the order of their first time, as one
// stream, so a reading at 23:59:59.5 joins the next day's first; memory does not grow with the
// readings. Files that are not recordings, damaged lines and recordings that overlap ones read
// before are problems, named per file; the rest is reported on.
class PeriodReport {
public:
    struct Problem {
        QString file;
        qint64 line = 0;  // 0: the file as a whole
        QString text;
    };
    struct Recording {
        QString path;
        qint64 first = 0;  // its first and last time, ms since the epoch
        qint64 last = 0;
        std::uint64_t samples = 0;   // with a real time
        std::uint64_t readings = 0;  // in the range
    };
    struct Configuration {
        qint64 timeMs = 0;
        MeterConfig config;
        bool change = false;  // false for the configuration in force when the period begins
    };

    // Damaged lines listed per file; further ones are counted in one more problem.
    static constexpr int kProblemsListedPerFile = 20;

    PeriodReport(RecordingClock clock, qint64 gapMs);

    // Times outside [from, to] are left out; a line of readings across an edge is cut there.
    void SetRange(std::optional<qint64> from, std::optional<qint64> to);
    // Files are taken as recordings; a folder's `.log` files are, its other files are problems
    // unless they belong to a recording there (.dat, .events.csv).
    void Run(const QStringList& paths);

    const RecordingClock& Clock() const { return m_clock; }
    qint64 GapMs() const { return m_gaps.GapMs(); }
    // The range asked for, or that of the readings; none without either.
    std::optional<qint64> From() const;
    std::optional<qint64> To() const;
    const std::map<std::int32_t, DayAccumulator>& Days() const { return m_days; }
    const DayAccumulator& Period() const { return m_period; }
    const std::vector<Recording>& Recordings() const { return m_recordings; }
    const std::vector<Configuration>& Configurations() const { return m_configurations; }
    const std::vector<Problem>& Problems() const { return m_problems; }

private:
    class LogVisitor;
    friend class LogVisitor;
    struct ParsedLine;
    struct Candidate {
        QString path;
        std::optional<qint64> first;
    };

    void Collect(const QString& path, std::vector<Candidate>& candidates);
    void CollectFolder(const QString& folder, std::vector<Candidate>& candidates);
    std::optional<Candidate> Probe(const QString& path);
    void Read(const Candidate& candidate);
    void Sample(const ParsedLine& line, qint64 t, Recording& recording);
    void Line(qint64 from, qint64 to, bool joined);
    void Alarms(const QString& base, const Recording& recording);
    void Configurations(const QString& logPath);
    void AddProblem(const QString& file, qint64 line, const QString& text);
    bool InRange(qint64 t) const;
    // Calls add(day, from, to) for the pieces of [from, to) in each local day.
    template <class Add>
    void ForEachDay(qint64 from, qint64 to, const Add& add);
    DayAccumulator& DayOf(qint64 t);

    RecordingClock m_clock;
    GapRule m_gaps;
    std::optional<qint64> m_from;
    std::optional<qint64> m_to;
    std::map<std::int32_t, DayAccumulator> m_days;
    DayAccumulator m_period;
    std::vector<Recording> m_recordings;
    std::vector<Configuration> m_configurations;
    std::vector<Problem> m_problems;

    // The stream: the sample before, the stretch without readings it may be in.
    bool m_havePrevious = false;
    bool m_previousReading = false;
    std::int32_t m_previousStatus = 0;
    QuantityValues m_previousValues{};
    qint64 m_previousTime = 0;
    bool m_inGap = false;
    std::int32_t m_gapDay = 0;
    // Where the recordings read so far end, and which one ends there.
    std::optional<qint64> m_end;
    QString m_endFile;
    std::optional<MeterConfig> m_configInForce;
    QString m_file;  // being read
    // The day last looked up.
    DayAccumulator* m_day = nullptr;
};
