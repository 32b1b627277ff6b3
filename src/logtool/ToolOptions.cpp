// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/ToolOptions.h"

#include "link/AntennaMatch.h"

#include <QCommandLineParser>

#include <variant>

namespace tool_options {

// Reset first, so band stays empty unless the final emplace runs; without --licensed-power there
// is nothing to build and success is returned, but --band on its own is rejected. Without --band,
// Parse gets the default band text, and the forward floor always comes from configs.
bool Band(const QCommandLineParser& parser, const std::vector<MeterConfig>& configs,
          std::optional<LicensedBand>* band, QString* error) {
    const QString power = QStringLiteral("licensed-power");
    const QString edges = QStringLiteral("band");
    band->reset();
    if (!parser.isSet(power)) {
        if (parser.isSet(edges)) {
            *error = QStringLiteral("--band needs --licensed-power");
            return false;
        }
        return true;
    }
    const auto made = LicensedBand::Parse(
        parser.value(power),
        parser.isSet(edges) ? parser.value(edges) : LicensedBand::DefaultBandText(),
        LicensedBand::ForwardFloorW(configs));
    // The Problem's field picks which option name prefixes the message, e.g. "--band: <text>".
    if (const auto* problem = std::get_if<LicensedBand::Problem>(&made)) {
        *error =
            QStringLiteral("--%1: %2")
                .arg(problem->field == LicensedBand::Field::Band ? edges : power, problem->text);
        return false;
    }
    band->emplace(std::get<LicensedBand>(made));
    return true;
}

bool FeederLoss(const QCommandLineParser& parser, std::optional<double>* lossDb, QString* error) {
    // Reset first, so lossDb is empty unless --feeder-loss parsed.
    lossDb->reset();
    if (!parser.isSet(QStringLiteral("feeder-loss"))) {
        return true;
    }
    *lossDb =
        AntennaMatch::Parse(parser.value(QStringLiteral("feeder-loss")), u"--feeder-loss", error);
    // Success is simply whether AntennaMatch::Parse returned a value.
    return lossDb->has_value();
}

bool GapMs(const QCommandLineParser& parser, qint64* gapMs, QString* error) {
    // Without --gap, gapMs keeps the caller's value.
    if (!parser.isSet(QStringLiteral("gap"))) {
        return true;
    }
    bool ok = false;
    const double seconds = parser.value(QStringLiteral("gap")).toDouble(&ok);
    // The negated comparison also rejects NaN; the 1e9 cap keeps the millisecond product far
    // inside qint64.
    if (!ok || !(seconds > 0) || seconds > 1e9) {
        *error = QStringLiteral("--gap: a number of seconds above 0");
        return false;
    }
    *gapMs = static_cast<qint64>(seconds * 1000.0);
    return true;
}

}  // namespace tool_options
