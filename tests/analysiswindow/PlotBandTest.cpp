// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The curve's pixels: each column covers its readings from minimum to maximum, neighbours touch,
// a lone reading shows, and the line breaks exactly where the summary says it does.
#include "support/CaseName.h"

#include "analysiswindow/PlotBand.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// A column of readings for the case tables; no value unless min and max are given.
struct Col {
    std::optional<std::pair<float, float>> values;
    bool gap = false;
};

SummaryColumn ToColumn(const Col& c) {
    SummaryColumn column;
    if (c.values) {
        column.min = c.values->first;
        column.max = c.values->second;
    }
    column.gap = c.gap;
    return column;
}

using Rows = std::optional<std::pair<int, int>>;  // first and last row painted in a column

constexpr int kHeight = 20;

// Paints the band on a 20-pixel-high strip whose axis runs from 0 at the bottom row (19) to 20
// one strip above it, so value v lies on row 19 - v.
std::vector<Rows> Paint(const std::vector<Col>& cols) {
    std::vector<SummaryColumn> columns;
    for (const Col& c : cols) {
        columns.push_back(ToColumn(c));
    }
    const QRect area(0, 0, static_cast<int>(cols.size()), kHeight);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PlotBand::Draw(painter, PlotBand::Runs(columns, area, 0, kHeight), Qt::black);
    }
    std::vector<Rows> painted(cols.size());
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == QColor(Qt::black).rgb()) {
                Rows& rows = painted[static_cast<std::size_t>(x)];
                // Rows of one column must be one stretch, no holes.
                if (rows) {
                    EXPECT_EQ(rows->second, y - 1) << "hole in column " << x;
                }
                rows = rows ? std::pair(rows->first, y) : std::pair(y, y);
            }
        }
    }
    return painted;
}

std::pair<float, float> At(float v) {
    return {v, v};
}

struct BandCase {
    const char* name;
    std::vector<Col> columns;
    std::vector<Rows> rows;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

const Rows kNone = std::nullopt;

const BandCase kBandCases[] = {
    {"aLoneReadingIsOnePixel", {{}, {At(5)}, {}}, {kNone, std::pair(14, 14), kNone}},
    {"levelReadingsAreALine",
     {{At(5)}, {At(5)}, {At(5)}},
     {std::pair(14, 14), std::pair(14, 14), std::pair(14, 14)}},
    {"denseColumnsCoverMinimumToMaximum",
     {{std::pair(2.0F, 8.0F)}, {std::pair(3.0F, 9.0F)}},
     {std::pair(11, 17), std::pair(10, 16)}},
    // From 11 up to 7 the join is cut at its middle, row 9: each column covers half of it.
    {"aStepIsJoinedHalfwayByEachSide",
     {{std::pair(2.0F, 8.0F)}, {std::pair(12.0F, 14.0F)}},
     {std::pair(9, 17), std::pair(5, 9)}},
    {"aStepDownIsJoinedToo",
     {{std::pair(12.0F, 14.0F)}, {std::pair(2.0F, 8.0F)}},
     {std::pair(5, 9), std::pair(9, 17)}},
    // Rows 11 to 7 over two columns' distance: the empty column between carries the middle.
    {"columnsWithoutReadingsAreBridged",
     {{std::pair(2.0F, 8.0F)}, {}, {std::pair(12.0F, 14.0F)}},
     {std::pair(10, 17), std::pair(8, 10), std::pair(5, 8)}},
    {"aGapColumnBreaksTheLine",
     {{std::pair(2.0F, 8.0F)}, {{}, true}, {std::pair(12.0F, 14.0F)}},
     {std::pair(11, 17), kNone, std::pair(5, 7)}},
    {"aReadingAfterAGapStartsAfresh",
     {{std::pair(2.0F, 8.0F)}, {std::pair(12.0F, 14.0F), true}},
     {std::pair(11, 17), std::pair(5, 7)}},
    {"aBrokenLineStillShowsItsLoneReadings",
     {{At(5)}, {At(15), true}},
     {std::pair(14, 14), std::pair(4, 4)}},
    {"valuesBeyondTheAxisAreCutAtItsEdge",
     {{std::pair(-50.0F, 70.0F)}, {std::pair(-50.0F, 70.0F)}},
     {std::pair(0, 19), std::pair(0, 19)}},
};

class PlotBandCases : public ::testing::TestWithParam<BandCase> {};

TEST_P(PlotBandCases, paintsTheExpectedRowsInEachColumn) {
    const BandCase& c = GetParam();
    const std::vector<Rows> painted = Paint(c.columns);
    ASSERT_EQ(painted.size(), c.rows.size());
    for (std::size_t x = 0; x < painted.size(); ++x) {
        EXPECT_EQ(painted[x], c.rows[x]) << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, PlotBandCases, ::testing::ValuesIn(kBandCases), CaseName());

// However steep and noisy, an unbroken curve leaves no row unpainted between two neighbours.
TEST(PlotBand, neighboursAlwaysTouch) {
    std::vector<Col> cols;
    for (int x = 0; x < 40; ++x) {
        const float v = static_cast<float>((x * 7) % 19);
        cols.push_back({x % 3 == 0 ? std::pair(v, std::min(19.0F, v + 3)) : At(v)});
    }
    const std::vector<Rows> painted = Paint(cols);
    for (std::size_t x = 1; x < painted.size(); ++x) {
        ASSERT_TRUE(painted[x - 1] && painted[x]) << x;
        EXPECT_LE(painted[x]->first, painted[x - 1]->second + 1) << x;
        EXPECT_LE(painted[x - 1]->first, painted[x]->second + 1) << x;
    }
}

}  // namespace
