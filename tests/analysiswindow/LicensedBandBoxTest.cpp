// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis window's "Licensed band" box and the band's edges on the forward power plot,
// offscreen, over a recording with one excursion below the band and one above it.
#include "support/RecordingFixture.h"

#include "alarms/AlarmSettings.h"
#include "analysiswindow/AnalysisPlot.h"
#include "analysiswindow/AnalysisWindow.h"
#include "analysiswindow/BandFiguresText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <memory>
#include <set>
#include <variant>

namespace {

constexpr int kReadings = 120;
constexpr std::int32_t kStart = 10 * 3600000;

// 100 W, but 80 W for readings 30-39 and 110 W for 80-84.
float PowerOf(int i) {
    if (i >= 30 && i < 40) {
        return 80;
    }
    return i >= 80 && i < 85 ? 110 : 100;
}

LicensedBand BandOf(double watts) {
    const auto made = LicensedBand::Make(watts, 90, 105);
    EXPECT_TRUE(std::holds_alternative<LicensedBand>(made));
    return std::get<LicensedBand>(made);
}

class LicensedBandBox : public ::testing::Test {
protected:
    // Full scale 100 W over 30 dB: a floor of 0.1 W.
    void Open(std::optional<LicensedBand> band, float fullScale = 100,
              float (*power)(int) = PowerOf) {
        for (int i = 0; i < kReadings; ++i) {
            MeasurementSample s = recording::MakeSample(0, 20080305, kStart + i * 1000);
            s.cfwdW = power(i);
            m_samples.push_back(s);
        }
        m_configs = {recording::MakeConfig(20080305, kStart, 579, fullScale)};
        AlarmSettings alarms;
        alarms.SetBand(band);
        m_window = std::make_unique<AnalysisWindow>(m_samples, m_configs, QStringLiteral("rec"),
                                                    alarms, std::vector<AlarmTransition>{});
        m_window->resize(1000, 700);
        m_window->show();
        m_window->SetQuantities({Quantity::FwdW});
    }

    qint64 EpochOf(int i) const {
        return *m_window->Series().Clock().EpochMs(20080305, kStart + i * 1000);
    }

    void ClickAt(qint64 time) {
        AnalysisPlot& plot = m_window->Plot();
        const QRect area = plot.PlotArea(plot.rect());
        const double x = area.left() + m_window->View().XOf(time, area.width());
        QTest::mouseClick(&plot, Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(x)), area.center().y()));
    }

    QString BoxText() const {
        auto* label = m_window->findChild<QLabel*>(QStringLiteral("licensedBandFigures"));
        EXPECT_NE(label, nullptr);
        return label != nullptr ? label->text() : QString();
    }

    // Rows of the plot (drawn at 1000 x 500) holding a dashed line of the band's colour, and
    // rows holding the forward power's colour.
    struct Drawn {
        std::vector<int> edgeRows;
        std::set<int> powerRows;
    };
    Drawn Draw() const {
        QImage image(1000, 500, QImage::Format_RGB32);
        QPainter painter(&image);
        m_window->Plot().Render(painter, image.rect());
        painter.end();
        const QRect area = m_window->Plot().PlotArea(image.rect());
        Drawn drawn;
        for (int y = area.top() + 1; y < area.bottom(); ++y) {
            int edge = 0;
            for (int x = area.left() + 1; x < area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == AnalysisPlot::BandEdgeColor().rgb()) {
                    ++edge;
                }
                if (pixel == AnalysisPlot::ColorOf(Quantity::FwdW).rgb()) {
                    drawn.powerRows.insert(y);
                }
            }
            if (edge > area.width() / 4) {
                drawn.edgeRows.push_back(y);
            }
        }
        return drawn;
    }

    SampleList m_samples;
    std::vector<MeterConfig> m_configs;
    std::unique_ptr<AnalysisWindow> m_window;
};

TEST_F(LicensedBandBox, givesTheBandFiguresBetweenTheMarkers) {
    Open(BandOf(100));
    EXPECT_TRUE(m_window->BandRows().empty());
    EXPECT_TRUE(BoxText().contains(QStringLiteral("Place markers A and B")))
        << BoxText().toStdString();
    // A click lands within a pixel (about 130 ms here): the markers enclose readings 20 to 100.
    ClickAt(EpochOf(20) - 400);
    ClickAt(EpochOf(100) + 400);
    const auto marked = m_window->View().MarkedRange();
    ASSERT_TRUE(marked);
    ASSERT_GT(marked->first, EpochOf(19));
    ASSERT_LE(marked->first, EpochOf(20));
    ASSERT_GE(marked->second, EpochOf(100));
    ASSERT_LT(marked->second, EpochOf(101));
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Below the band"), QStringLiteral("00:00:10.000")},
        {QStringLiteral("Inside the band"), QStringLiteral("00:01:05.000")},
        {QStringLiteral("Above the band"), QStringLiteral("00:00:05.000")},
        {QStringLiteral("Unknown (gaps, meter lost)"), QStringLiteral("00:00:00.000")},
        {QStringLiteral("Excursions"), QStringLiteral("2")}};
    const auto rows = m_window->BandRows();
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(rows[r], expected[r]) << r;
    }
    EXPECT_TRUE(rows.back().second.startsWith(QStringLiteral("00:00:10.000 below from ")))
        << rows.back().second.toStdString();
    // Found on a worker: the box shows them once they come.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return BoxText().contains(QStringLiteral("Excursions: 2")); }, 30000))
        << BoxText().toStdString();
    EXPECT_TRUE(BoxText().contains(QStringLiteral("Longest excursion: 00:00:10.000 below from ")))
        << BoxText().toStdString();
    EXPECT_FALSE(BoxText().contains(QStringLiteral(u"…"))) << BoxText().toStdString();
    EXPECT_TRUE(BoxText().startsWith(QStringLiteral("100 W, 90 % to 105 %")));
}

TEST_F(LicensedBandBox, edgesAreDrawnAcrossTheForwardPowerAroundTheReadingsInside) {
    Open(BandOf(100));
    const Drawn drawn = Draw();
    ASSERT_EQ(drawn.edgeRows.size(), 2u);
    const int high = drawn.edgeRows[0];  // 105 W, higher on the screen
    const int low = drawn.edgeRows[1];   // 90 W
    ASSERT_FALSE(drawn.powerRows.empty());
    // 110 W above the high edge, 80 W below the low one, 100 W between them.
    EXPECT_LT(*drawn.powerRows.begin(), high);
    EXPECT_GT(*drawn.powerRows.rbegin(), low);
    EXPECT_TRUE(std::any_of(drawn.powerRows.begin(), drawn.powerRows.end(),
                            [&](int y) { return y > high && y < low; }));
}

// A steady power inside the band would scale the axis to itself alone: the edges must still show.
TEST_F(LicensedBandBox, edgesStayInSightWhileThePowerKeepsInsideTheBand) {
    Open(BandOf(100), 100, [](int) { return 100.0f; });
    const Drawn drawn = Draw();
    ASSERT_EQ(drawn.edgeRows.size(), 2u);
    ASSERT_FALSE(drawn.powerRows.empty());
    EXPECT_GT(*drawn.powerRows.begin(), drawn.edgeRows[0]);
    EXPECT_LT(*drawn.powerRows.rbegin(), drawn.edgeRows[1]);
}

TEST_F(LicensedBandBox, bandTheSensorCannotMeasureIsNeitherDrawnNorJudged) {
    Open(BandOf(100), 1e6f);  // a floor of 1000 W
    EXPECT_FALSE(m_window->BandNote().isEmpty());
    EXPECT_TRUE(BoxText().contains(QStringLiteral("sensor's floor of 1000 W")))
        << BoxText().toStdString();
    ClickAt(EpochOf(20));
    ClickAt(EpochOf(100));
    EXPECT_TRUE(m_window->BandRows().empty());
    EXPECT_TRUE(Draw().edgeRows.empty());
}

TEST_F(LicensedBandBox, withoutABandSaysWhereToSetOne) {
    Open(std::nullopt);
    ClickAt(EpochOf(20));
    ClickAt(EpochOf(100));
    EXPECT_TRUE(m_window->BandRows().empty());
    EXPECT_TRUE(BoxText().contains(QStringLiteral("No licensed power is set")));
    EXPECT_TRUE(Draw().edgeRows.empty());
}

}  // namespace
