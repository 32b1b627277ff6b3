// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "logtool/report/DayFigure.h"

#include <memory>
#include <vector>

// The figures every day and the period carry, in the order their columns and members are
// written. A new figure is one more entry here.
namespace report_figure_set {

std::vector<std::unique_ptr<DayFigure>> Make();

}  // namespace report_figure_set
