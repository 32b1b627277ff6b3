// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/LicensedBand.h"
#include "analysis/RecordingClock.h"
#include "logtool/report/DayFigure.h"
#include "logtool/report/SlotTables.h"

#include <memory>
#include <optional>
#include <vector>

// The figures every day and the period carry, in the order their columns and members are
// written. A new figure is one more entry here.
namespace report_figure_set {

struct Settings {
    std::optional<LicensedBand> band;       // none: the band's figures are empty
    const RecordingClock* clock = nullptr;  // tells times; outlives the figures
    SlotTables* tables = nullptr;           // lends the distributions\' tables; outlives them
};

std::vector<std::unique_ptr<DayFigure>> Make(const Settings& settings);

}  // namespace report_figure_set
