// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysis/LicensedBand.h"

#include "link/MeterCodes.h"
#include "link/NumberText.h"
#include "link/PowerArithmetic.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

// Messages are for people, in the window's language; the command line loads no translation and
// keeps the English ones.
namespace {

// Six significant digits in the general format, free of the locale's separators: 105 gives "105"
// and 1e9 gives "1e+09".
QString Num(double value) {
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(result.ptr - text.data()));
}

// The whole text one number, "." as the decimal point; from_chars is locale-free and, unlike
// NumberText, refuses trailing text, which a value typed by a person must not carry.
std::optional<double> Whole(const QString& text) {
    const std::string digits = text.trimmed().toStdString();
    const char* first = digits.data();
    // from_chars takes no leading plus sign, so it is stepped over here: "+100" reads as 100.
    if (!digits.empty() && digits.front() == '+') {
        ++first;
    }
    double value = 0;
    const auto result = std::from_chars(first, digits.data() + digits.size(), value);
    // The whole trimmed text must be the number, so "90%" or "100 W" is refused; texts such as
    // "inf" or "nan" do parse here and are turned away by Make's finite checks.
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The shortest text that reads back as the same double.
QString Exact(double value) {
    std::array<char, 64> text{};
    // Without a format to_chars writes the shortest form that reads back exactly, so BandText
    // parses back into the same band: 90.0 gives "90" and 12.5 gives "12.5".
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(result.ptr - text.data()));
}

QString Shown(const QString& text) {
    // The text as given, quoted and with outer spaces dropped, for a message.
    return QStringLiteral("\"%1\"").arg(text.trimmed());
}

LicensedBand::Problem PowerProblem(const QString& given, std::optional<double> floorW) {
    // A known floor replaces the plain lower limit of above 0 W in the message.
    const QString lowest =
        floorW ? QCoreApplication::translate("LicensedBand", "at least the sensor's floor of %1 W")
                     .arg(Num(*floorW))
               : QCoreApplication::translate("LicensedBand", "above 0 W");
    return {LicensedBand::Field::LicensedPower,
            QCoreApplication::translate("LicensedBand",
                                        "licensed power %1: must be %2 and at most %3 W")
                .arg(given, lowest, Num(LicensedBand::kMaxPowerW))};
}

LicensedBand::Problem BandProblem(const QString& given, const QString& why) {
    return {LicensedBand::Field::Band,
            QCoreApplication::translate(
                "LicensedBand",
                "band %1: %2; the low edge must lie from %3 % to 100 %, the high edge "
                "from 100 % to %4 %, the low below the high")
                .arg(given, why, Num(LicensedBand::kMinLowPct), Num(LicensedBand::kMaxHighPct))};
}

double AtReadingPrecision(double w) {
    return static_cast<double>(NumberText::ToFloat(w));
}

}  // namespace

// The edges in W are worked out once here: 100 W with 90 % and 105 % gives 90 W and 105 W.
LicensedBand::LicensedBand(double licensedW, double lowPct, double highPct)
    : m_licensedW(licensedW),
      m_lowPct(lowPct),
      m_highPct(highPct),
      m_lowW(AtReadingPrecision(licensedW * lowPct / 100.0)),
      m_highW(AtReadingPrecision(licensedW * highPct / 100.0)) {}

std::variant<LicensedBand, LicensedBand::Problem> LicensedBand::Make(double licensedW,
                                                                     double lowPct, double highPct,
                                                                     std::optional<double> floorW) {
    // A floor that is no number, zero or negative is treated as not known.
    if (floorW && !(std::isfinite(*floorW) && *floorW > 0)) {
        floorW.reset();
    }
    const double lowest = floorW ? *floorW : 0.0;
    // NaN fails isfinite and every comparison; a power equal to the floor is accepted, so with a
    // 0.5 W floor 0.4 W is refused and 0.5 W made.
    const bool powerOk = std::isfinite(licensedW) && licensedW > 0 && licensedW <= kMaxPowerW &&
                         (!floorW || licensedW >= lowest);
    if (!powerOk) {
        return PowerProblem(QCoreApplication::translate("LicensedBand", "%1 W").arg(Num(licensedW)),
                            floorW);
    }
    const QString given =
        QCoreApplication::translate("LicensedBand", "%1 % to %2 %").arg(Num(lowPct), Num(highPct));
    // The checks run in this order, so each band gets one message: not a number first, then the
    // order of the edges, then their ranges; 100,100 is reported as out of order and 5,105 as out
    // of range.
    if (!std::isfinite(lowPct) || !std::isfinite(highPct)) {
        return BandProblem(given, QCoreApplication::translate("LicensedBand", "not a number"));
    }
    if (lowPct >= highPct) {
        return BandProblem(given, QCoreApplication::translate(
                                      "LicensedBand", "the low edge is not below the high edge"));
    }
    if (lowPct < kMinLowPct || lowPct > 100.0 || highPct < 100.0 || highPct > kMaxHighPct) {
        return BandProblem(given,
                           QCoreApplication::translate("LicensedBand", "an edge out of range"));
    }
    return LicensedBand(licensedW, lowPct, highPct);
}

std::variant<LicensedBand, LicensedBand::Problem> LicensedBand::Parse(
    const QString& licensedW, const QString& band, std::optional<double> floorW) {
    const std::optional<double> power = Whole(licensedW);
    if (!power) {
        return PowerProblem(QCoreApplication::translate("LicensedBand", "\"%1\" is not a number")
                                .arg(licensedW.trimmed()),
                            floorW);
    }
    // There must be exactly two comma-separated parts: "90", "90,105,110" and a comma used as
    // decimal point such as "90,5,105" all fail here.
    const QStringList edges = band.split(u',');
    const std::optional<double> low = edges.size() == 2 ? Whole(edges[0]) : std::nullopt;
    const std::optional<double> high = edges.size() == 2 ? Whole(edges[1]) : std::nullopt;
    if (!low || !high) {
        return BandProblem(
            Shown(band), QCoreApplication::translate("LicensedBand",
                                                     "expected two numbers in percent, LOW,HIGH"));
    }
    // Numbers read from text meet the same checks as a band given as numbers.
    return Make(*power, *low, *high, floorW);
}

std::optional<double> LicensedBand::ForwardFloorW(const std::vector<MeterConfig>& configs) {
    std::optional<double> highest;
    for (const MeterConfig& config : configs) {
        // Configurations without a sensor model or without a forward channel add no floor.
        if (meter::SensorModel(config.features).empty() ||
            (config.features & meter::kForwardChannel) == 0) {
            continue;
        }
        // A fresh PowerArithmetic for each configuration keeps one configuration's floors from
        // carrying into the next.
        PowerArithmetic arithmetic;
        arithmetic.SetConfig(config);
        arithmetic.UpdateFloors(static_cast<double>(config.dynRange));
        const double floor = arithmetic.FwdMin();
        // Only finite positive floors count and the highest wins: floors of 0.01 W and 0.1 W give
        // 0.1 W.
        if (std::isfinite(floor) && floor > 0 && (!highest || floor > *highest)) {
            highest = floor;
        }
    }
    return highest;
}

QString LicensedBand::Text() const {
    // Num keeps the displayed numbers short; BandText uses Exact instead so its text reads back
    // unchanged.
    return QCoreApplication::translate("LicensedBand", "%1 W, %2 % to %3 % (%4 W to %5 W)")
        .arg(Num(m_licensedW), Num(m_lowPct), Num(m_highPct), Num(m_lowW), Num(m_highW));
}

QString LicensedBand::BandText() const {
    return Exact(m_lowPct) + u',' + Exact(m_highPct);
}

QString LicensedBand::DefaultBandText() {
    return Exact(kDefaultLowPct) + u',' + Exact(kDefaultHighPct);
}
