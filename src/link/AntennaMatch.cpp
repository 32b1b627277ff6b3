// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "link/AntennaMatch.h"

#include "link/MeterCodes.h"
#include "link/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>

QString AntennaMatch::Check(double lossDb, QStringView field) {
    // NaN is tested first because every comparison with it is false, so the range test below would
    // let it through.
    if (std::isnan(lossDb)) {
        return QStringLiteral("%1: not a number; give a loss in dB from 0 to %2")
            .arg(field)
            .arg(kMaxLossDb);
    }
    if (lossDb < 0.0 || lossDb > kMaxLossDb) {
        return QStringLiteral("%1: %2 dB is outside the valid range 0 to %3 dB")
            .arg(field, QString::number(lossDb, 'g', 6))
            .arg(kMaxLossDb);
    }
    return {};
}

std::optional<double> AntennaMatch::Parse(QStringView text, QStringView field, QString* error) {
    const std::string latin = text.trimmed().toString().toStdString();
    std::size_t used = 0;
    const double value = NumberText::ToDouble(latin, &used);
    QString refusal;
    if (latin.empty() || used != latin.size()) {
        refusal = QStringLiteral("%1: \"%2\" is not a number; give a loss in dB from 0 to %3")
                      .arg(field, text.toString())
                      .arg(kMaxLossDb);
    } else {
        refusal = Check(value, field);
    }
    if (!refusal.isEmpty()) {
        if (error != nullptr) {
            *error = refusal;
        }
        return std::nullopt;
    }
    return value;
}

std::size_t AntennaMatch::InForce(std::span<const FeederLossChange> changes, qint64 epochMs) {
    if (changes.empty()) {
        return 0;
    }
    // upper_bound finds the first change after epochMs. With changes at 100, 200, 200, 300 and
    // epochMs 200 it points at 300, giving index 2, the later change at 200; epochMs 50 gives
    // begin, so index 0.
    const auto after = std::upper_bound(
        changes.begin(), changes.end(), epochMs,
        [](qint64 t, const FeederLossChange& change) { return t < change.epochMs; });
    return after == changes.begin() ? 0 : static_cast<std::size_t>(after - changes.begin() - 1);
}

void AntennaMatch::SortByTime(std::vector<FeederLossChange>& changes) {
    // stable_sort keeps changes at equal times in the order they were noted, which InForce relies
    // on.
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const FeederLossChange& a, const FeederLossChange& b) { return a.epochMs < b.epochMs; });
}

AntennaMatch::AntennaMatch(double lossDb) {
    // A refused loss leaves 0 dB and gain 1; 3 dB gives a gain of 10^0.3 ≈ 1.995.
    if (Check(lossDb, u"").isEmpty()) {
        m_lossDb = lossDb;
        m_gain = std::pow(10.0, lossDb / 10.0);
    }
}

AntennaReading AntennaMatch::Of(const MeasurementSample& sample) const {
    AntennaReading a;
    if (sample.valid == 0) {
        return a;
    }
    const double rho = static_cast<double>(sample.rho);
    if ((sample.status & meter::kReflectedChannel) == 0) {
        a.state = AntennaState::NoReflectedChannel;
        a.fwdW = static_cast<double>(sample.cfwdW) / m_gain;
        return a;
    }
    // The meter's own marks: rho 1 for a forward power below its floor, 0 for a reflected one.
    if (!(rho < 1.0)) {
        a.state = AntennaState::NoForward;
        return a;
    }
    // With 3 dB, meter readings of 100 W forward and 10 W reflected become about 50.1 W and 19.95
    // W at the antenna.
    a.fwdW = static_cast<double>(sample.cfwdW) / m_gain;
    if (rho <= 0.0) {
        a.state = AntennaState::ReflectedBelowFloor;
        return a;
    }
    a.rflW = static_cast<double>(sample.crflW) * m_gain;
    // Keeps rho strictly below 1, so the VSWR denominator stays positive, and rejects zero or NaN
    // forward power.
    if (!(a.fwdW > 0.0) || !(a.rflW < a.fwdW)) {
        a.state = AntennaState::BeyondFeeder;
        return a;
    }
    a.state = AntennaState::Measured;
    // Continuing the example: rho ≈ 0.631 (the meter alone shows 0.316), VSWR ≈ 4.42, return loss
    // ≈ -4.0 dB, match ≈ 60.2 %.
    a.rho = std::sqrt(a.rflW / a.fwdW);
    a.vswr = (1.0 + a.rho) / (1.0 - a.rho);
    a.returnLossDb = 20.0 * std::log10(a.rho);
    a.matchPct = (1.0 - a.rho * a.rho) * 100.0;
    return a;
}
