// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/AntennaMatch.h"
#include "link/MeasurementSample.h"

#include <QCoreApplication>
#include <QString>

// The status bar's line of the antenna's match: the reading shown, referred through the feeder
// loss in force. Empty without a feeder loss, so a window without one looks as it always did.
class AntennaStatus {
    Q_DECLARE_TR_FUNCTIONS(AntennaStatus)

public:
    static QString Text(const MeasurementSample& sample, double feederLossDb);
};
