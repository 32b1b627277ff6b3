// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The licensed band in the alarm settings file: kept across a run in any locale, refused with a
// message and left unset when the file's band makes no sense.
#include "alarms/AlarmSettings.h"

#include "support/CaseName.h"
#include "support/DebugOutputCapture.h"
#include "support/ReadAll.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <variant>

namespace {

// LicensedBand::Make returns a variant that holds a band only when the inputs are accepted.
// EXPECT_TRUE records a refusal but does not stop the test, so std::get then throws
// std::bad_variant_access, and gtest reports that as a failure of the calling test.
LicensedBand BandOf(double watts, double low, double high) {
    const auto made = LicensedBand::Make(watts, low, high);
    EXPECT_TRUE(std::holds_alternative<LicensedBand>(made));
    return std::get<LicensedBand>(made);
}

// The band's edges are written as one comma-joined pair, such as "89.75,104.5". A decimal comma
// from the locale would therefore make the pair unreadable, so this checks both the round trip and
// the bytes on disk.
TEST(AlarmSettingsBand, isKeptAcrossARunWithDecimalPoints) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    AlarmSettings settings;
    // A default AlarmSettings has no band: the band is optional and only appears once SetBand is
    // given one.
    EXPECT_FALSE(settings.Band().has_value());
    settings.SetBand(BandOf(2500.5, 89.75, 104.5));
    settings.SetLimit(AlarmQuantity::ForwardLow, {true, 250.5, 100, 3, 10});
    ASSERT_TRUE(settings.Save(path));
    const AlarmSettings loaded = AlarmSettings::Load(path);
    EXPECT_EQ(loaded, settings);
    ASSERT_TRUE(loaded.Band().has_value());
    EXPECT_DOUBLE_EQ(loaded.Band()->LicensedW(), 2500.5);
    // The tests run under a comma-decimal locale.
    const QByteArray text = testsupport::ReadAll(path);
    // A round trip alone would pass even if Save and Load both used the locale's decimal comma, so
    // the written text itself is checked for decimal points.
    EXPECT_TRUE(text.contains("power_w=2500.5")) << text.toStdString();
    EXPECT_TRUE(text.contains("89.75,104.5")) << text.toStdString();

    // Clearing the band and saving again must drop the [licensed_band] section, so that Load finds
    // no band rather than the one saved before.
    settings.SetBand(std::nullopt);
    ASSERT_TRUE(settings.Save(path));
    EXPECT_FALSE(AlarmSettings::Load(path).Band().has_value());
}

// The name labels the case in test output through PrintTo and CaseName; says is a fragment the
// single problem message must contain.
struct BadBandCase {
    std::string name;
    QByteArray band;  // the [licensed_band] section's lines
    QString says;
};
void PrintTo(const BadBandCase& c, std::ostream* os) {
    *os << c.name;
}

class AlarmSettingsBadBand : public ::testing::TestWithParam<BadBandCase> {};

// Each file also holds a valid [vswr_high] section ahead of the bad band. This shows that refusing
// the band leaves the limits read from the same file in place.
TEST_P(AlarmSettingsBadBand, isLeftUnsetWithOneMessageAndTheLimitsStay) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarms.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The section header is written here, so each case supplies only the keys under
        // [licensed_band].
        file.write("[vswr_high]\nenabled=true\nwarning=1.7\ncritical=2.5\n[licensed_band]\n" +
                   GetParam().band);
    }
    // The capture is made before Load so that the one debug line Load emits for the refused band
    // is counted.
    DebugOutputCapture capture;
    QStringList problems;
    const AlarmSettings loaded = AlarmSettings::Load(path, &problems);
    EXPECT_FALSE(loaded.Band().has_value());
    EXPECT_DOUBLE_EQ(loaded.Limit(AlarmQuantity::VswrHigh).warning, 1.7);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("[licensed_band]")));
    EXPECT_TRUE(problems.front().contains(GetParam().says)) << problems.front().toStdString();
    EXPECT_EQ(capture.Messages().size(), 1);
}

// Zero power is refused against the rule "above 0 W". A quoted "100,5" is refused as no number
// rather than read with the locale's comma. A missing power_w, edges given high before low (110
// above 95) and a single edge are each refused; for the single edge, the message shows the
// expected LOW,HIGH form.
INSTANTIATE_TEST_SUITE_P(
    Files, AlarmSettingsBadBand,
    ::testing::Values(BadBandCase{"zeroPower", "power_w=0\nband_pct=90,105\n",
                                  QStringLiteral("licensed power 0 W: must be above 0 W")},
                      BadBandCase{"commaDecimalPower", "power_w=\"100,5\"\n",
                                  QStringLiteral("licensed power \"100,5\" is not a number")},
                      BadBandCase{"noPower", "band_pct=90,105\n", QStringLiteral("licensed power")},
                      BadBandCase{"edgesReversed", "power_w=100\nband_pct=\"110,95\"\n",
                                  QStringLiteral("band 110 % to 95 %")},
                      BadBandCase{"oneEdge", "power_w=100\nband_pct=90\n",
                                  QStringLiteral("LOW,HIGH")}),
    CaseName{});

}  // namespace
