// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the "Licensed band" box says, without widgets: the band checked against the recording's
// sensors, and its rows for a range.
#include "support/RecordingFixture.h"

#include "analysiswindow/BandFiguresText.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <variant>

namespace {

// Builds a band of 90 % to 105 % of the given power; a rejected band fails the test here, and
// std::get then throws.
LicensedBand BandOf(double watts) {
    const auto made = LicensedBand::Make(watts, 90, 105);
    EXPECT_TRUE(std::holds_alternative<LicensedBand>(made));
    return std::get<LicensedBand>(made);
}

TEST(BandFiguresText, judgesOnlyABandTheRecordedSensorsCanMeasure) {
    struct Case {
        const char* name;
        std::optional<LicensedBand> band;
        std::vector<MeterConfig> configs;
        bool judged;
        QString note;  // the start of what the box says
    };
    const MeterConfig small = recording::MakeConfig(20080305, 0, 579, 100);   // floor 0.1 W
    const MeterConfig large = recording::MakeConfig(20080305, 0, 579, 1e5f);  // floor 100 W
    // With no band nothing is judged; with no sensors the band is kept unchecked; a 50 W band
    // passes the 0.1 W floor but fails once the 100 W sensor is among the recorded ones.
    const Case cases[] = {
        {"noBand", std::nullopt, {small}, false, QStringLiteral("No licensed power is set")},
        {"sensorUnknown", BandOf(50), {}, true, QStringLiteral("50 W, 90 % to 105 %")},
        {"aboveTheFloor", BandOf(50), {small}, true, QStringLiteral("50 W, 90 % to 105 %")},
        {"belowTheFloorOfOneSensorUsed",
         BandOf(50),
         {small, large},
         false,
         QStringLiteral("licensed power 50 W: must be at least the sensor's floor of 100 W")},
    };
    for (const Case& c : cases) {
        const BandFiguresText text(c.band, c.configs);
        EXPECT_EQ(text.Band().has_value(), c.judged) << c.name;
        // Only the start of the note is compared, so any text after it is ignored.
        EXPECT_TRUE(text.Note().startsWith(c.note)) << c.name << ": " << text.Note().toStdString();
    }
}

TEST(BandFiguresText, rowsGiveTheTimesTheCountAndTheLongest) {
    SampleList samples;
    // 100 W, then 80 W for 3 s, 100 W, 120 W for 1 s, 100 W; one reading a second.
    const float powers[] = {100, 80, 80, 80, 100, 120, 100, 100};
    for (int i = 0; i < 8; ++i) {
        MeasurementSample s = recording::MakeSample(0, 20080305, 36000000 + i * 1000);
        s.cfwdW = powers[i];
        samples.push_back(s);
    }
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    // An empty sensor list keeps the band, so the rows are computed.
    const BandFiguresText text(BandOf(100), {});
    const auto rows = text.Rows(series, series.MinTime(), series.MaxTime());
    // 100 W with 90 % to 105 % gives 90 W to 105 W edges. The 80 W run and the 120 W reading make
    // two excursions. The longest starts at reading 1, 36000000 + 1000 ms.
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Below the band"), QStringLiteral("00:00:03.000")},
        {QStringLiteral("Inside the band"), QStringLiteral("00:00:03.000")},
        {QStringLiteral("Above the band"), QStringLiteral("00:00:01.000")},
        {QStringLiteral("Unknown (gaps, meter lost)"), QStringLiteral("00:00:00.000")},
        {QStringLiteral("Excursions"), QStringLiteral("2")},
        {QStringLiteral("Longest excursion"),
         QStringLiteral("00:00:03.000 below from 2008-03-05T10:00:01.000+00:00")}};
    EXPECT_EQ(rows, expected);
    // Without a band there are no rows at all.
    EXPECT_TRUE(
        BandFiguresText(std::nullopt, {}).Rows(series, series.MinTime(), series.MaxTime()).empty());
}

}  // namespace
