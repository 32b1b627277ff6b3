// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis window offscreen over a real recording: zoom, markers placed with the mouse,
// statistics between them, and every export read back.
#include "support/CaseName.h"
#include "support/RecordingFixture.h"
#include "support/RequireProgram.h"

#include "alarms/AlarmEventsFile.h"
#include "analysis/TimeText.h"
#include "analysiswindow/AnalysisPlot.h"
#include "analysiswindow/AnalysisWindow.h"
#include "analysiswindow/OverviewStrip.h"
#include "analysiswindow/RangeTable.h"
#include "recording/CLogFile.h"
#include "recording/LogLine.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

namespace {

constexpr int kReadings = 600;
constexpr std::int32_t kStart = 10 * 3600000;  // 10:00:00, one reading a second
constexpr int kHighFirst = 200;                // VSWR 3 from here for 60 readings
constexpr int kHighCount = 60;
constexpr int kGapAfter = 400;  // a minute without readings after this one

class ScriptedPrompts : public AnalysisPrompts {
public:
    std::deque<QString> files;
    std::optional<qint64> time;
    QStringList errors;

    QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        if (files.empty()) {
            return {};
        }
        QString next = files.front();
        files.pop_front();
        return next;
    }
    std::optional<qint64> ChooseTime(QWidget*, qint64) override { return time; }
    void ShowError(QWidget*, const QString& text) override { errors << text; }
};

std::int32_t TimeOf(int i) {
    return kStart + i * 1000 + (i > kGapAfter ? 60000 : 0);
}

MeasurementSample Reading(int i) {
    MeasurementSample s = recording::MakeSample(i % 7, 20080305, TimeOf(i));
    s.vswr = i >= kHighFirst && i < kHighFirst + kHighCount
                 ? 3.0f
                 : 1.25f + 0.25f * static_cast<float>(i % 3);
    s.cfwdW = 10.0f + static_cast<float>(i % 11);
    return s;
}

class AnalysisWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The name a second recording of the same second gets.
        m_base = m_dir.filePath(QStringLiteral("2008-03-05 22-00-00 (2)"));
        CLogFile writer;
        ASSERT_TRUE(writer.Open(m_base, true));
        ASSERT_TRUE(writer.WriteConfig(recording::MakeConfig(20080305, kStart)));
        ASSERT_TRUE(writer.WriteConfig(recording::MakeConfig(20080305, TimeOf(300), 579, 50)));
        for (int i = 0; i < kReadings; ++i) {
            ASSERT_TRUE(writer.WriteSample(Reading(i)));
        }
        writer.Close();
        CLogFile reader;
        ASSERT_TRUE(reader.Open(m_base, false));
        ASSERT_TRUE(reader.ReadAll(m_samples, m_configs));
        ASSERT_EQ(m_samples.size(), static_cast<std::size_t>(kReadings));

        AlarmSettings alarms;
        AlarmLimit vswr = alarms.Limit(AlarmQuantity::VswrHigh);
        vswr.enabled = true;
        vswr.warning = 2.0;
        vswr.critical = 5.0;
        alarms.SetLimit(AlarmQuantity::VswrHigh, vswr);
        m_window = std::make_unique<AnalysisWindow>(m_samples, m_configs, m_base, alarms,
                                                    std::vector<AlarmTransition>{}, &m_prompts);
        m_window->resize(1100, 700);
        m_window->show();
        m_window->SetQuantities({Quantity::FwdW, Quantity::Vswr, Quantity::ReturnLoss});
    }

    qint64 EpochOf(int i) const { return *m_window->Series().Clock().EpochMs(20080305, TimeOf(i)); }

    void ClickAt(qint64 time) {
        AnalysisPlot& plot = m_window->Plot();
        const QRect area = plot.PlotArea(plot.rect());
        const double x = area.left() + m_window->View().XOf(time, area.width());
        QTest::mouseClick(&plot, Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(x)), area.center().y()));
    }

    void Press(const char* button) {
        auto* b = m_window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    QTemporaryDir m_dir;
    QString m_base;
    SampleList m_samples;
    std::vector<MeterConfig> m_configs;
    ScriptedPrompts m_prompts;
    std::unique_ptr<AnalysisWindow> m_window;
};

TEST_F(AnalysisWindowTest, keysZoomAndPanAndFitAllRestores) {
    AnalysisView& view = m_window->View();
    const qint64 full = view.Span();
    QTest::keyClick(m_window.get(), Qt::Key_Plus);
    EXPECT_EQ(view.Span(), full / 2);
    QTest::keyClick(m_window.get(), Qt::Key_Home);
    EXPECT_EQ(view.From(), view.First());
    QTest::keyClick(m_window.get(), Qt::Key_Right);
    EXPECT_EQ(view.From(), view.First() + full / 20);
    QTest::keyClick(m_window.get(), Qt::Key_End);
    EXPECT_EQ(view.To(), view.Last());
    Press("fitAll");
    EXPECT_EQ(view.Span(), full);

    m_prompts.time = EpochOf(100);
    QTest::keyClick(m_window.get(), Qt::Key_Plus);
    QTest::keyClick(m_window.get(), Qt::Key_Plus);
    Press("goToTime");
    EXPECT_NEAR(static_cast<double>(view.From() + view.Span() / 2),
                static_cast<double>(EpochOf(100)), 1);
}

// With both markers set the table and the distribution are of A-B: a pan or a zoom leaves them
// as they are; a marker, the quantities or the range in view without markers work them out
// again, and what they show is then that of the new range.
TEST_F(AnalysisWindowTest, rangeFiguresAreWorkedOutOnlyWhenTheirRangeOrQuantitiesChange) {
    AnalysisView& view = m_window->View();
    const auto computed = [this] { return m_window->StatisticsComputations(); };
    ClickAt(EpochOf(100));
    ClickAt(EpochOf(250));
    ASSERT_TRUE(view.MarkedRange());
    const std::vector<QStringList> marked = m_window->StatisticsRows();
    std::uint64_t count = computed();

    for (const auto& change :
         std::vector<std::function<void()>>{[&] { QTest::keyClick(m_window.get(), Qt::Key_Plus); },
                                            [&] { QTest::keyClick(m_window.get(), Qt::Key_Right); },
                                            [&] { view.PanBy(5000); }, [&] { Press("fitAll"); }}) {
        change();
        m_window->ViewChanged();
        EXPECT_EQ(computed(), count);
    }
    EXPECT_EQ(m_window->StatisticsRows(), marked);

    m_window->SetQuantities({Quantity::Vswr});
    EXPECT_EQ(computed(), ++count);
    ClickAt(EpochOf(150));  // A moves
    EXPECT_EQ(computed(), ++count);
    EXPECT_NE(m_window->StatisticsRows(), marked);

    // Without markers the figures follow the view.
    view.ClearMarkers();
    m_window->ViewChanged();
    EXPECT_EQ(computed(), ++count);
    view.ZoomIn();
    m_window->ViewChanged();
    EXPECT_EQ(computed(), ++count);
    const std::vector<QStringList> visible = m_window->StatisticsRows();
    view.PanBy(view.Span() / 4);
    m_window->ViewChanged();
    EXPECT_EQ(computed(), ++count);
    EXPECT_NE(m_window->StatisticsRows(), visible);
}

TEST_F(AnalysisWindowTest, cursorShowsTheNearestReading) {
    m_window->View().Show(EpochOf(190), EpochOf(230));
    m_window->ViewChanged();
    AnalysisPlot& plot = m_window->Plot();
    const QRect area = plot.PlotArea(plot.rect());
    struct Case {
        int reading;
        qint64 offsetMs;  // where the pointer is, from that reading
        const char* vswr;
    };
    for (const Case& c :
         {Case{199, 300, "VSWR 1.5 "}, Case{200, -300, "VSWR 3 "}, Case{225, 0, "VSWR 3 "}}) {
        const qint64 time = EpochOf(c.reading) + c.offsetMs;
        const double x = area.left() + m_window->View().XOf(time, area.width());
        QTest::mouseMove(&plot, QPoint(static_cast<int>(std::lround(x)), area.center().y()));
        const QString text = m_window->CursorText();
        EXPECT_TRUE(text.contains(TimeText::Iso(EpochOf(c.reading), m_window->Series().Clock())))
            << c.reading << " " << qPrintable(text);
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.vswr))) << qPrintable(text);
    }
}

TEST_F(AnalysisWindowTest, marksTheAlarmEventsItIsGivenRatherThanTheFileBeside) {
    // The file beside the recording says one thing, the caller another: the caller's list (what
    // the main window loaded with the recording) is the one marked.
    AlarmTransition stored;
    stored.timeMs = EpochOf(10);
    stored.level = AlarmLevel::Warning;
    stored.state = AlarmState::ActiveUnacknowledged;
    AlarmEventsFile file;
    ASSERT_TRUE(file.Open(m_base));
    ASSERT_TRUE(file.Write(stored));
    file.Close();

    AlarmTransition raised = stored;
    raised.timeMs = EpochOf(kHighFirst);
    AlarmTransition cleared = raised;
    cleared.timeMs = EpochOf(kHighFirst + kHighCount);
    cleared.state = AlarmState::ClearedUnacknowledged;
    const std::vector<AlarmTransition> given{raised, cleared};
    AnalysisWindow window(m_samples, m_configs, m_base, AlarmSettings(), given, &m_prompts);
    EXPECT_EQ(window.Plot().EventMarks(), (std::vector<qint64>{raised.timeMs, cleared.timeMs}));

    AnalysisWindow withoutEvents(m_samples, m_configs, m_base, AlarmSettings(), {}, &m_prompts);
    EXPECT_TRUE(withoutEvents.Plot().EventMarks().empty());
}

TEST_F(AnalysisWindowTest, overviewStripPansByTheRangeAndZoomsByItsEdges) {
    AnalysisView& view = m_window->View();
    auto* strip = m_window->findChild<OverviewStrip*>();
    ASSERT_NE(strip, nullptr);
    const int width = strip->width();
    const int y = strip->height() / 2;
    const qint64 full = view.Last() - view.First();
    const auto xOf = [&](qint64 t) {
        return static_cast<int>(
            std::lround(static_cast<double>(t - view.First()) / static_cast<double>(full) * width));
    };
    const auto drag = [&](int from, int to) {
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(strip, QPoint(to, y));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(to, y));
    };
    view.Show(view.First() + full / 4, view.First() + full / 2);
    const qint64 span = view.Span();
    // The body: the range moves by the drag, its span kept.
    drag(xOf(view.First() + full * 3 / 8), xOf(view.First() + full * 5 / 8));
    EXPECT_NEAR(static_cast<double>(view.From()), static_cast<double>(view.First() + full / 2),
                static_cast<double>(full) / width * 2);
    EXPECT_EQ(view.Span(), span);
    // The right edge: the span grows to where it is dropped, the start stays.
    const qint64 from = view.From();
    drag(xOf(view.To()), xOf(view.First() + full * 7 / 8));
    EXPECT_EQ(view.From(), from);
    EXPECT_NEAR(static_cast<double>(view.To()), static_cast<double>(view.First() + full * 7 / 8),
                static_cast<double>(full) / width * 2);
    // A press beside the range centres the view there.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(xOf(view.First() + full / 10), y));
    EXPECT_EQ(view.From(), view.First());
}

TEST_F(AnalysisWindowTest, markersPlacedByClicksGiveTheStatisticsOfTheReadingsBetween) {
    m_window->View().Show(EpochOf(150), EpochOf(350));
    m_window->ViewChanged();
    ClickAt(EpochOf(180));
    ClickAt(EpochOf(300));
    const auto marked = m_window->View().MarkedRange();
    ASSERT_TRUE(marked);

    // The plain computation over the readings the markers enclose.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double sum = 0;
    double squares = 0;
    int count = 0;
    for (int i = 0; i < kReadings; ++i) {
        if (EpochOf(i) >= marked->first && EpochOf(i) <= marked->second) {
            const double v = static_cast<double>(Reading(i).vswr);
            min = std::min(min, v);
            max = std::max(max, v);
            sum += v;
            squares += v * v;
            ++count;
        }
    }
    ASSERT_GT(count, 100);
    const RangeStats stats = m_window->Statistics();
    EXPECT_EQ(stats.readings, static_cast<std::uint64_t>(count));
    const QuantityStats& vswr = stats.Of(Quantity::Vswr);
    EXPECT_DOUBLE_EQ(vswr.min, min);
    EXPECT_DOUBLE_EQ(vswr.max, max);
    EXPECT_NEAR(vswr.mean, sum / count, 1e-9);
    EXPECT_NEAR(vswr.stdDev, std::sqrt(squares / count - (sum / count) * (sum / count)), 1e-6);
    // The 60 readings at VSWR 3 last a second each: a minute above the warning, none above 5.
    ASSERT_EQ(stats.msAbove.size(), 2U);
    EXPECT_EQ(stats.msAbove[0], kHighCount * 1000);
    EXPECT_EQ(stats.msAbove[1], 0);

    // The table shows the same, rows for the levels included.
    const auto rows = m_window->StatisticsRows();
    const auto vswrRow = std::find_if(rows.begin(), rows.end(), [](const QStringList& r) {
        return r.front().startsWith("VSWR");
    });
    ASSERT_NE(vswrRow, rows.end());
    EXPECT_EQ((*vswrRow)[1], QString::number(min, 'g', 6));
    EXPECT_EQ((*vswrRow)[2], QString::number(max, 'g', 6));
    // The time above a level stands in its own column, not under the minimum.
    const auto levelRow = std::find_if(rows.begin(), rows.end(), [](const QStringList& r) {
        return r.front().startsWith("VSWR above 2");
    });
    ASSERT_NE(levelRow, rows.end());
    EXPECT_EQ(rows.front()[RangeTable::kTimeColumn], QStringLiteral("Time"));
    EXPECT_EQ((*levelRow)[RangeTable::kTimeColumn], QStringLiteral("00:01:00.000"));
    EXPECT_TRUE((*levelRow)[1].isEmpty());

    // Percentiles by time: each reading stands a second until the next, the last in the range
    // none; nearest rank over the plain list.
    std::vector<std::pair<double, int>> weighted;
    for (int i = 0; i < kReadings; ++i) {
        if (EpochOf(i) >= marked->first && EpochOf(i) <= marked->second) {
            const bool last = i + 1 >= kReadings || EpochOf(i + 1) > marked->second;
            weighted.emplace_back(static_cast<double>(Reading(i).vswr), last ? 0 : 1);
        }
    }
    std::sort(weighted.begin(), weighted.end());
    int total = 0;
    for (const auto& w : weighted) {
        total += w.second;
    }
    for (std::size_t k = 0; k < RangeDistribution::kPercents.size(); ++k) {
        const double p = RangeDistribution::kPercents[k];
        int reached = 0;
        double expected = 0;
        for (const auto& [v, w] : weighted) {
            reached += w;
            if (w > 0 && reached * 100.0 >= p * total) {
                expected = v;
                break;
            }
        }
        EXPECT_EQ((*vswrRow)[RangeTable::kFirstPercentileColumn + static_cast<int>(k)],
                  QString::number(expected, 'g', 6))
            << "p" << p;
    }
    EXPECT_TRUE(m_window->StatisticsCaption().contains(QStringLiteral("weighted by the time")));
}

// The .log's lines whose time lies in [from, to], split at commas.
std::vector<QStringList> LogLinesIn(const QString& path, const RecordingClock& clock, qint64 from,
                                    qint64 to) {
    std::vector<QStringList> lines;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.readLine();  // header
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        MeasurementSample s;
        if (LogLine::Parse(line.toStdString(), &s)) {
            const auto t = clock.EpochMs(s.date, s.timeMs);
            if (t && *t >= from && *t <= to) {
                lines.push_back(QString::fromLatin1(line).split(QLatin1Char(',')));
            }
        }
    }
    return lines;
}

TEST_F(AnalysisWindowTest, csvExportHoldsTheLogLinesOfTheMarkedRange) {
    m_window->View().Show(EpochOf(380), EpochOf(450));
    m_window->ViewChanged();
    ClickAt(EpochOf(390));
    ClickAt(EpochOf(430));
    const auto [from, to] = m_window->View().ExportRange();
    const QString csv = m_dir.filePath(QStringLiteral("range.csv"));
    m_prompts.files = {csv};
    Press("exportCsv");
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
    const auto vswrColumn = header.indexOf(
        QRegularExpression(QStringLiteral("^vswr.*"), QRegularExpression::CaseInsensitiveOption));
    ASSERT_GE(vswrColumn, 0) << qPrintable(header.join('|'));
    const auto logLines = LogLinesIn(m_base + ".log", m_window->Series().Clock(), from, to);
    ASSERT_GT(logLines.size(), 20U);  // the minute's gap lies inside: fewer than 41
    ASSERT_LT(logLines.size(), 41U);
    std::size_t row = 0;
    while (!file.atEnd()) {
        const QStringList fields =
            QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
        ASSERT_LT(row, logLines.size());
        const QStringList& log = logLines[row];
        // The same moment: the log's date and time of day in the ISO text.
        QString logTime = log[0].trimmed() + QLatin1Char('T') + log[1].trimmed();
        EXPECT_TRUE(fields[0].startsWith(logTime))
            << qPrintable(fields[0]) << " " << qPrintable(logTime);
        EXPECT_DOUBLE_EQ(fields[vswrColumn].toDouble(), log[11].trimmed().toDouble()) << row;
        ++row;
    }
    EXPECT_EQ(row, logLines.size());
}

TEST_F(AnalysisWindowTest, plotExportsAsPngSvgAndAPdfReportWithTheStatistics) {
    ClickAt(EpochOf(100));
    ClickAt(EpochOf(500));
    const QString png = m_dir.filePath(QStringLiteral("plot.png"));
    const QString svg = m_dir.filePath(QStringLiteral("plot.svg"));
    const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
    m_prompts.files = {png, svg, pdf};
    Press("exportPng");
    Press("exportSvg");
    Press("exportPdf");
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << qPrintable(m_prompts.errors.join('\n'));

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The VSWR curve is drawn in its own colour somewhere in the picture.
    const QColor curve = AnalysisPlot::ColorOf(Quantity::Vswr);
    int curvePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            curvePixels += QColor(image.pixel(x, y)) == curve ? 1 : 0;
        }
    }
    EXPECT_GT(curvePixels, image.width() / 4);

    QFile svgFile(svg);
    ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && !root) {
            root = true;
            EXPECT_EQ(xml.name(), QStringLiteral("svg"));
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_TRUE(root);

    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF"));
    VOVAZE_REQUIRE_PROGRAMS("poppler-utils", "pdftotext");
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    const auto rows = m_window->StatisticsRows();
    for (const QStringList& row : rows) {
        for (const QString& cell : row) {
            EXPECT_TRUE(words.contains(cell)) << qPrintable(cell);
        }
    }
    EXPECT_TRUE(words.contains(QFileInfo(m_base).fileName() + QStringLiteral(".log")))
        << qPrintable(words);
    EXPECT_TRUE(words.contains(QStringLiteral("SENSOR")));
}

// The mantissa of a round step, or 0.
double RoundMantissa(double step) {
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (std::abs(step / decade - m) < 1e-6) {
            return m;
        }
    }
    return 0;
}

// A value-axis label as drawn: its number and the baseline it stands on.
struct AxisLabel {
    double value = 0;
    double baseline = 0;
};

// The numbers drawn in `color`, read from the plot rendered as SVG.
std::vector<AxisLabel> LabelsIn(const QByteArray& svg, const QColor& color) {
    std::vector<AxisLabel> labels;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"text") {
            continue;
        }
        const QString fill = xml.attributes().value(QStringLiteral("fill")).toString();
        const double baseline = xml.attributes().value(QStringLiteral("y")).toDouble();
        bool number = false;
        const double value = xml.readElementText().trimmed().toDouble(&number);
        if (number && QColor(fill) == color) {
            labels.push_back({value, baseline});
        }
    }
    std::sort(labels.begin(), labels.end(),
              [](const AxisLabel& a, const AxisLabel& b) { return a.value < b.value; });
    return labels;
}

struct ViewCase {
    const char* name;
    int first;  // readings at the view's ends
    int last;
};

const ViewCase kViews[] = {
    {"wholeRecording", 0, kReadings - 1},
    {"aMinute", 400, 450},
    // The VSWR stands still at 3: its axis is widened around that value.
    {"aFlatStretch", kHighFirst + 20, kHighFirst + 40},
    // Nothing to draw but a labelled axis.
    {"insideTheGap", kGapAfter, kGapAfter + 1},
};

class ScreenAxes : public AnalysisWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ScreenAxes, areLabelledAtRoundValuesOnTheirTickMarks) {
    const ViewCase& c = GetParam();
    // Ends a few seconds inside, to hold no reading when they are neighbours across the gap.
    const qint64 inset = c.last == c.first + 1 ? 5000 : 0;
    m_window->View().Show(EpochOf(c.first) + inset, EpochOf(c.last) - inset);
    m_window->ViewChanged();
    AnalysisPlot& plot = m_window->Plot();
    const QImage image = plot.grab().toImage();
    QBuffer svg;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(plot.size());
        generator.setViewBox(plot.rect());
        // The widget's resolution, for the same fonts and so the same ticks.
        generator.setResolution(plot.logicalDpiY());
        QPainter painter(&generator);
        plot.Render(painter, plot.rect());
    }
    const QRect area = plot.PlotArea(plot.rect());
    const auto& quantities = plot.Quantities();
    const int axisWidth = area.left() / static_cast<int>(quantities.size());

    for (std::size_t k = 0; k < quantities.size(); ++k) {
        const QColor color = AnalysisPlot::ColorOf(quantities[k]);
        SCOPED_TRACE(color.name().toStdString());
        const std::vector<AxisLabel> labels = LabelsIn(svg.data(), color);
        ASSERT_GE(labels.size(), 2U);
        EXPECT_LE(labels.size(), 20U);
        const double step = labels[1].value - labels[0].value;
        ASSERT_GT(step, 0);
        EXPECT_NE(RoundMantissa(step), 0) << step;
        // The tick marks left of the axis line, one a label, as far apart as their values.
        const int tickX = area.left() - static_cast<int>(k) * axisWidth - 2;
        std::vector<int> rows;
        for (int y = area.top() - 1; y <= area.bottom() + 1; ++y) {
            if (image.pixelColor(tickX, y) == color) {
                rows.push_back(y);
            }
        }
        ASSERT_EQ(rows.size(), labels.size());
        const double pixelsPerUnit = static_cast<double>(rows.back() - rows.front()) /
                                     (labels.back().value - labels[0].value);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NEAR(labels[i].value / step, std::round(labels[i].value / step), 1e-6);
            // Higher values higher up; rows and labels to the same scale.
            const std::size_t row = labels.size() - 1 - i;
            EXPECT_NEAR(rows[row],
                        rows.back() - (labels[i].value - labels[0].value) * pixelsPerUnit, 1.0);
            EXPECT_NEAR(labels[i].baseline - rows[row], labels[0].baseline - rows.back(), 1.5);
        }
        if (quantities[k] != Quantity::Vswr || c.first < kHighFirst ||
            c.last >= kHighFirst + kHighCount) {
            continue;
        }
        // A constant reading is drawn on the labelled tick of its value.
        const auto three = std::find_if(labels.begin(), labels.end(),
                                        [](const AxisLabel& l) { return l.value == 3.0; });
        ASSERT_NE(three, labels.end());
        const int threeRow =
            rows[labels.size() - 1 - static_cast<std::size_t>(three - labels.begin())];
        int curvePixels = 0;
        for (int y = area.top() + 1; y < area.bottom(); ++y) {
            for (int x = area.left() + 1; x < area.right(); ++x) {
                if (image.pixelColor(x, y) == color) {
                    ++curvePixels;
                    EXPECT_NEAR(y, threeRow, 1) << x;
                }
            }
        }
        EXPECT_GT(curvePixels, area.width() / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ScreenAxes, ::testing::ValuesIn(kViews), CaseName());

// A word of a PDF page and where it stands, in points from the top left.
struct Word {
    QString text;
    QRectF box;
};

std::vector<Word> WordsOf(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    QXmlStreamReader xml(process.readAllStandardOutput());
    std::vector<Word> words;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"word") {
            const auto at = [&](const char* name) {
                return xml.attributes().value(QString::fromLatin1(name)).toDouble();
            };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            words.push_back({xml.readElementText(), box});
        }
    }
    return words;
}

// The page as an image, one pixel a point like the words' boxes.
QImage PageImage(const QString& pdf, const QString& stem) {
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, stem});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QImage(stem + QStringLiteral(".png"));
}

std::vector<Word> Matching(const std::vector<Word>& words, const QString& text) {
    std::vector<Word> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
                 [&](const Word& w) { return w.text == text; });
    return found;
}

// The report of markers A and B while the view shows something else: the plot's time axis ends
// at the times its heading names, the curves show what lies between them and nowhere else.
class AnalysisReportTest : public AnalysisWindowTest {
protected:
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ClickAt(EpochOf(100));
        ClickAt(EpochOf(500));
        // The VSWR stands at 3 only outside the view, inside A-B.
        m_window->View().Show(EpochOf(400), EpochOf(450));
        m_window->ViewChanged();
        const auto marked = m_window->View().MarkedRange();
        ASSERT_TRUE(marked);
        m_from = marked->first;
        m_to = marked->second;
        ASSERT_GT(m_window->View().From(), EpochOf(kHighFirst + kHighCount));
    }

    QString Report() {
        const QString pdf = m_dir.filePath(QStringLiteral("report.pdf"));
        m_prompts.files = {pdf};
        Press("exportPdf");
        EXPECT_TRUE(m_prompts.errors.isEmpty()) << qPrintable(m_prompts.errors.join('\n'));
        return pdf;
    }

    // The plot's time axis ends: the heading's times written a second time, under the plot.
    std::pair<Word, Word> AxisEnds(const std::vector<Word>& words) {
        const RecordingClock& clock = m_window->Series().Clock();
        const auto from = Matching(words, TimeText::Iso(m_from, clock));
        const auto to = Matching(words, TimeText::Iso(m_to, clock));
        EXPECT_EQ(from.size(), 2U) << qPrintable(TimeText::Iso(m_from, clock));
        EXPECT_EQ(to.size(), 2U) << qPrintable(TimeText::Iso(m_to, clock));
        if (from.size() != 2 || to.size() != 2) {
            return {};
        }
        // The first of each stands in the heading, "Time range: A to B".
        const auto heading = Matching(words, QStringLiteral("range:"));
        EXPECT_EQ(heading.size(), 1U);
        if (!heading.empty()) {
            EXPECT_NEAR(from[0].box.center().y(), heading[0].box.center().y(), 1);
            EXPECT_NEAR(to[0].box.center().y(), heading[0].box.center().y(), 1);
        }
        EXPECT_NEAR(from[1].box.center().y(), to[1].box.center().y(), 1);
        EXPECT_GT(from[1].box.top(), from[0].box.bottom() + 100);
        return {from[1], to[1]};
    }

    qint64 m_from = 0;
    qint64 m_to = 0;
};

TEST_F(AnalysisReportTest, plotsTheMarkedRangeWithATitleALegendAndTitledAxes) {
    const QString pdf = Report();
    VOVAZE_REQUIRE_PROGRAMS("poppler-utils", "pdftotext");
    const std::vector<Word> words = WordsOf(pdf);
    ASSERT_FALSE(words.empty());
    const auto [start, end] = AxisEnds(words);
    ASSERT_FALSE(start.text.isEmpty());
    const double left = start.box.left();
    const double right = end.box.right();
    const double bottom = start.box.top();

    // The title names the recording and the range, above the plot.
    const auto title = Matching(words, QStringLiteral("between"));
    ASSERT_EQ(title.size(), 1U);
    EXPECT_FALSE(Matching(words, QFileInfo(m_base).fileName().section(u' ', 0, 0)).empty());

    // Value axes: numbers left of the plot, each axis at round steps from round values.
    std::map<int, std::vector<Word>> axes;  // by the right edge of their labels
    double plotTop = bottom;
    for (const Word& w : words) {
        bool number = false;
        w.text.toDouble(&number);
        if (number && w.box.right() < left && w.box.top() > title[0].box.bottom() &&
            w.box.bottom() < bottom) {
            axes[static_cast<int>(std::lround(w.box.right() / 4))].push_back(w);
            plotTop = std::min(plotTop, w.box.top());
        }
    }
    EXPECT_EQ(axes.size(), 3U);
    for (const auto& [column, labels] : axes) {
        ASSERT_GE(labels.size(), 3U) << column;
        std::vector<double> values;
        for (const Word& w : labels) {
            values.push_back(w.text.toDouble());
        }
        std::sort(values.begin(), values.end());
        const double step = values[1] - values[0];
        EXPECT_NE(RoundMantissa(step), 0) << step;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i] / step, std::round(values[i] / step), 1e-6) << values[i];
            if (i > 0) {
                EXPECT_NEAR(values[i] - values[i - 1], step, step * 1e-6);
            }
        }
    }

    // The legend, between the title and the plot, names each quantity; the same names run
    // upwards along the value axes.
    for (const char* name : {"Forward", "VSWR", "Return"}) {
        const auto found = Matching(words, QString::fromLatin1(name));
        const bool legend = std::any_of(found.begin(), found.end(), [&](const Word& w) {
            return w.box.top() > title[0].box.bottom() && w.box.bottom() < plotTop &&
                   w.box.width() > w.box.height();
        });
        const bool axis = std::any_of(found.begin(), found.end(), [&](const Word& w) {
            return w.box.right() < left && w.box.height() > w.box.width();
        });
        EXPECT_TRUE(legend) << name;
        EXPECT_TRUE(axis) << name;
    }
    // The time axis' title, under its ticks and the range's ends.
    const auto time = Matching(words, QStringLiteral("Local"));
    ASSERT_EQ(time.size(), 1U);
    EXPECT_GT(time[0].box.top(), bottom);
    EXPECT_GT(time[0].box.left(), left);
    EXPECT_LT(time[0].box.right(), right);
}

TEST_F(AnalysisReportTest, drawsWhatLiesBetweenTheMarkersOnTheAxisItNames) {
    m_window->SetQuantities({Quantity::Vswr});
    const QString pdf = Report();
    VOVAZE_REQUIRE_PROGRAMS("poppler-utils", "pdftotext", "pdftoppm");
    const std::vector<Word> words = WordsOf(pdf);
    const auto [start, end] = AxisEnds(words);
    ASSERT_FALSE(start.text.isEmpty());
    const double left = start.box.left();
    const double right = end.box.right();

    // The value axis from its labels: y of a value, fitted through the outermost two.
    std::vector<std::pair<double, double>> ticks;  // value, y
    for (const Word& w : words) {
        bool number = false;
        const double v = w.text.toDouble(&number);
        if (number && w.box.right() < left && w.box.bottom() < start.box.top()) {
            ticks.emplace_back(v, w.box.center().y());
        }
    }
    ASSERT_GE(ticks.size(), 3U);
    std::sort(ticks.begin(), ticks.end());
    // Plain copies: clang before 16 cannot capture structured bindings in a lambda.
    const double v0 = ticks.front().first;
    const double y0 = ticks.front().second;
    const double v1 = ticks.back().first;
    const double y1 = ticks.back().second;
    // The VSWR of 3 sets the axis' top: it reaches beyond the highest reading in view.
    EXPECT_GE(v1, 2.5);
    const auto yOf = [&](double v) { return y0 + (v - v0) / (v1 - v0) * (y1 - y0); };
    const auto xOf = [&](int reading) {
        return left + static_cast<double>(EpochOf(reading) - m_from) /
                          static_cast<double>(m_to - m_from) * (right - left);
    };

    const QImage page = PageImage(pdf, m_dir.filePath(QStringLiteral("report")));
    ASSERT_FALSE(page.isNull());
    const QColor curve = AnalysisPlot::ColorOf(Quantity::Vswr);
    // Ink of the curve within a few points of (x, y).
    const auto inkNear = [&](double x, double y) {
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint p(static_cast<int>(std::lround(x)) + dx,
                               static_cast<int>(std::lround(y)) + dy);
                if (!page.rect().contains(p)) {
                    continue;
                }
                // A thin line is smoothed into the paper: the curve's colour blended with white,
                // unlike the grey grid, the black text and the green markers.
                const QColor c = page.pixelColor(p);
                const auto away = [](int colour) { return 255.0 - colour; };
                const double weight = away(c.green()) / away(curve.green());
                if (weight > 0.25 && std::abs(away(c.red()) - weight * away(curve.red())) < 40 &&
                    std::abs(away(c.blue()) - weight * away(curve.blue())) < 40) {
                    return true;
                }
            }
        }
        return false;
    };
    // The minute at 3 is drawn where its times fall between the axis' ends, and only there.
    EXPECT_TRUE(inkNear(xOf(kHighFirst + 10), yOf(3.0)));
    EXPECT_TRUE(inkNear(xOf(kHighFirst + kHighCount / 2), yOf(3.0)));
    EXPECT_FALSE(inkNear(xOf(kHighFirst - 15), yOf(3.0)));
    EXPECT_FALSE(inkNear(xOf(kHighFirst + kHighCount + 15), yOf(3.0)));
    // The readings near both ends are drawn too: the plot reaches from A to B.
    for (const int reading : {104, 430, 496}) {
        EXPECT_TRUE(inkNear(xOf(reading), yOf(1.5))) << reading;
    }
}

TEST_F(AnalysisReportTest, markersOnOneMomentStillGiveAReportOfThatMoment) {
    m_window->View().ClearMarkers();
    ClickAt(EpochOf(430));
    ClickAt(EpochOf(430));
    const auto marked = m_window->View().MarkedRange();
    ASSERT_TRUE(marked);
    ASSERT_EQ(marked->first, marked->second);
    const QString pdf = Report();
    VOVAZE_REQUIRE_PROGRAMS("poppler-utils", "pdftotext");
    const std::vector<Word> words = WordsOf(pdf);
    // Heading and both axis ends name the same moment.
    EXPECT_EQ(Matching(words, TimeText::Iso(marked->first, m_window->Series().Clock())).size(), 4U);
    EXPECT_EQ(Matching(words, QStringLiteral("between")).size(), 1U);
}

TEST_F(AnalysisWindowTest, aFileThatCannotBeWrittenIsReportedNotClaimed) {
    m_prompts.files = {m_dir.filePath(QStringLiteral("missing/folder/out.csv"))};
    Press("exportCsv");
    EXPECT_EQ(m_prompts.errors.size(), 1);
    m_prompts.files = {};  // cancelled: nothing written, nothing said
    Press("exportPng");
    EXPECT_EQ(m_prompts.errors.size(), 1);
}

}  // namespace
