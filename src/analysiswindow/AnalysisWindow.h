// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "alarms/AlarmSettings.h"
#include "alarms/AlarmTypes.h"
#include "analysis/Quantity.h"
#include "analysis/RangeDistribution.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "analysiswindow/AnalysisPrompts.h"
#include "analysiswindow/AnalysisView.h"
#include "analysiswindow/BandFiguresText.h"
#include "analysiswindow/BandFiguresWorker.h"
#include "link/MeterConfig.h"
#include "recording/SampleList.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AnalysisPlot;
class DistributionView;
class OverviewStrip;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPainter;
class QTableWidget;

// A window over a loaded recording: the plot against clock time with its overview, the cursor,
// markers A and B with the statistics between them, and export of the range looked at. It reads
// the samples where they are: they must outlive the window and not change while it is open. It
// marks the alarm events its caller loaded with the recording, and refers the antenna's
// quantities through the feeder losses noted with it.
class AnalysisWindow : public QWidget {
    Q_OBJECT

public:
    AnalysisWindow(const SampleList& samples, const std::vector<MeterConfig>& configs,
                   const QString& basePath, const AlarmSettings& alarms,
                   const std::vector<AlarmTransition>& events, AnalysisPrompts* prompts = nullptr,
                   QWidget* parent = nullptr, std::vector<FeederLossChange> feederLosses = {});
    ~AnalysisWindow() override;

    AnalysisView& View() { return m_view; }
    const RecordingSeries& Series() const { return m_series; }
    AnalysisPlot& Plot() { return *m_plot; }
    DistributionView& Distribution() { return *m_distribution; }
    void SetQuantities(const std::vector<Quantity>& quantities);
    // Redraws after the view was changed from outside.
    void ViewChanged();

    // The statistics of A-B, or of the visible range without both markers.
    RangeStats Statistics() const;
    // The statistics as the table shows them, header row first (RangeTable), and what its
    // percentiles are.
    std::vector<QStringList> StatisticsRows() const;
    QString StatisticsCaption() const;
    // How often the table and the distribution were worked out: only when the range they are of,
    // the quantities or whether the markers are set changed, never for a pan that leaves A-B.
    std::uint64_t StatisticsComputations() const { return m_statisticsComputations; }
    // Time under the pointer and the values of the reading nearest to it.
    QString CursorText() const;
    // The "Licensed band" box: what it says of the band, and its figures for A-B (none without
    // both markers or a band), scanned here and now. The box itself has them scanned on a worker
    // and says "…" meanwhile.
    QString BandNote() const;
    std::vector<std::pair<QString, QString>> BandRows() const;

    // Writing without asking; false (and the reason shown) when the file could not be written.
    bool SaveCsv(const QString& path);
    bool SavePng(const QString& path);
    bool SaveSvg(const QString& path);
    bool SavePdf(const QString& path);
    // The PDF report's page: heading, the plot of the range it names, and the statistics.
    void RenderReport(QPainter& painter, const QRect& page) const;

    // What the buttons do: ask through the prompts, then act.
    void GoToTime();
    void ExportCsv();
    void ExportPng();
    void ExportSvg();
    void ExportPdf();
    void FitAllClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static std::vector<TimedLevel> LevelsOf(const AlarmSettings& alarms,
                                            std::vector<QString>* names);
    // Of the quantities shown, over the range the statistics are of.
    std::vector<RangeDistribution> Distributions() const;
    std::vector<QStringList> StatisticsRows(const RangeStats& stats,
                                            const std::vector<RangeDistribution>& shown) const;
    QString RangeText(const RangeStats& stats) const;
    void UpdateStatistics();
    void UpdateBand();
    void ShowBandFigures(const BandFigures& figures);
    void ShowCursor(qint64 time);
    QString Suggested(const QString& suffix) const;
    bool Failed(const QString& path);

    std::unique_ptr<AnalysisPrompts> m_ownPrompts;
    AnalysisPrompts* m_prompts;
    QString m_basePath;
    std::vector<QString> m_levelNames;
    RecordingSeries m_series;
    RecordingSummary m_summary;
    AnalysisView m_view;
    BandFiguresText m_band;
    // Declared after the series it reads, so that it is gone (its scan stopped) before them.
    std::unique_ptr<BandFiguresWorker> m_bandWorker;
    // What the table and the distribution show now.
    struct StatisticsKey {
        std::pair<qint64, qint64> range;
        bool marked = false;
        std::vector<Quantity> quantities;
        bool operator==(const StatisticsKey&) const = default;
    };
    std::optional<StatisticsKey> m_statisticsShown;
    std::uint64_t m_statisticsComputations = 0;
    QString m_sensor;
    AnalysisPlot* m_plot = nullptr;
    OverviewStrip* m_overview = nullptr;
    QLabel* m_cursorText = nullptr;
    QLabel* m_rangeText = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_tableCaption = nullptr;
    DistributionView* m_distribution = nullptr;
    std::map<Quantity, QCheckBox*> m_choices;
    QGroupBox* m_bandBox = nullptr;
    QLabel* m_bandFigures = nullptr;
};
