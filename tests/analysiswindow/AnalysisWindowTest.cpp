// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The analysis window offscreen over a real recording: zoom, markers placed with the mouse,
// statistics between them, and every export read back.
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

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <deque>
#include <limits>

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

TEST_F(AnalysisWindowTest, aFileThatCannotBeWrittenIsReportedNotClaimed) {
    m_prompts.files = {m_dir.filePath(QStringLiteral("missing/folder/out.csv"))};
    Press("exportCsv");
    EXPECT_EQ(m_prompts.errors.size(), 1);
    m_prompts.files = {};  // cancelled: nothing written, nothing said
    Press("exportPng");
    EXPECT_EQ(m_prompts.errors.size(), 1);
}

}  // namespace
