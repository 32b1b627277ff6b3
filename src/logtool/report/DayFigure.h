// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/BandExcursions.h"
#include "analysis/Quantity.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

// A reading's value of every quantity, found once for all the figures: NaN where it has none,
// as an antenna quantity where no feeder loss is known for the reading's time.
struct ReadingValues {
    std::array<float, quantity::kCount> values{};

    float Of(Quantity q) const { return values[quantity::Index(q)]; }
};

// Figures a report keeps for one day and for the whole period, fed as the recordings stream past,
// so a year is reported without holding its readings. Each figure writes its own JSON members
// and CSV columns; the writers know none of them by name. The figures are listed in
// ReportFigureSet.
class DayFigure {
public:
    virtual ~DayFigure() = default;

    // A reading with a real time inside the range; `t` in ms since the epoch.
    virtual void Reading(const ReadingValues& reading, qint64 t) = 0;
    // The reading stood from `from` to `to` (a joined line, cut to the day and the range).
    virtual void Held(const ReadingValues& reading, qint64 from, qint64 to) = 0;
    // No reading stood from `from` to `to`: a gap, the meter lost or no sensor.
    virtual void Unknown(qint64 from, qint64 to) = 0;
    // An excursion out of the licensed band that began in this day (or period) has ended.
    virtual void Excursion(const BandExcursion& excursion) { static_cast<void>(excursion); }
    // The stream has left this day, for now at least: space kept for adding up may go.
    virtual void Seal() {}

    // Members of the day's (or period's) JSON object.
    virtual void AddJson(QJsonObject& object) const = 0;
    // Column names, always the same ones, and this day's cells in the same order; a missing
    // value is an empty cell.
    virtual void AddCsv(QStringList& names, QStringList& cells) const = 0;
};
