// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Figures a report keeps for one day and for the whole period, fed as the recordings stream past,
// so a year is reported without holding its readings. Each figure writes its own JSON members
// and CSV columns; the writers know none of them by name. Further figures (distributions, the
// licensed band, values at the antenna) are added in ReportFigureSet.
class DayFigure {
public:
    virtual ~DayFigure() = default;

    // A reading with a real time inside the range; `t` in ms since the epoch.
    virtual void Reading(const MeasurementSample& sample, qint64 t) = 0;
    // The reading stood from `from` to `to` (a joined line, cut to the day and the range).
    virtual void Held(const MeasurementSample& sample, qint64 from, qint64 to) = 0;
    // No reading stood from `from` to `to`: a gap, the meter lost or no sensor.
    virtual void Unknown(qint64 from, qint64 to) = 0;

    // Members of the day's (or period's) JSON object.
    virtual void AddJson(QJsonObject& object) const = 0;
    // Column names, always the same ones, and this day's cells in the same order; a missing
    // value is an empty cell.
    virtual void AddCsv(QStringList& names, QStringList& cells) const = 0;
};
