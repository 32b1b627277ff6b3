// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The antenna's match among the quantities of a recording: it follows the feeder loss in force at
// each reading, in the series, the summary's statistics and the export.
#include "analysis/RangeExport.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTimeZone>

#include <cmath>
#include <vector>

namespace {

// The reading's date and time of day are kept apart, as the samples hold them; kBaseEpoch must
// name the same instant, since feeder losses and statistics ranges are given in epoch
// milliseconds.
constexpr std::int32_t kDate = 20080305;
constexpr std::int32_t kBase = 10 * 3600000;  // 10:00:00 UTC
const qint64 kBaseEpoch = 1204711200000;      // 2008-03-05 10:00:00Z

// 100 W forward and 5.0119 W reflected: a return loss of 13 dB at the meter. The 7311 line and
// the reflected power below its floor (rho 0, as the meter marks it) give no antenna match.
MeasurementSample Reading(int second, std::int32_t sensor = 579, bool belowFloor = false) {
    // The numbers agree with each other: 5.011872 / 100 = 0.0501 is 10·log10 of −13 dB, rho =
    // sqrt(0.0501) ≈ 0.2239, VSWR = 1.2239 / 0.7761 ≈ 1.577 and match = (1 − 0.0501)·100 ≈ 94.99
    // %.
    MeasurementSample s;
    s.date = kDate;
    s.timeMs = kBase + second * 1000;
    s.status = sensor;
    s.valid = 1;
    s.cfwdW = 100.0f;
    s.crflW = belowFloor ? 0.001f : 5.011872f;
    // Below the floor, rho is set to 0 and return loss to −35 rather than to what 0.001 W would
    // give; the test expects no antenna value from such a reading.
    const double rho = belowFloor ? 0.0 : std::sqrt(0.05011872);
    s.rho = static_cast<float>(rho);
    s.vswr = static_cast<float>((1 + rho) / (1 - rho));
    s.returnLoss = belowFloor ? -35.0f : -13.0f;
    s.matchPct = static_cast<float>((1 - rho * rho) * 100);
    return s;
}

class AntennaQuantities : public ::testing::Test {
protected:
    void SetUp() override {
        for (int second = 0; second < 10; ++second) {
            samples.push_back(Reading(second));
        }
        // Readings 10 and 11 are the two that must give NaN for every antenna quantity; readings 0
        // to 9 all carry the −13 dB match.
        samples.push_back(Reading(10, 581));        // 7311: forward only
        samples.push_back(Reading(11, 579, true));  // reflected below its floor
    }

    SampleList samples;
};

TEST_F(AntennaQuantities, followTheFeederLossInForceAtEachReading) {
    RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    EXPECT_FALSE(series.HasFeederLoss());
    // Noted a moment after the recording began, changed at 00:06.
    series.SetFeederLosses({{kBaseEpoch + 6000, 3.0}, {kBaseEpoch + 200, 1.5}});
    ASSERT_TRUE(series.HasFeederLoss());
    const double expectedRl[] = {-10, -10, -10, -10, -10, -10, -7, -7, -7, -7};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(series.Value(i, Quantity::AntennaReturnLoss), expectedRl[i], 1e-4) << i;
        EXPECT_NEAR(series.Value(i, Quantity::ReturnLoss), -13.0, 1e-6) << i;
    }
    // At −10 dB the antenna's rho is 10^(−10/20) ≈ 0.3162, so VSWR = 1.3162 / 0.6838 ≈ 1.92495 and
    // match = (1 − 0.1)·100 = 90 %.
    EXPECT_NEAR(series.Value(0, Quantity::AntennaVswr), 1.924951, 1e-5);
    EXPECT_NEAR(series.Value(0, Quantity::AntennaMatchPct), 90.0, 1e-4);
    for (const Quantity q :
         {Quantity::AntennaVswr, Quantity::AntennaReturnLoss, Quantity::AntennaMatchPct}) {
        EXPECT_TRUE(std::isnan(series.Value(10, q))) << quantity::Key(q);
        EXPECT_TRUE(std::isnan(series.Value(11, q))) << quantity::Key(q);
        // The meter's own VSWR stays a value at reading 11 (rho 0 gives 1). Only the antenna
        // quantities drop out.
        EXPECT_FALSE(std::isnan(series.Value(11, Quantity::Vswr)));
    }

    const RecordingSummary summary(series);
    // The 20 s range holds all 12 readings. The antenna return loss counts only the 10 with an
    // antenna value, while the meter's return loss counts all 12, the −35 of reading 11 included.
    const RangeStats all = summary.Statistics(kBaseEpoch, kBaseEpoch + 20000);
    const QuantityStats& rl = all.Of(Quantity::AntennaReturnLoss);
    EXPECT_EQ(rl.count, 10u);
    EXPECT_NEAR(rl.min, -10.0, 1e-4);
    EXPECT_NEAR(rl.max, -7.0, 1e-4);
    EXPECT_EQ(all.Of(Quantity::ReturnLoss).count, 12u);
    // Readings 6 to 9 lie in this range, all under the 3 dB loss, so the mean is exactly −7.
    const RangeStats later = summary.Statistics(kBaseEpoch + 6000, kBaseEpoch + 9000);
    EXPECT_NEAR(later.Of(Quantity::AntennaReturnLoss).mean, -7.0, 1e-4);
}

TEST_F(AntennaQuantities, withoutAFeederLossAreTheMetersOwnMatch) {
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    for (std::size_t i = 0; i < 10; ++i) {
        // With no feeder loss set, the antenna quantities fall back to the meter's own values.
        EXPECT_NEAR(series.Value(i, Quantity::AntennaVswr), series.Value(i, Quantity::Vswr), 1e-5);
        EXPECT_NEAR(series.Value(i, Quantity::AntennaReturnLoss),
                    series.Value(i, Quantity::ReturnLoss), 1e-4);
    }
}

TEST_F(AntennaQuantities, areExportedOnlyWhereAFeederLossIsGiven) {
    for (const bool withLoss : {false, true}) {
        RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
        if (withLoss) {
            // A single loss from the first reading on puts every reading from 0 to 9 at −13 + 3 =
            // −10 dB and 90 % match.
            series.SetFeederLosses({{kBaseEpoch, 1.5}});
        }
        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        ASSERT_TRUE(RangeExport::Write(series, kBaseEpoch, kBaseEpoch + 20000,
                                       RangeExport::Format::Csv, csv));
        const QList<QByteArray> lines = csv.data().split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].contains("Antenna return loss (dB)"), withLoss) << lines[0].data();
        // The antenna return loss and match are the last two columns of a data line. Their header
        // and values appear only with a loss, and the header and data lines must have the same
        // number of commas either way.
        EXPECT_EQ(lines[1].trimmed().endsWith(",-10,90"), withLoss) << lines[1].data();
        EXPECT_EQ(lines[1].count(','), lines[0].count(',')) << lines[1].data();

        QBuffer json;
        json.open(QIODevice::WriteOnly);
        ASSERT_TRUE(RangeExport::Write(series, kBaseEpoch, kBaseEpoch + 20000,
                                       RangeExport::Format::Json, json));
        EXPECT_EQ(json.data().contains("\"ant_return_loss_dB\":-10"), withLoss);
    }
}

}  // namespace
