// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "analysis/LicensedBand.h"
#include "link/MeterConfig.h"

#include <QString>

#include <optional>
#include <vector>

class QCommandLineParser;

// Options that several commands of vovaze-log take, read and checked in one place so they take
// the same text and refuse it with the same messages. Each returns false with *error set (the
// option named, and the valid range) when the option is given wrongly.
namespace tool_options {

// --licensed-power W and --band LOW,HIGH (default 90,105), the power checked against the floor
// of the sensors `configs` name; none without --licensed-power.
bool Band(const QCommandLineParser& parser, const std::vector<MeterConfig>& configs,
          std::optional<LicensedBand>* band, QString* error);
// --feeder-loss DB; none without it.
bool FeederLoss(const QCommandLineParser& parser, std::optional<double>* lossDb, QString* error);
// --gap S in ms; `gapMs` is left as it is without it.
bool GapMs(const QCommandLineParser& parser, qint64* gapMs, QString* error);

}  // namespace tool_options
