// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "link/MeterConfig.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The band a station's forward power must stay in: the licensed (authorised) power and the band's
// edges in percent of it. Only valid bands are made; everything that takes one from a person (the
// settings dialog, the command line, the settings file) goes through Make, so the rules and their
// messages have this one home.
class LicensedBand {
public:
    static constexpr double kDefaultLowPct = 90.0;
    static constexpr double kDefaultHighPct = 105.0;
    // The band lies around the licensed power: its low edge at or below it, its high edge at or
    // above it, neither so far off that it could only be a slip of the keyboard.
    static constexpr double kMinLowPct = 10.0;
    static constexpr double kMaxHighPct = 200.0;
    static constexpr double kMaxPowerW = 1e9;

    enum class Field { LicensedPower, Band };
    struct Problem {
        Field field;
        QString text;  // names the field and the valid range
    };

    // `floorW`: the forward floor of the sensor the readings come from, where it is known.
    static std::variant<LicensedBand, Problem> Make(double licensedW, double lowPct, double highPct,
                                                    std::optional<double> floorW = std::nullopt);
    // The same from text as people type it, "." as the decimal point whatever the locale; the
    // band as "LOW,HIGH" in percent.
    static std::variant<LicensedBand, Problem> Parse(const QString& licensedW, const QString& band,
                                                     std::optional<double> floorW = std::nullopt);
    // The highest forward floor among the configurations of a recording: a band below it could
    // not be told from no power at all with one of the sensors used. None when no configuration
    // names a sensor with a forward channel.
    static std::optional<double> ForwardFloorW(const std::vector<MeterConfig>& configs);

    double LicensedW() const { return m_licensedW; }
    double LowPct() const { return m_lowPct; }
    double HighPct() const { return m_highPct; }
    // The edges in W, at the precision a reading is recorded in (a float), so a reading written
    // as exactly the edge's value lies on the edge. The edges belong to the band.
    double LowW() const { return m_lowW; }
    double HighW() const { return m_highW; }
    // "100 W, 90 % to 105 % (90 W to 105 W)", numbers locale-free.
    QString Text() const;
    // "90,105", as the option and the settings file take it.
    QString BandText() const;
    static QString DefaultBandText();

    friend bool operator==(const LicensedBand&, const LicensedBand&) = default;

private:
    LicensedBand(double licensedW, double lowPct, double highPct);

    double m_licensedW;
    double m_lowPct;
    double m_highPct;
    double m_lowW;
    double m_highW;
};
