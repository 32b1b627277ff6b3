// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow/AntennaStatus.h"

// Refers the sample through the feeder loss and words the result, or returns an empty string when
// there is nothing to show.
QString AntennaStatus::Text(const MeasurementSample& sample, double feederLossDb) {
    const AntennaMatch feeder(feederLossDb);
    // Written as a negated comparison so that zero, negative and NaN losses all give the empty
    // line.
    if (!(feeder.LossDb() > 0.0)) {
        return {};
    }
    const AntennaReading antenna = feeder.Of(sample);
    // Four significant digits, so a loss of 1.23456 dB shows as 1.235.
    const QString head = tr("Antenna (feeder %1 dB)").arg(QString::number(feeder.LossDb(), 'g', 4));
    switch (antenna.state) {
        // No reading gives an empty line, like no feeder loss.
        case AntennaState::NoReading:
            return {};
        case AntennaState::NoReflectedChannel:
            return tr("%1: the sensor has no reflected channel").arg(head);
        case AntennaState::NoForward:
            return tr("%1: no forward power").arg(head);
        case AntennaState::ReflectedBelowFloor:
            return tr("%1: reflected power below the floor").arg(head);
        case AntennaState::BeyondFeeder:
            return tr("%1: more power would return than arrives; is the feeder loss too high?")
                .arg(head);
        case AntennaState::Measured:
            break;
    }
    // A measured state shows VSWR to 3 decimals, return loss to 2 and match to 1.
    return tr("%1: VSWR %2, return loss %3 dB, match %4 %")
        .arg(head, QString::number(antenna.vswr, 'f', 3),
             QString::number(antenna.returnLossDb, 'f', 2),
             QString::number(antenna.matchPct, 'f', 1));
}
