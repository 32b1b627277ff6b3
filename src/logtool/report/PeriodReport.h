// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "analysis/BandExcursions.h"
#include "analysis/GapRule.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingClock.h"
#include "link/MeasurementSample.h"
#include "link/MeterConfig.h"
#include "logtool/report/DayAccumulator.h"
#include "logtool/report/FeederLossTimeline.h"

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
// before are problems, named per file; the rest is reported on. With a licensed band, its
// excursions are followed across days and files as one stream; values at the antenna use the
// feeder loss in force at each reading (FeederLossTimeline).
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
    // The figures keep the address of the clock.
    PeriodReport(const PeriodReport&) = delete;
    PeriodReport& operator=(const PeriodReport&) = delete;

    // Times outside [from, to] are left out; a line of readings across an edge is cut there.
    void SetRange(std::optional<qint64> from, std::optional<qint64> to);
    // Before reading: the band whose figures the days and the period carry.
    void SetBand(const LicensedBand& band);
    // Before reading: the feeder loss for every reading, instead of the noted ones.
    void SetFeederLoss(double lossDb);
    // Find then ReadFound. Files are taken as recordings; a folder's `.log` files are, its other
    // files are problems unless they belong to a recording there (.dat, .events.csv).
    void Run(const QStringList& paths);
    // The recordings of the paths, found and put in order without reading them whole.
    void Find(const QStringList& paths);
    // The configurations in the .dat files of the recordings found, for a check before reading.
    std::vector<MeterConfig> FoundConfigurations() const;
    void ReadFound();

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
    const std::optional<LicensedBand>& Band() const { return m_settings.band; }
    const FeederLossTimeline& FeederLosses() const { return m_feeder; }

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
    void ReferToAntenna(const MeasurementSample& sample, qint64 t, QuantityValues& values);
    void Line(qint64 from, qint64 to, bool joined);
    void LeaveDay(DayAccumulator& next);
    void BandSample(double w, qint64 t);
    void BandLine(qint64 from, qint64 to, bool joined);
    void BandEnded(const std::optional<BandExcursion>& excursion);
    void ReadEvents(const QString& base);
    void Alarms(const Recording& recording);
    void Configurations(const QString& logPath);
    void AddProblem(const QString& file, qint64 line, const QString& text);
    bool InRange(qint64 t) const;
    // Calls add(day, from, to) for the pieces of [from, to) in each local day.
    template <class Add>
    void ForEachDay(qint64 from, qint64 to, const Add& add);
    DayAccumulator& DayOf(qint64 t);

    RecordingClock m_clock;
    GapRule m_gaps;
    SlotTables m_tables;  // before the figures that borrow from it
    report_figure_set::Settings m_settings;
    std::optional<qint64> m_from;
    std::optional<qint64> m_to;
    std::map<std::int32_t, DayAccumulator> m_days;
    DayAccumulator m_period;
    std::vector<Recording> m_recordings;
    std::vector<Configuration> m_configurations;
    std::vector<Problem> m_problems;
    std::vector<Candidate> m_found;
    FeederLossTimeline m_feeder;
    // The recording's alarm transitions, read with its feeder losses before its readings; none
    // without a readable events file.
    std::optional<std::vector<AlarmTransition>> m_transitions;
    // Excursions out of the band, followed across days and recordings.
    std::optional<BandTracker> m_band;
    bool m_bandCutAtEnd = false;  // the range ends inside a joined line
    // The side of the power standing when the range begins on a reading.
    std::optional<BandSide> m_bandEntering;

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
    // The day last looked up, and the day of the last reading.
    DayAccumulator* m_day = nullptr;
    DayAccumulator* m_streamDay = nullptr;
};
