// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SimulatorOptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <random>
#include <vector>

// The meter's side of the protocol, free of any transport: fed the bytes the meter receives with
// the time they arrive, it gives the replies the meter sends, each one as it would leave the meter
// (line ends, garbage bursts included). Commands are the bytes 'I', 'C' and 'D'; every other byte
// is ignored.
class MeterSimulator {
public:
    // The configuration block a sensor reports.
    struct Profile {
        double fwdFullScale = 0;
        int features = 0;
        int measType = 0;
        int setupNum = 0;
        double fwdRflRatio = 0;
        int elemType = 0;
        double dynRange = 0;
        double defaultForwardW = 0;  // well inside the full scale, unless --forward says otherwise
    };

    struct Reading {
        double first = 0;   // forward power, W
        double second = 0;  // reflected power, W, or the range index of a forward-only sensor
    };

    static constexpr const char* kIdentification = "7300 ZUZ simulator V1.0";

    explicit MeterSimulator(const SimulatorOptions& options);

    // False when the sensor name is not one the simulator knows.
    static bool KnownSensor(const QString& sensor);
    static Profile ProfileOf(const QString& sensor);

    // `seconds` is a steady clock of the caller; silence is counted from the first command.
    std::vector<QByteArray> Receive(QByteArrayView bytes, double seconds);

    // The reading the meter would give at `seconds` after the first command.
    Reading ReadingAt(double sinceFirstCommand);
    // The decade range index 1..11 of a forward power, as a forward-only sensor reports it.
    static int RangeIndexOf(double watts);
    bool SilentAt(double sinceFirstCommand) const;
    // Which silence a moment falls in (0, 1, ...); -1 outside every silence.
    long long SilenceAt(double sinceFirstCommand) const;

    // Locale-free, six significant digits.
    static QByteArray FormatNumber(double value);
    const Profile& ActiveProfile() const { return m_profile; }
    int RepliesSent() const { return m_replies; }
    // Readings with values sent, and silences that swallowed at least one command.
    int ReadingsSent() const { return m_readings; }
    int SilencesPlayed() const { return m_silences; }
    // Whether a reading at the VSWR of --step-vswr has been sent.
    bool Stepped() const { return m_stepped; }

private:
    QByteArray Reply(char command, double since);
    QByteArray ConfigurationBlock() const;
    QByteArray LineEnd() const;
    QByteArray GarbageBurst();

    SimulatorOptions m_options;
    Profile m_profile;
    bool m_noSensor = false;
    bool m_started = false;
    double m_firstCommandAt = 0;
    int m_replies = 0;
    int m_readings = 0;
    int m_silences = 0;
    bool m_stepped = false;
    long long m_lastSilence = -1;
    std::mt19937 m_random;
};
