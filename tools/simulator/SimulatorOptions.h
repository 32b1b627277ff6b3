// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the simulated meter is and how it misbehaves, as chosen on the command line.
struct SimulatorOptions {
    QString sensor = QStringLiteral("7310");  // 7310, 7310B, 7311, 7312 or none
    std::optional<double> forwardW;           // none: the sensor's own default
    double vswr = 1.3;                 // a healthy antenna, clear of the default VSWR warning level
    std::optional<double> fullScaleW;  // overrides the sensor's own
    double offsetDb = 0.0;
    double driftPercent = 2.0;  // slow swing of the forward power, peak
    double noisePercent = 0.5;  // standard deviation of the reading noise
    std::optional<std::uint32_t> seed;

    QString device;  // a real serial port; empty: a new pseudo-terminal
    int baudRate = 9600;
    int comNumber = 0;  // make the port COM<n>; 0: no alias

    std::optional<double> stepAfterS;  // from the first command: the load's VSWR becomes stepVswr
    double stepVswr = 1.3;
    std::optional<double> silentAfterS;  // from the first command received
    std::optional<double> silentForS;    // none: silent for ever
    std::optional<double> silentEveryS;  // silent again this long after each silence began
    std::optional<double> unplugAfterS;  // from the first command: the device goes away
    double unplugForS = 2.0;             // and comes back after this long, under the same alias
    std::optional<double> unplugEveryS;  // again this long after each return
    bool errSensor = false;
    bool errSetup = false;
    bool bang = false;
    int garbageEvery = 0;
    bool split = false;
    int splitPauseMs = 40;
    bool crOnly = false;
    bool byteByByte = false;
    int byteGapMs = 2;
    bool verbose = false;
    bool endWithParent = false;

    // Fills `options` from the arguments (the program name first). On a usage error returns false
    // with the reason in *error. Sets *help when the user asked for it and *helpText to the text.
    static bool Parse(const QStringList& arguments, SimulatorOptions* options, QString* error,
                      bool* help, QString* helpText);
};
