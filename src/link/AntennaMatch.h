// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeasurementSample.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

// What is known of the match at the antenna end of the feeder.
enum class AntennaState {
    NoReading,            // a sample without a reading
    NoReflectedChannel,   // the sensor measures forward power only
    NoForward,            // forward power below its floor, or all of it comes back
    ReflectedBelowFloor,  // the antenna's reflected power is below the meter's floor moved to it
    BeyondFeeder,         // reflected would reach forward at the antenna: the loss is set too high
    Measured,
};

// The meter's reading referred to the antenna. Values not known in the state are NaN.
struct AntennaReading {
    static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

    AntennaState state = AntennaState::NoReading;
    double fwdW = kUnknown;
    double rflW = kUnknown;
    double rho = kUnknown;
    double vswr = kUnknown;
    double returnLossDb = kUnknown;  // 20 log10(rho), negative as the meter's own
    double matchPct = kUnknown;
};

// A feeder loss in force from a time on (ms since the epoch).
struct FeederLossChange {
    qint64 epochMs = 0;
    double lossDb = 0.0;

    bool operator==(const FeederLossChange&) const = default;
};

// The feeder between the meter and the antenna: its loss moves forward power down and reflected
// power up on the way to the antenna, so the antenna is matched worse than the meter shows.
class AntennaMatch {
public:
    static constexpr double kMaxLossDb = 20.0;

    // Empty when `lossDb` is a valid feeder loss, else a message naming `field` and the range.
    static QString Check(double lossDb, QStringView field);
    // A decimal with '.' whatever the locale, and nothing else; nullopt with *error set when the
    // text is no number or Check refuses it.
    static std::optional<double> Parse(QStringView text, QStringView field, QString* error);

    // Of changes in time order, the one in force at `epochMs`: the last at or before it, the
    // first for a time before them all (a recording notes its loss just after it starts);
    // changes.size() when there are none.
    static std::size_t InForce(std::span<const FeederLossChange> changes, qint64 epochMs);
    // Puts changes in the time order InForce needs; of changes at one time the later noted
    // stays later, so it is the one in force.
    static void SortByTime(std::vector<FeederLossChange>& changes);

    // A loss that Check refuses counts as none.
    explicit AntennaMatch(double lossDb = 0.0);

    double LossDb() const { return m_lossDb; }
    AntennaReading Of(const MeasurementSample& sample) const;

private:
    double m_lossDb = 0.0;
    double m_gain = 1.0;  // 10^(loss/10)
};
