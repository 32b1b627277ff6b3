// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportFigureSet.h"

#include "logtool/report/DistributionFigures.h"
#include "logtool/report/LicensedBandFigures.h"
#include "logtool/report/QuantityFigures.h"

namespace report_figure_set {

// Entries are pushed in the order their CSV columns and JSON members are written, quantity figures
// first; the clock and tables pointers are passed on as they are and must outlive the figures.
std::vector<std::unique_ptr<DayFigure>> Make(const Settings& settings) {
    std::vector<std::unique_ptr<DayFigure>> figures;
    figures.push_back(std::make_unique<QuantityFigures>());
    figures.push_back(std::make_unique<DistributionFigures>(settings.tables));
    figures.push_back(std::make_unique<LicensedBandFigures>(settings.band, settings.clock));
    return figures;
}

}  // namespace report_figure_set
