// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChartSamples.h"
#include "PixelProbe.h"
#include "display/CTrendChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using chartsamples::Invalid;
using chartsamples::Reading;
using chartsamples::WithStatus;
using chartsamples::WithVswr;
using pixelprobe::Count;
using pixelprobe::Is;
using pixelprobe::IsCyan;
using pixelprobe::IsGreen;

namespace {

const QColor kGrey(128, 128, 128);

// Geometry of the 426 x 318 chart: cells of 9 pixels, plot from (33, 24) to (393, 294).
constexpr int kLeft = 33;
constexpr int kRight = 393;
constexpr int kTop = 24;
constexpr int kBottom = 294;
constexpr int kCell = 9;

int XForAge(int intervals) {
    return kRight - intervals * kCell;
}

bool IsWhitish(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}
bool IsGreyish(QColor c) {
    return c.red() > 40 && std::abs(c.red() - c.green()) < 10 && std::abs(c.red() - c.blue()) < 10;
}

// A pen 2 pixels wide covers one of the rows next to its nominal line too; look at all three.
QRect AroundRow(int x0, int x1, int y) {
    return QRect(QPoint(x0, y - 1), QPoint(x1, y + 1));
}

class TrendChartDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        chart.Reset();
        chart.CreateBackBuffer();
    }

    // One sample per second, oldest first; `vswr[k]` is the value k intervals old.
    static std::vector<MeasurementSample> ByAge(const std::vector<float>& vswr) {
        std::vector<MeasurementSample> samples;
        const int n = static_cast<int>(vswr.size());
        for (int k = n - 1; k >= 0; --k) {
            samples.push_back(
                WithVswr(Reading((n - 1 - k) * 1000, 10), vswr[static_cast<std::size_t>(k)]));
        }
        return samples;
    }

    void Add(const std::vector<MeasurementSample>& samples) {
        for (const MeasurementSample& s : samples) {
            chart.AddSample(s, true);
        }
    }

    void AddVswrByAge(const std::vector<float>& vswr) { Add(ByAge(vswr)); }

    QImage Render() { return pixelprobe::Render(chart); }

    CTrendChart chart;
};

TEST_F(TrendChartDrawing, frameTicksAndGridAreDrawnWithNothingPlotted) {
    const QImage image = Render();
    // Frame: both sides and the bottom.
    EXPECT_GT(Count(image, QRect(kLeft - 1, 100, 3, 1), IsWhitish), 0);
    EXPECT_GT(Count(image, QRect(kRight - 1, 100, 3, 1), IsWhitish), 0);
    EXPECT_GT(Count(image, AroundRow(200, 200, kBottom), IsWhitish), 0);
    // Ticks: long every 10 rows, medium every 5, short otherwise.
    struct Tick {
        int row;
        int length;
    };
    const Tick ticks[] = {{10, 8}, {20, 8}, {5, 4}, {25, 4}, {1, 2}, {17, 2}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.row);
        const int y = kBottom - t.row * kCell;
        EXPECT_GT(Count(image, AroundRow(kLeft + t.length - 1, kLeft + t.length - 1, y), IsWhitish),
                  0);
        EXPECT_EQ(Count(image, AroundRow(kLeft + t.length + 2, kLeft + t.length + 3, y), IsWhitish),
                  0);
    }
    // Grid: grey across the plot on every row line, black between them.
    for (int i = 1; i < 30; ++i) {
        EXPECT_TRUE(Is(kGrey)(image.pixelColor(200, kBottom - i * kCell))) << i;
        EXPECT_EQ(image.pixelColor(200, kBottom - i * kCell + 4).rgb(), QColor(Qt::black).rgb());
    }
    // No caption, no labels, no divider, no series.
    EXPECT_EQ(Count(image, QRect(0, 0, kLeft - 21, 318), IsWhitish), 0);
    EXPECT_EQ(Count(image, QRect(kLeft + 10, kBottom - 17 * kCell + 1, 340, 8), IsGreyish), 0);
    EXPECT_EQ(Count(image, image.rect(), IsGreen), 0);
}

TEST_F(TrendChartDrawing, plotSelectionDrawsCaptionAndLabels) {
    for (int plot : {1, 4, 7, 8, 9}) {
        SCOPED_TRACE(plot);
        chart.SetPlot(plot);
        const QImage image = Render();
        // The caption sits behind the middle of the plot, between grid lines 15 and 16.
        EXPECT_GT(Count(image, QRect(kLeft + 10, kBottom - 16 * kCell + 1, 340, 8), IsGreyish), 0);
        // Top and bottom labels at the left edge of the client area.
        EXPECT_GT(Count(image, QRect(0, kTop - 15, 30, 12), IsWhitish), 0);
        EXPECT_GT(Count(image, QRect(0, kBottom, 30, 12), IsWhitish), 0);
    }
}

TEST_F(TrendChartDrawing, dividerOnlyWithTwoPowerBands) {
    struct Case {
        int plot;
        bool reflected;
        bool divider;
    };
    const Case cases[] = {
        {1, true, true}, {4, true, true}, {1, false, false}, {4, false, false}, {7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plot << " " << c.reflected);
        chart.SetPlot(c.plot);
        chart.SetShowReflected(c.reflected);
        const QImage image = Render();
        const int y = kBottom - 10 * kCell;
        // Inside the plot the divider's second pixel row shows beside the grid line.
        EXPECT_EQ(Count(image, AroundRow(100, 300, y), IsWhitish) > 0, c.divider);
    }
}

TEST_F(TrendChartDrawing, seriesIsClippedToThePlotAndNeverRunsAlongItsEdges) {
    chart.SetPlot(7);  // VSWR, default range 1 to 3
    std::vector<float> vswr(61, 2.1f);
    for (int k = 6; k <= 10; ++k) {
        vswr[static_cast<std::size_t>(k)] = 5.0f;  // above the range
    }
    for (int k = 16; k <= 20; ++k) {
        vswr[static_cast<std::size_t>(k)] = 0.0f;  // below it
    }
    AddVswrByAge(vswr);
    const QImage image = Render();

    const QRect plot(QPoint(kLeft, kTop), QPoint(kRight, kBottom));
    EXPECT_GT(Count(image, plot, IsGreen), 100);
    EXPECT_EQ(pixelprobe::CountOutside(image, plot, IsGreen), 0);
    // Left the range between ages 5 and 6 and came back between 10 and 11: nothing between.
    EXPECT_EQ(Count(image, AroundRow(XForAge(10) + 2, XForAge(6) - 2, kTop), IsGreen), 0);
    EXPECT_EQ(Count(image, AroundRow(XForAge(20) + 2, XForAge(16) - 2, kBottom), IsGreen), 0);
    // But it reaches the edges where it leaves and re-enters.
    EXPECT_GT(Count(image, QRect(QPoint(XForAge(6), kTop), QPoint(XForAge(5), kTop + 20)), IsGreen),
              0);
    EXPECT_GT(Count(image, QRect(QPoint(XForAge(16), kBottom - 20), QPoint(XForAge(15), kBottom)),
                    IsGreen),
              0);
    // Inside the range the line runs at the value: 2.1 of 1 to 3 is row 145.
    EXPECT_TRUE(IsGreen(image.pixelColor(XForAge(2), 145)));
    EXPECT_TRUE(IsGreen(image.pixelColor(XForAge(30), 145)));
}

TEST_F(TrendChartDrawing, seriesAllAboveTheRangeDrawsNothing) {
    chart.SetPlot(7);
    AddVswrByAge(std::vector<float>(20, 9.0f));
    EXPECT_EQ(Count(Render(), QRect(0, 0, 426, 318), IsGreen), 0);
}

TEST_F(TrendChartDrawing, invalidOrUnplaceableSampleBreaksTheLine) {
    for (bool invalid : {true, false}) {
        SCOPED_TRACE(invalid ? "invalid sample" : "sample without a value");
        chart.Reset();
        chart.SetPlot(7);
        std::vector<MeasurementSample> samples = ByAge(std::vector<float>(30, 2.1f));
        // Age 10 is the 20th of 30 samples.
        MeasurementSample& broken = samples[19];
        if (invalid) {
            broken.valid = 0;
        } else {
            broken.vswr = std::numeric_limits<float>::quiet_NaN();
        }
        Add(samples);
        const QImage image = Render();
        EXPECT_EQ(
            Count(image, QRect(QPoint(XForAge(11) + 1, 144), QPoint(XForAge(9) - 1, 146)), IsGreen),
            0);
        EXPECT_GT(Count(image, QRect(QPoint(XForAge(9), 145), QPoint(XForAge(0), 145)), IsGreen),
                  60);
        EXPECT_GT(Count(image, QRect(QPoint(XForAge(29), 145), QPoint(XForAge(11), 145)), IsGreen),
                  60);
    }
}

TEST_F(TrendChartDrawing, forwardAndReflectedStayInTheirBands) {
    chart.SetPlot(1);
    chart.SetShowReflected(true);
    for (int t = 0; t < 20; ++t) {
        chart.AddSample(Reading(t * 1000, 500), true);  // 500 W forward, 50 W reflected
    }
    const QImage image = Render();
    const int divider = kBottom - 10 * kCell;
    EXPECT_GT(Count(image, QRect(QPoint(kLeft, kTop), QPoint(kRight, divider - 1)), IsGreen), 50);
    EXPECT_EQ(Count(image, QRect(QPoint(0, divider), QPoint(425, 317)), IsGreen), 0);
    EXPECT_GT(Count(image, QRect(QPoint(kLeft, divider + 1), QPoint(kRight, kBottom)), IsCyan), 50);
    EXPECT_EQ(Count(image, QRect(QPoint(0, 0), QPoint(425, divider)), IsCyan), 0);

    // A 7311 has no reflected channel: no reflected series even with the flag set.
    chart.Reset();
    chart.SetPlot(1);
    chart.SetShowReflected(true);
    for (int t = 0; t < 20; ++t) {
        chart.AddSample(WithStatus(Reading(t * 1000, 500), 581), true);
    }
    const QImage single = Render();
    EXPECT_GT(Count(single, single.rect(), IsGreen), 50);
    EXPECT_EQ(Count(single, single.rect(), IsCyan), 0);
}

TEST_F(TrendChartDrawing, noSeriesWithoutTwoSamplesAndAnInterval) {
    chart.SetPlot(7);
    chart.AddSample(Reading(0, 10), true);
    EXPECT_EQ(Count(Render(), QRect(0, 0, 426, 318), IsGreen), 0);
    chart.AddSample(Reading(0, 10), true);
    chart.AddSample(Reading(1000, 10), true);
    EXPECT_EQ(Count(Render(), QRect(0, 0, 426, 318), IsGreen), 0) << "interval 0";
    chart.ClearSamples();
    chart.AddSample(Reading(0, 10), true);
    chart.AddSample(Reading(1000, 10), true);
    EXPECT_GT(Count(Render(), QRect(0, 0, 426, 318), IsGreen), 0);
}

}  // namespace
