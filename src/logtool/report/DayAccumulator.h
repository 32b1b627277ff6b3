// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmTypes.h"
#include "logtool/report/DayFigure.h"
#include "logtool/report/ReportFigureSet.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// What a report knows of one local day, or of the whole period: readings, the time they cover,
// the time without them and why, the time each alarm stood in each state, configuration changes,
// the figures of ReportFigureSet and, for a day, a coarse plot of forward power and VSWR. Its
// size does not grow with the readings.
class DayAccumulator {
public:
    // Why no reading stood: nothing recorded or the line broken by the gap rule, the meter
    // reported lost, or no sensor on the meter.
    enum class Unknown { Gap, MeterLost, NoSensor };

    // One column of the day's plot.
    struct PlotColumn {
        float min = std::numeric_limits<float>::infinity();
        float max = -std::numeric_limits<float>::infinity();
        double sum = 0;
        std::uint32_t count = 0;
        bool HasValue() const { return count > 0; }
        double Mean() const { return sum / count; }
    };
    static constexpr int kPlotColumns = 288;  // five minutes each
    static constexpr int kAlarmStates = 3;    // the states other than normal

    // A day from `start` to `end` (ms since the epoch, local midnights); the period has no plot.
    DayAccumulator(std::int32_t date, qint64 start, qint64 end,
                   const report_figure_set::Settings& settings);
    explicit DayAccumulator(const report_figure_set::Settings& settings);

    void Reading(qint64 t, const QuantityValues& values);
    void Held(const QuantityValues& values, qint64 from, qint64 to);
    // `startsGap`: the first time of a stretch without readings in this day or period.
    void NoReading(qint64 from, qint64 to, Unknown why, bool startsGap);
    // Tells the figures the steps gathered so far and lets go of their room; for a day the
    // stream has left, so a year's days hold no steps.
    void Flush();
    // The stream leaves the day: the figures are told its steps and let go of what they kept
    // for adding up (DayFigure::Seal).
    void Seal();
    void AlarmTime(AlarmQuantity alarm, AlarmState state, qint64 ms);
    void ConfigChange() { ++m_configChanges; }
    // An excursion out of the licensed band that began in this day or period.
    void Excursion(const BandExcursion& excursion);

    std::int32_t Date() const { return m_date; }
    qint64 Start() const { return m_start; }
    qint64 End() const { return m_end; }
    std::uint64_t Readings() const { return m_readings; }
    qint64 FirstReading() const { return m_firstReading; }
    qint64 LastReading() const { return m_lastReading; }
    qint64 CoveredMs() const { return m_coveredMs; }
    qint64 GapMs() const { return m_gapMs; }
    std::uint64_t Gaps() const { return m_gaps; }
    qint64 MeterLostMs() const { return m_lostMs; }
    qint64 NoSensorMs() const { return m_noSensorMs; }
    qint64 AlarmMs(AlarmQuantity alarm, AlarmState state) const;
    std::uint64_t ConfigChanges() const { return m_configChanges; }
    // The figures, told every step so far.
    const std::vector<std::unique_ptr<DayFigure>>& Figures() const;
    // Empty for the period and for a day without readings.
    const std::vector<PlotColumn>& ForwardPlot() const { return m_forward; }
    const std::vector<PlotColumn>& VswrPlot() const { return m_vswr; }

    // The non-normal states in the order of their columns.
    static AlarmState StateAt(int index);

private:
    // Steps are gathered and told the figures this many at a time.
    static constexpr std::size_t kStepBatch = 256;

    void Step(FigureStep::Kind kind, qint64 from, qint64 to, const QuantityValues* values);
    void TellFigures() const;

    std::int32_t m_date = 0;
    qint64 m_start = 0;
    qint64 m_end = 0;
    std::uint64_t m_readings = 0;
    qint64 m_firstReading = 0;
    qint64 m_lastReading = 0;
    qint64 m_coveredMs = 0;
    qint64 m_gapMs = 0;
    std::uint64_t m_gaps = 0;
    qint64 m_lostMs = 0;
    qint64 m_noSensorMs = 0;
    std::array<qint64, kAlarmQuantityCount * kAlarmStates> m_alarmMs{};
    std::uint64_t m_configChanges = 0;
    std::vector<std::unique_ptr<DayFigure>> m_figures;
    // Not yet told the figures; mutable, so the figures are told before anyone reads them.
    mutable std::vector<FigureStep> m_steps;
    std::vector<PlotColumn> m_forward;
    std::vector<PlotColumn> m_vswr;
};
