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
#include <cstdint>
#include <span>

// The value of every quantity of one reading, indexed by quantity::Index; NaN where the reading
// has none (an antenna quantity where no feeder loss is known for the reading's time).
using QuantityValues = std::array<float, quantity::kCount>;

// One step of the stream a report's figures are told, in time order.
struct FigureStep {
    enum class Kind : std::uint8_t {
        Reading,  // a reading with a real time inside the range, at `from` (== `to`)
        Held,     // the reading's values stood from `from` to `to` (a joined line, cut to the
                  // day and the range)
        Unknown,  // no reading stood from `from` to `to`: a gap, the meter lost or no sensor;
                  // `values` unset
    };
    Kind kind = Kind::Reading;
    qint64 from = 0;  // ms since the epoch
    qint64 to = 0;
    QuantityValues values{};
};

// Figures a report keeps for one day and for the whole period, fed as the recordings stream past,
// so a year is reported without holding its readings. Each figure writes its own JSON members
// and CSV columns; the writers know none of them by name. The figures are listed in
// ReportFigureSet.
class DayFigure {
public:
    virtual ~DayFigure() = default;

    // The next steps of the stream, in time order; the span is only there during the call. Told
    // in batches so a figure's work per reading is a plain loop, not a call.
    virtual void Take(std::span<const FigureStep> steps) = 0;
    // An excursion out of the licensed band that began in this day (or period) has ended.
    virtual void Excursion(const BandExcursion& excursion) { static_cast<void>(excursion); }
    // The stream has left this day, for now at least, and every step was told: space kept for
    // adding up may go.
    virtual void Seal() {}

    // Members of the day's (or period's) JSON object.
    virtual void AddJson(QJsonObject& object) const = 0;
    // Column names, always the same ones, and this day's cells in the same order; a missing
    // value is an empty cell.
    virtual void AddCsv(QStringList& names, QStringList& cells) const = 0;
};
