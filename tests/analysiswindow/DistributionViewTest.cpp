// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The distribution view's geometry without widgets, its drawing offscreen, and the table of a
// range built from the same distributions.
#include "analysis/RangeDistribution.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "analysiswindow/DistributionChart.h"
#include "analysiswindow/DistributionView.h"
#include "analysiswindow/RangeTable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kBase = 1204711200000;  // 2008-03-05 10:00:00 UTC

// VSWR readings a second apart; a value of 0 is a sample without a reading.
struct Recording {
    SampleList samples;
    RecordingSeries series;
    RecordingSummary summary;

    explicit Recording(const std::vector<float>& vswr, std::vector<TimedLevel> levels = {})
        : samples(Fill(vswr)),
          series(samples, RecordingClock(QTimeZone::utc())),
          summary(series, std::move(levels)) {}

    static SampleList Fill(const std::vector<float>& vswr) {
        SampleList list;
        for (std::size_t i = 0; i < vswr.size(); ++i) {
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(
                kBase + static_cast<qint64>(i) * 1000, QTimeZone::utc());
            MeasurementSample s;
            s.date = t.date().year() * 10000 + t.date().month() * 100 + t.date().day();
            s.timeMs = t.time().msecsSinceStartOfDay();
            s.valid = vswr[i] != 0.0f ? 1 : 0;
            s.status = s.valid != 0 ? 579 : -1;
            s.vswr = vswr[i];
            list.push_back(s);
        }
        return list;
    }

    RangeDistribution Of(Quantity q = Quantity::Vswr) const {
        return RangeDistribution(summary, q, series.MinTime(), series.MaxTime());
    }
};

// Three quarters of the time at 1.2, a quarter at 1.8.
std::vector<float> TwoValues() {
    std::vector<float> v(30, 1.2f);
    v.insert(v.end(), 10, 1.8f);
    v.push_back(1.2f);  // the last one stands for no time
    return v;
}

TEST(DistributionChart, barsCcdfAndLevelsLieOnOneValueAxis) {
    const Recording rec(TwoValues());
    const QRectF area(10, 20, 400, 100);
    // A level beyond the values widens the axis to show it.
    const DistributionChart chart(rec.Of(), {1.5, 2.0}, area);
    ASSERT_FALSE(chart.Empty());
    EXPECT_EQ(chart.Low(), static_cast<double>(1.2f));
    EXPECT_EQ(chart.High(), 2.0);
    EXPECT_DOUBLE_EQ(chart.XOf(chart.Low()), area.left());
    EXPECT_DOUBLE_EQ(chart.XOf(2.0), area.right());
    ASSERT_EQ(chart.LevelXs().size(), 2u);
    EXPECT_DOUBLE_EQ(chart.LevelXs()[0], chart.XOf(1.5));
    ASSERT_EQ(chart.Bars().size(), static_cast<std::size_t>(DistributionChart::kBars));
    // The tallest bar is the 1.2 one, full height; the 1.8 one a third of it.
    const QRectF& first = chart.Bars().front();
    const QRectF& last = chart.Bars().back();
    EXPECT_DOUBLE_EQ(first.top(), area.top());
    EXPECT_DOUBLE_EQ(first.bottom(), area.bottom());
    EXPECT_NEAR(last.height(), area.height() / 3, 1e-9);
    EXPECT_NEAR(last.right(), chart.XOf(static_cast<double>(1.8f)), 1e-9);
    // At or above the lowest value: all of the time; at or above 1.8: a quarter.
    ASSERT_FALSE(chart.Ccdf().empty());
    EXPECT_DOUBLE_EQ(chart.Ccdf().front().y(), area.top());
    EXPECT_NEAR(chart.Ccdf().back().y(), area.bottom() - area.height() / 4, 1e-9);
}

TEST(DistributionChart, noReadingsDrawNothing) {
    const Recording rec({0.0f, 0.0f});
    const DistributionChart chart(rec.Of(), {1.5}, QRectF(0, 0, 100, 100));
    EXPECT_TRUE(chart.Empty());
    EXPECT_TRUE(chart.Ccdf().empty());
    EXPECT_TRUE(chart.LevelXs().empty());
}

int CountColumn(const QImage& image, int x, const QColor& color, int top, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
        n += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return n;
}

TEST(DistributionView, drawsTheBarsTheLineAndTheLevelsWhereTheChartPlacesThem) {
    const Recording rec(TwoValues());
    DistributionView view;
    view.Show(rec.Of(), {1.5}, QStringLiteral("VSWR"));
    QImage image(420, 200, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        view.Render(painter, image.rect());
        const QRect area =
            DistributionView::ChartArea(image.rect(), painter.fontMetrics().height());
        painter.end();
        const DistributionChart chart(rec.Of(), {1.5}, QRectF(area));
        const int bottom = area.bottom() - 3;
        // Inside the 1.2 bar, inside the 1.8 bar, and between them where no value is.
        const auto inBar = [&](const QRectF& bar) {
            return static_cast<int>(std::lround(bar.center().x()));
        };
        EXPECT_EQ(image.pixelColor(inBar(chart.Bars().front()), bottom),
                  DistributionView::BarColor());
        EXPECT_EQ(image.pixelColor(inBar(chart.Bars().back()) - 1, bottom),
                  DistributionView::BarColor());
        const int empty = static_cast<int>(std::lround(chart.XOf(1.35)));
        EXPECT_EQ(image.pixelColor(empty, bottom), QColor(Qt::white));
        // The 1.8 bar is a third as tall: white above it at mid height.
        const int middle = area.top() + area.height() / 2;
        EXPECT_EQ(image.pixelColor(inBar(chart.Bars().back()) - 1, middle), QColor(Qt::white));
        // The level: a dashed red line over the whole height at 1.5.
        const int level = static_cast<int>(std::lround(chart.LevelXs().front()));
        int red = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            red += CountColumn(image, level + dx, DistributionView::LevelColor(), area.top(),
                               area.bottom());
        }
        EXPECT_GT(red, area.height() / 3);
        // The line: at a quarter of the height above the bottom between 1.2 and 1.8.
        const int ccdfY = static_cast<int>(std::lround(area.bottom() - area.height() / 4.0));
        int dark = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            dark += image.pixelColor(empty, ccdfY + dy) == DistributionView::CcdfColor() ? 1 : 0;
        }
        EXPECT_GT(dark, 0);
        EXPECT_EQ(
            CountColumn(image, empty, DistributionView::CcdfColor(), area.top() + 3, ccdfY - 4), 0);
    }
}

TEST(RangeTable, percentilesByCountComeBeneathOnlyWhereTheyDiffer) {
    // VSWR: the 1.8s stand a quarter of the time and are about a quarter of the count as well
    // for the last 1.2, so they agree; forward power reads 0 throughout.
    const Recording rec(TwoValues(), {{Quantity::Vswr, 1.5, false}});
    const RangeStats stats = rec.summary.Statistics(rec.series.MinTime(), rec.series.MaxTime());
    const RangeDistribution vswr = rec.Of(Quantity::Vswr);
    const RangeDistribution flat = rec.Of(Quantity::FwdW);
    const auto rows = RangeTable::Rows(
        stats, {{QStringLiteral("VSWR"), &vswr}, {QStringLiteral("Forward"), &flat}},
        {QStringLiteral("VSWR above 1.5")});
    // Header, VSWR, Forward (all zero: the same by time and by count), the level, the gaps.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][RangeTable::kFirstPercentileColumn], QStringLiteral("p1"));
    EXPECT_EQ(rows[0][RangeTable::kTimeColumn], QStringLiteral("Time"));
    EXPECT_EQ(rows[1][RangeTable::kFirstPercentileColumn + 2], QStringLiteral("1.2"));
    EXPECT_EQ(rows[1][RangeTable::kFirstPercentileColumn + 3], QStringLiteral("1.8"));
    EXPECT_EQ(rows[2][0], QStringLiteral("Forward"));
    EXPECT_EQ(rows[3][0], QStringLiteral("VSWR above 1.5"));
    EXPECT_EQ(rows[3][RangeTable::kTimeColumn], QStringLiteral("00:00:10.000"));
    EXPECT_TRUE(rows[3][1].isEmpty());
    EXPECT_EQ(rows[4][RangeTable::kTimeColumn], QStringLiteral("00:00:00.000"));

    // A 1.8 at the end that stands for no time: by count p99 reaches it, by time not.
    std::vector<float> values(20, 1.2f);
    values.push_back(1.8f);
    const Recording tail(values);
    const RangeDistribution d = tail.Of();
    const RangeStats tailStats =
        tail.summary.Statistics(tail.series.MinTime(), tail.series.MaxTime());
    const auto tailRows = RangeTable::Rows(tailStats, {{QStringLiteral("VSWR"), &d}}, {});
    ASSERT_EQ(tailRows.size(), 4u);
    EXPECT_EQ(tailRows[1][RangeTable::kFirstPercentileColumn + 4], QStringLiteral("1.2"));
    EXPECT_EQ(tailRows[2][0], QStringLiteral("VSWR, by count"));
    EXPECT_EQ(tailRows[2][RangeTable::kFirstPercentileColumn + 4], QStringLiteral("1.8"));
    EXPECT_TRUE(tailRows[2][1].isEmpty());
}

}  // namespace
