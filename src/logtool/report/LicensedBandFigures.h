// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingClock.h"
#include "logtool/report/DayFigure.h"

#include <cstddef>
#include <optional>

// The forward power against the licensed band in a day (or the period): the time below, inside
// and above it and the time unknown (gaps, the meter lost, readings without a forward value),
// each cut at midnight; and the excursions that began in the day, each counted and listed once,
// there, with its whole duration, though its time below or above falls into the days it spans.
// The excursions themselves are found across days by the report's one BandTracker. Without a
// band, nothing is added and the figures are written empty.
class LicensedBandFigures : public DayFigure {
public:
    // Excursions listed per day; more are counted, and the longest is kept.
    static constexpr std::size_t kListedPerDay = 1000;

    // `clock` tells the excursions' times; it outlives the figures.
    LicensedBandFigures(std::optional<LicensedBand> band, const RecordingClock* clock)
        : m_band(std::move(band)), m_clock(clock) {}

    void Take(std::span<const FigureStep> steps) override;
    void Excursion(const BandExcursion& excursion) override;
    void AddJson(QJsonObject& object) const override;
    void AddCsv(QStringList& names, QStringList& cells) const override;

    const std::optional<LicensedBand>& Band() const { return m_band; }
    const BandFigures& Figures() const { return m_figures; }

private:
    QString Time(qint64 t) const;

    std::optional<LicensedBand> m_band;
    const RecordingClock* m_clock;
    BandFigures m_figures;
};
