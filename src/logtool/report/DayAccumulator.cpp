// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/DayAccumulator.h"

#include "logtool/report/ReportFigureSet.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives each non-normal state its column, 0 to 2, in the order StateAt lists them. Normal gives
// -1, so AlarmTime drops its time and AlarmMs answers 0 for it.
int StateIndex(AlarmState state) {
    switch (state) {
        case AlarmState::ActiveUnacknowledged:
            return 0;
        case AlarmState::ActiveAcknowledged:
            return 1;
        case AlarmState::ClearedUnacknowledged:
            return 2;
        case AlarmState::Normal:
            break;
    }
    return -1;
}

// Only finite values are added, so a column's count is the number of finite values it holds and
// Mean divides by that. A column that got none keeps count 0 and its infinite min and max, and
// HasValue is false for it.
void AddToColumn(DayAccumulator::PlotColumn& column, float value) {
    if (!std::isfinite(value)) {
        return;
    }
    column.min = std::min(column.min, value);
    column.max = std::max(column.max, value);
    column.sum += static_cast<double>(value);
    ++column.count;
}

}  // namespace

DayAccumulator::DayAccumulator(std::int32_t date, qint64 start, qint64 end,
                               const report_figure_set::Settings& settings)
    : m_date(date), m_start(start), m_end(end), m_figures(report_figure_set::Make(settings)) {}

DayAccumulator::DayAccumulator(const report_figure_set::Settings& settings)
    : m_figures(report_figure_set::Make(settings)) {}

// The inverse of StateIndex; `index` is taken to lie in 0..kAlarmStates-1.
AlarmState DayAccumulator::StateAt(int index) {
    static constexpr std::array<AlarmState, kAlarmStates> states{AlarmState::ActiveUnacknowledged,
                                                                 AlarmState::ActiveAcknowledged,
                                                                 AlarmState::ClearedUnacknowledged};
    return states[static_cast<std::size_t>(index)];
}

// The reading is counted, its times kept and its step gathered before the plot check, so the
// period (start and end both 0) and readings outside the day still reach the figures.
void DayAccumulator::Reading(qint64 t, const QuantityValues& values) {
    if (m_readings == 0) {
        m_firstReading = t;
    }
    ++m_readings;
    m_lastReading = t;
    Step(FigureStep::Kind::Reading, t, t, &values);
    if (m_end <= m_start || t < m_start || t >= m_end) {
        return;
    }
    // The plots are sized only at the first reading inside the day, so a day without readings
    // keeps both plots empty.
    if (m_forward.empty()) {
        m_forward.resize(kPlotColumns);
        m_vswr.resize(kPlotColumns);
    }
    // A day of 23 or 25 hours keeps its columns: each is a 288th of the day.
    const auto column = static_cast<std::size_t>((t - m_start) * kPlotColumns / (m_end - m_start));
    AddToColumn(m_forward[column], values[quantity::Index(Quantity::FwdW)]);
    AddToColumn(m_vswr[column], values[quantity::Index(Quantity::Vswr)]);
}

void DayAccumulator::Held(const QuantityValues& values, qint64 from, qint64 to) {
    m_coveredMs += to - from;
    Step(FigureStep::Kind::Held, from, to, &values);
}

// All three reasons add to the gap time; lost-meter and no-sensor time are also kept apart. A
// plain Gap adds to no other total.
void DayAccumulator::NoReading(qint64 from, qint64 to, Unknown why, bool startsGap) {
    m_gapMs += to - from;
    if (startsGap) {
        ++m_gaps;
    }
    if (why == Unknown::MeterLost) {
        m_lostMs += to - from;
    } else if (why == Unknown::NoSensor) {
        m_noSensorMs += to - from;
    }
    Step(FigureStep::Kind::Unknown, from, to, nullptr);
}

void DayAccumulator::Step(FigureStep::Kind kind, qint64 from, qint64 to,
                          const QuantityValues* values) {
    // A full batch is told before the new step is pushed, so at most kStepBatch steps wait. Room
    // is reserved at first use and again after Flush has released it. Unknown steps carry a zeroed
    // values array.
    if (m_steps.size() == kStepBatch) {
        TellFigures();
    } else if (m_steps.capacity() == 0) {
        m_steps.reserve(kStepBatch);
    }
    m_steps.push_back(FigureStep{kind, from, to, values != nullptr ? *values : QuantityValues{}});
}

// Const so the const Figures() can bring the figures up to date first; m_steps is mutable for
// this. clear keeps the room for the next batch.
void DayAccumulator::TellFigures() const {
    if (m_steps.empty()) {
        return;
    }
    for (const auto& figure : m_figures) {
        figure->Take(m_steps);
    }
    m_steps.clear();
}

void DayAccumulator::Flush() {
    TellFigures();
    // Unlike clear, assigning an empty vector releases the room, so a day the stream has left
    // holds no step buffer.
    m_steps = {};
}

void DayAccumulator::Seal() {
    // The gathered steps must reach the figures before their Seal, which lets go of what they keep
    // for adding up.
    Flush();
    for (const auto& figure : m_figures) {
        figure->Seal();
    }
}

void DayAccumulator::Excursion(const BandExcursion& excursion) {
    for (const auto& figure : m_figures) {
        figure->Excursion(excursion);
    }
}

const std::vector<std::unique_ptr<DayFigure>>& DayAccumulator::Figures() const {
    TellFigures();
    return m_figures;
}

void DayAccumulator::AlarmTime(AlarmQuantity alarm, AlarmState state, qint64 ms) {
    const int index = StateIndex(state);
    if (index >= 0) {
        // One row of kAlarmStates per alarm quantity. For example, alarm 2 in
        // ClearedUnacknowledged (index 2) adds to slot 2 × 3 + 2 = 8.
        m_alarmMs[static_cast<std::size_t>(static_cast<int>(alarm) * kAlarmStates + index)] += ms;
    }
}

qint64 DayAccumulator::AlarmMs(AlarmQuantity alarm, AlarmState state) const {
    const int index = StateIndex(state);
    return index < 0 ? 0
                     : m_alarmMs[static_cast<std::size_t>(static_cast<int>(alarm) * kAlarmStates +
                                                          index)];
}
