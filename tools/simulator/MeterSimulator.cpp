// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MeterSimulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Period of the slow forward swing in ReadingAt: the sine completes one cycle every 60 s, counted
// from the first command.
constexpr double kDriftPeriodS = 60.0;

}  // namespace

// A given seed makes the noise and the garbage repeat from run to run; without one,
// std::random_device supplies a fresh seed.
MeterSimulator::MeterSimulator(const SimulatorOptions& options)
    : m_options(options),
      m_profile(ProfileOf(options.sensor)),
      m_noSensor(options.sensor == QLatin1String("none")),
      m_random(options.seed ? *options.seed : std::random_device{}()) {
    // A --full-scale value replaces only the full scale that the configuration block reports; the
    // rest of the sensor's profile stays.
    if (m_options.fullScaleW) {
        m_profile.fwdFullScale = *m_options.fullScaleW;
    }
}

bool MeterSimulator::KnownSensor(const QString& sensor) {
    // The match is exact and case-sensitive, which is why Parse turns 7310b into 7310B before
    // asking.
    static const QStringList known = {QStringLiteral("7310"), QStringLiteral("7310B"),
                                      QStringLiteral("7311"), QStringLiteral("7312"),
                                      QStringLiteral("none")};
    return known.contains(sensor);
}

MeterSimulator::Profile MeterSimulator::ProfileOf(const QString& sensor) {
    // Full scales as the program's readout knows these sensors; the 7310B, a variant of the 7310
    // head, shares its range.
    if (sensor == QLatin1String("7310")) {
        // The fields are in declaration order: full scale, features, measType, setupNum,
        // fwdRflRatio, elemType, dynRange, default forward W. The feature word 579 has the bit of
        // value 2 set, so ReadingAt gives a reflected power.
        return {50, 579, 1, 1, 10, 3, 30, 20};
    }
    if (sensor == QLatin1String("7310B")) {
        return {50, 707, 6, 1, 10, 5, 30, 20};
    }
    // 581 has the bit of value 2 clear, and that is what makes ReadingAt report a range index in
    // place of reflected power.
    if (sensor == QLatin1String("7311")) {
        // Forward only: no reflected channel, the second value of a reading is a range index.
        return {0.01, 581, 1, 2, 1, 4, 40, 0.002};
    }
    if (sensor == QLatin1String("7312")) {
        return {150, 5087, 2, 3, 10, 6, 35, 60};
    }
    // No sensor: nothing is measured, but the power is the 7310's.
    Profile none;
    // Every other field stays zero. Reply answers each 'D' with ERRsensor for this sensor, so only
    // the configuration block shows those zeros.
    none.defaultForwardW = 20;
    return none;
}

std::vector<QByteArray> MeterSimulator::Receive(QByteArrayView bytes, double seconds) {
    std::vector<QByteArray> replies;
    for (const char command : bytes) {
        // Each byte is handled on its own, so a buffer holding "ID" gets two replies. Other bytes
        // neither reply nor start the clock.
        if (command != 'I' && command != 'C' && command != 'D') {
            continue;
        }
        // The clock starts at the first command byte, not at the first byte received, and all
        // silence and step times count from here.
        if (!m_started) {
            m_started = true;
            m_firstCommandAt = seconds;
        }
        const double since = seconds - m_firstCommandAt;
        // A swallowed command gets no reply and does not count towards garbageEvery. Each silence
        // index is counted once in m_silences, however many commands it swallows.
        if (const long long silence = SilenceAt(since); silence >= 0) {
            if (silence != m_lastSilence) {
                m_lastSilence = silence;
                ++m_silences;
            }
            continue;
        }
        QByteArray reply = Reply(command, since);
        ++m_replies;
        // With garbageEvery 3, the 3rd, 6th and 9th replies carry a burst in front of them; 0
        // means never.
        if (m_options.garbageEvery > 0 && m_replies % m_options.garbageEvery == 0) {
            reply.prepend(GarbageBurst());
        }
        replies.push_back(std::move(reply));
    }
    return replies;
}

bool MeterSimulator::SilentAt(double since) const {
    return SilenceAt(since) >= 0;
}

// Take --silent-after 10, --silent-for 5 and --silent-every 30. At 42 s, into is 32, which is one
// whole period and 2 s, under 5, so this is silence 1. At 47 s it is 7 s into the period, so the
// result is -1.
long long MeterSimulator::SilenceAt(double since) const {
    if (!m_options.silentAfterS || since < *m_options.silentAfterS) {
        return -1;
    }
    // Without --silent-for the silence never ends, and every later moment belongs to silence 0.
    if (!m_options.silentForS) {
        return 0;
    }
    double into = since - *m_options.silentAfterS;
    long long index = 0;
    if (m_options.silentEveryS) {
        const double periods = std::floor(into / *m_options.silentEveryS);
        index = static_cast<long long>(periods);
        into -= periods * *m_options.silentEveryS;
    }
    return into < *m_options.silentForS ? index : -1;
}

QByteArray MeterSimulator::Reply(char command, double since) {
    switch (command) {
        case 'I':
            return QByteArray(kIdentification) + LineEnd();
        case 'C':
            return ConfigurationBlock();
        default:
            break;
    }
    // The error modes apply to 'D' only, so 'I' and 'C' still answer. A missing sensor or
    // --err-sensor wins over --err-setup, which wins over --bang.
    if (m_noSensor || m_options.errSensor) {
        return "ERRsensor" + LineEnd();
    }
    if (m_options.errSetup) {
        return "ERRsetup" + LineEnd();
    }
    if (m_options.bang) {
        return "D!" + LineEnd();
    }
    // Only replies that carry values count as readings.
    const Reading reading = ReadingAt(since);
    ++m_readings;
    return 'D' + FormatNumber(reading.first) + ',' + FormatNumber(reading.second) + LineEnd();
}

MeterSimulator::Reading MeterSimulator::ReadingAt(double since) {
    std::normal_distribution<double> gauss(0.0, 1.0);
    const double noise = m_options.noisePercent / 100.0;
    const double drift = m_options.driftPercent / 100.0;
    // With a drift of 2 %, the forward power is 2 % high at 15 s, nominal at 30 s and 2 % low at
    // 45 s.
    const double swing = 1.0 + drift * std::sin(2.0 * std::numbers::pi * since / kDriftPeriodS);
    const double forward = m_options.forwardW.value_or(m_profile.defaultForwardW) * swing;
    Reading reading;
    // The noise is multiplicative and Gaussian, with the percent as its standard deviation, and it
    // is clamped at zero so a large noise never gives a negative power.
    reading.first = std::max(0.0, forward * (noise > 0 ? 1.0 + noise * gauss(m_random) : 1.0));
    if ((m_profile.features & 2) == 0 && !m_noSensor) {
        reading.second = RangeIndexOf(reading.first);
        return reading;
    }
    // m_stepped stays true once any reading has used the step VSWR.
    const bool stepped = m_options.stepAfterS && since >= *m_options.stepAfterS;
    m_stepped = m_stepped || stepped;
    const double s = stepped ? m_options.stepVswr : m_options.vswr;
    // A VSWR of 1.3 gives rho = 0.3/2.3 ≈ 0.130 and rho² ≈ 0.017, so 20 W forward reflects about
    // 0.34 W. The reflected noise is a separate draw from the forward one.
    const double rho = (s - 1.0) / (s + 1.0);
    reading.second =
        std::max(0.0, forward * rho * rho * (noise > 0 ? 1.0 + noise * gauss(m_random) : 1.0));
    return reading;
}

int MeterSimulator::RangeIndexOf(double watts) {
    // Range r covers [10^(r-6), 10^(r-5)) W; the ends take everything beyond them.
    if (!(watts >= 1e-4)) {
        return 1;
    }
    const double decade = std::floor(std::log10(watts));
    return static_cast<int>(std::clamp(decade + 6.0, 1.0, 11.0));
}

QByteArray MeterSimulator::FormatNumber(double value) {
    char text[64];
    // Uses general notation with six significant digits and never depends on the locale; 64 chars
    // is ample for any double in this form.
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 6);
    return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
}

QByteArray MeterSimulator::ConfigurationBlock() const {
    const QByteArray end = LineEnd();
    const auto integer = [](int value) { return QByteArray::number(value); };
    QByteArray block;
    // The offset comes from the options rather than the profile, and the full scale may be the
    // --full-scale value.
    block += "CfwdFullScale=" + FormatNumber(m_profile.fwdFullScale) + end;
    block += "CFeatures=" + integer(m_profile.features) + end;
    block += "CmeasType=" + integer(m_profile.measType) + end;
    block += "CsetupNum=" + integer(m_profile.setupNum) + end;
    block += "Coffset=" + FormatNumber(m_options.offsetDb) + end;
    block += "CfwdRflRatio=" + FormatNumber(m_profile.fwdRflRatio) + end;
    block += "CelemType=" + integer(m_profile.elemType) + end;
    block += "CDynRange=" + FormatNumber(m_profile.dynRange) + end;
    return block;
}

QByteArray MeterSimulator::LineEnd() const {
    return m_options.crOnly ? QByteArray("\r") : QByteArray("\r\n");
}

QByteArray MeterSimulator::GarbageBurst() {
    // Line noise: it starts with a byte no reply starts with and carries no line end, then a line
    // end, so it stands as a line of its own and the reply behind it frames as usual.
    std::uniform_int_distribution<int> length(8, 24);
    std::uniform_int_distribution<int> high(0x80, 0xff);
    std::uniform_int_distribution<int> any(0, 255);
    QByteArray burst;
    // The burst length is the drawn 8..24 bytes: one high byte plus length-1 more, each redrawn
    // until it is neither CR nor LF.
    burst += static_cast<char>(high(m_random));
    for (int n = length(m_random); n > 1; --n) {
        int value = any(m_random);
        while (value == '\r' || value == '\n') {
            value = any(m_random);
        }
        burst += static_cast<char>(value);
    }
    return burst + LineEnd();
}
