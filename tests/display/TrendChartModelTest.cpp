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
    model.Reset(QRect(0, 0, CTrendChart::kWidth, CTrendChart::kHeight));
    CTrendChart chart;
    chart.Reset();
    for (const bool reflected : {false, true}) {
        for (const int source : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "reflected " << reflected << ", source " << source);
            model.m_showReflected = reflected;
            chart.SetShowReflected(reflected);
            model.SetScaleSource(source);
            chart.SetScaleSource(source);
            model.ClearSamples();
            chart.ClearSamples();
            for (const MeasurementSample& s : samples) {
                model.AddSample(s);
                chart.AddSample(s, false);
            }
            EXPECT_EQ(model.m_interval, chart.Data().m_interval);
            EXPECT_EQ(model.m_plotLeft, chart.Data().m_plotLeft);
            for (int series = 0; series <= 10; ++series) {
                for (const MeasurementSample& s : samples) {
                    QPoint fromModel(-1, -1);
                    QPoint fromChart(-2, -2);
                    const int result = model.PointFor(series, s, &fromModel);
                    ASSERT_EQ(result, chart.PointFor(series, s, &fromChart)) << series;
                    if (result == ::TrendChartData::kPlaced) {
                        EXPECT_EQ(fromModel, fromChart) << series;
                    }
                }
            }
            model.ChooseAxisUnits();
            chart.ChooseAxisUnits();
            EXPECT_EQ(model.m_fwdUnit, chart.Data().m_fwdUnit);
            EXPECT_EQ(model.m_rflUnit, chart.Data().m_rflUnit);
        }
    }
}

// The chart's accessors show the model's state, not copies of it.
TEST(TrendChartModel, chartAnswersFromTheModelState) {
    CTrendChart chart;
    chart.Reset();
    chart.SetShowReflected(true);
    EXPECT_TRUE(chart.Data().m_showReflected);
    chart.AddSample(Reading(0, 1.0f), false);
    chart.AddSample(Reading(250, 2.0f), false);
    EXPECT_EQ(chart.Data().m_interval, 250);
    EXPECT_EQ(&chart.Samples(), &chart.Data().m_samples);
    chart.Data().m_showReflected = false;
    EXPECT_FALSE(chart.ShowsReflected());
}

}  // namespace
