// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartSamples.h"
#include "display/CTrendChart.h"
#include "display/TrendChartData.h"

#include <gtest/gtest.h>

#include <QRect>

#include <vector>

using chartsamples::Invalid;
using chartsamples::Reading;
using chartsamples::WithStatus;

namespace {

// The data model on its own, with no widget anywhere, must place every sample where the chart
// does: the chart only delegates.
TEST(TrendChartModel, withoutAWidgetPlacesSamplesAsTheChartDoes) {
    // Sixty samples 500 ms apart with values cycling from 5 to 11; every 11th (t = 0, 11, 22, ...)
    // is made invalid and every 13th (t = 0, 13, 26, ...) gets status 581, so t = 0 carries both
    // and the set mixes every kind of sample.
    std::vector<MeasurementSample> samples;
    for (int t = 0; t < 60; ++t) {
        MeasurementSample s = Reading(t * 500, 5.0f + static_cast<float>(t % 7));
        if (t % 11 == 0) {
            s = Invalid(s);
        }
        if (t % 13 == 0) {
            s = WithStatus(s, 581);
        }
        samples.push_back(s);
    }

    ::TrendChartData model;
    // The model gets the same full widget rectangle the chart covers, so the geometries and points
    // of the two can be compared directly.
    model.Reset(QRect(0, 0, CTrendChart::kWidth, CTrendChart::kHeight));
    CTrendChart chart;
    chart.Reset();
    // Four passes cover each pairing of the reflected flag with scale sources 1 and 3; both sides
    // are cleared at the start of each pass so samples from an earlier pass do not enter the
    // comparison.
    for (const bool reflected : {false, true}) {
        for (const int source : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "reflected " << reflected << ", source " << source);
            model.SetShowReflected(reflected);
            chart.SetShowReflected(reflected);
            model.SetScaleSource(source);
            chart.SetScaleSource(source);
            model.ClearSamples();
            chart.ClearSamples();
            for (const MeasurementSample& s : samples) {
                model.AddSample(s);
                chart.AddSample(s, false);
            }
            EXPECT_EQ(model.Interval(), chart.Data().Interval());
            EXPECT_EQ(model.Geometry(), chart.Data().Geometry());
            // Series 0 through 10 are all queried; the result codes must always agree, but points
            // are compared only when placed.
            for (int series = 0; series <= 10; ++series) {
                for (const MeasurementSample& s : samples) {
                    // The two out points start at different values, so a placed point written by
                    // only one side shows up as a mismatch.
                    QPoint fromModel(-1, -1);
                    QPoint fromChart(-2, -2);
                    const int result = model.PointFor(series, s, &fromModel);
                    ASSERT_EQ(result, chart.Data().PointFor(series, s, &fromChart)) << series;
                    if (result == ::TrendChartData::kPlaced) {
                        EXPECT_EQ(fromModel, fromChart) << series;
                    }
                }
            }
            // The chart chooses its units as it draws its labels.
            model.ChooseAxisUnits();
            (void)chart.grab();
            EXPECT_EQ(model.FwdUnit(), chart.Data().FwdUnit());
            EXPECT_EQ(model.RflUnit(), chart.Data().RflUnit());
        }
    }
}

// What the chart is told reaches its model, and the chart keeps no copies beside it.
TEST(TrendChartModel, chartAnswersFromTheModelState) {
    CTrendChart chart;
    chart.Reset();
    chart.SetShowReflected(true);
    EXPECT_TRUE(chart.Data().ShowsReflected());
    chart.SetScaleSource(3);
    EXPECT_EQ(chart.Data().ScaleSource(), 3);
    // Two samples 250 ms apart give an interval of 250, the gap between their times.
    chart.AddSample(Reading(0, 1.0f), false);
    chart.AddSample(Reading(250, 2.0f), false);
    EXPECT_EQ(chart.Data().Interval(), 250);
    EXPECT_EQ(chart.Data().Samples().size(), 2u);
    // The chart's geometry comes from its fixed widget size.
    EXPECT_EQ(chart.Data().Geometry(),
              ChartGeometry::For(QRect(0, 0, CTrendChart::kWidth, CTrendChart::kHeight)));
    chart.SetShowReflected(false);
    EXPECT_FALSE(chart.Data().ShowsReflected());
}

}  // namespace
