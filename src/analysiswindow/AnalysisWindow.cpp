// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/AnalysisWindow.h"

#include "alarms/AlarmEventsFile.h"
#include "analysis/RangeExport.h"
#include "analysis/TimeText.h"
#include "analysiswindow/AnalysisPlot.h"
#include "analysiswindow/DistributionView.h"
#include "analysiswindow/OverviewStrip.h"
#include "analysiswindow/RangeTable.h"
#include "recording/LogLine.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Converted with the view's explicit length.
QString Latin(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Number(double value) {
    return RangeTable::Number(value);
}

QString Duration(qint64 ms) {
    return TimeText::Duration(ms);
}

// Built with its feeder losses before the summary reads it.
RecordingSeries SeriesWithFeeder(const SampleList& samples, std::vector<FeederLossChange> losses) {
    RecordingSeries series(samples, RecordingClock());
    series.SetFeederLosses(std::move(losses));
    return series;
}

// The order here sets the order of the checkboxes; names are marked for translation but stored
// untranslated and translated at use in the "AnalysisWindow" context.
const std::vector<std::pair<Quantity, const char*>>& Choices() {
    static const std::vector<std::pair<Quantity, const char*>> choices{
        {Quantity::FwdW, QT_TRANSLATE_NOOP("AnalysisWindow", "Forward W")},
        {Quantity::RflW, QT_TRANSLATE_NOOP("AnalysisWindow", "Reflected W")},
        {Quantity::FwdDbm, QT_TRANSLATE_NOOP("AnalysisWindow", "Forward dBm")},
        {Quantity::RflDbm, QT_TRANSLATE_NOOP("AnalysisWindow", "Reflected dBm")},
        {Quantity::Vswr, QT_TRANSLATE_NOOP("AnalysisWindow", "VSWR")},
        {Quantity::ReturnLoss, QT_TRANSLATE_NOOP("AnalysisWindow", "Return loss")},
        {Quantity::MatchPct, QT_TRANSLATE_NOOP("AnalysisWindow", "Match efficiency")},
        {Quantity::AntennaVswr, QT_TRANSLATE_NOOP("AnalysisWindow", "Antenna VSWR")},
        {Quantity::AntennaReturnLoss, QT_TRANSLATE_NOOP("AnalysisWindow", "Antenna return loss")},
        {Quantity::AntennaMatchPct,
         QT_TRANSLATE_NOOP("AnalysisWindow", "Antenna match efficiency")},
    };
    return choices;
}

// A linear search; a quantity not in the list gets an empty name.
QString NameOf(Quantity q) {
    for (const auto& [quantity, name] : Choices()) {
        if (quantity == q) {
            return QCoreApplication::translate("AnalysisWindow", name);
        }
    }
    return {};
}

}  // namespace

// Initialisers read earlier members: m_prompts needs m_ownPrompts, m_summary and m_view need
// m_series, and LevelsOf fills m_levelNames while m_summary is built, so these members must be
// declared in that order.
AnalysisWindow::AnalysisWindow(const SampleList& samples, const std::vector<MeterConfig>& configs,
                               const QString& basePath, const AlarmSettings& alarms,
                               const std::vector<AlarmTransition>& events, AnalysisPrompts* prompts,
                               QWidget* parent, std::vector<FeederLossChange> feederLosses)
    : QWidget(parent, Qt::Window),
      m_ownPrompts(prompts == nullptr ? std::make_unique<AnalysisDialogs>() : nullptr),
      m_prompts(prompts == nullptr ? m_ownPrompts.get() : prompts),
      m_basePath(basePath),
      m_series(SeriesWithFeeder(samples, std::move(feederLosses))),
      m_summary(m_series, LevelsOf(alarms, &m_levelNames)),
      m_view(m_series.MinTime(), m_series.MaxTime()),
      m_band(alarms.Band(), configs) {
    setWindowTitle(tr("Analysis - %1").arg(QFileInfo(basePath).fileName()));
    resize(1000, 640);
    // The sensor named in the report is the status word of the first reading; it stays empty when
    // there is none.
    for (std::size_t i = 0; i < m_series.Size(); ++i) {
        if (m_series.IsReading(i)) {
            m_sensor = Latin(LogLine::StatusWord(m_series.Sample(i).status));
            break;
        }
    }

    m_plot = new AnalysisPlot(m_summary, m_view, this);
    m_overview = new OverviewStrip(m_summary, m_view, this);
    // Configurations whose date and time the clock cannot turn into a time are left unmarked.
    std::vector<qint64> configTimes;
    for (const MeterConfig& config : configs) {
        if (const auto t = m_series.Clock().EpochMs(config.date, config.timeMs)) {
            configTimes.push_back(*t);
        }
    }
    std::vector<qint64> eventTimes;
    eventTimes.reserve(events.size());
    for (const AlarmTransition& t : events) {
        eventTimes.push_back(t.timeMs);
    }
    m_plot->SetMarks(std::move(configTimes), std::move(eventTimes));
    // Only with a licensed band are the edges drawn and a worker made; its ready signal fills the
    // band box.
    if (const auto& band = m_band.Band()) {
        m_plot->SetBandEdges(std::pair{band->LowW(), band->HighW()});
        m_bandWorker = std::make_unique<BandFiguresWorker>(m_series, *band);
        connect(m_bandWorker.get(), &BandFiguresWorker::ready, this,
                &AnalysisWindow::ShowBandFigures);
    }

    auto* choices = new QHBoxLayout;
    // The antenna's match on a row of its own, under the meter's quantities it sits beside.
    auto* antennaChoices = new QHBoxLayout;
    // Each box is named by the quantity's key, and forward W and VSWR start checked. A toggle
    // rebuilds the list from every checked box in m_choices' own order, not in the order of
    // clicks.
    for (const auto& [q, name] : Choices()) {
        auto* box = new QCheckBox(tr(name), this);
        box->setObjectName(Latin(quantity::Key(q)));
        box->setChecked(q == Quantity::FwdW || q == Quantity::Vswr);
        connect(box, &QCheckBox::toggled, this, [this] {
            std::vector<Quantity> chosen;
            for (const auto& [quantity, check] : m_choices) {
                if (check->isChecked()) {
                    chosen.push_back(quantity);
                }
            }
            SetQuantities(chosen);
        });
        m_choices[q] = box;
        (quantity::IsAntenna(q) ? antennaChoices : choices)->addWidget(box);
    }
    choices->addStretch();
    antennaChoices->addStretch();

    auto* buttons = new QHBoxLayout;
    // Buttons never take keyboard focus, so clicking one leaves the focus where it was.
    const auto button = [&](const char* name, const QString& text, void (AnalysisWindow::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("fitAll", tr("Fit all"), &AnalysisWindow::FitAllClicked);
    button("goToTime", tr("Go to time…"), &AnalysisWindow::GoToTime);
    buttons->addStretch();
    button("exportCsv", tr("Export CSV…"), &AnalysisWindow::ExportCsv);
    button("exportPng", tr("Save PNG…"), &AnalysisWindow::ExportPng);
    button("exportSvg", tr("Save SVG…"), &AnalysisWindow::ExportSvg);
    button("exportPdf", tr("PDF report…"), &AnalysisWindow::ExportPdf);

    m_cursorText = new QLabel(this);
    m_rangeText = new QLabel(this);
    m_table = new QTableWidget(this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setMaximumHeight(170);
    m_tableCaption = new QLabel(this);
    m_tableCaption->setWordWrap(true);
    m_distribution = new DistributionView(this);
    m_distribution->setObjectName(QStringLiteral("distribution"));
    m_distribution->setMaximumHeight(200);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(antennaChoices);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_overview);
    layout->addWidget(m_cursorText);
    layout->addLayout(buttons);
    layout->addWidget(m_rangeText);
    auto* range = new QHBoxLayout;
    range->addWidget(m_table, 3);
    range->addWidget(m_distribution, 2);
    layout->addLayout(range);
    layout->addWidget(m_tableCaption);
    m_bandBox = new QGroupBox(tr("Licensed band"), this);
    m_bandBox->setObjectName(QStringLiteral("licensedBand"));
    m_bandFigures = new QLabel(m_bandBox);
    m_bandFigures->setObjectName(QStringLiteral("licensedBandFigures"));
    m_bandFigures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(m_bandBox))->addWidget(m_bandFigures);
    layout->addWidget(m_bandBox);

    // Pans and zooms from plot or overview refresh both and the statistics; a new marker refreshes
    // statistics and band. UpdateBand runs once now to fill the box before any marker exists, and
    // SetQuantities runs last, when every widget it updates exists.
    connect(m_plot, &AnalysisPlot::viewChanged, this, &AnalysisWindow::ViewChanged);
    connect(m_overview, &OverviewStrip::viewChanged, this, &AnalysisWindow::ViewChanged);
    connect(m_plot, &AnalysisPlot::markersChanged, this, &AnalysisWindow::UpdateStatistics);
    connect(m_plot, &AnalysisPlot::markersChanged, this, &AnalysisWindow::UpdateBand);
    UpdateBand();
    connect(m_plot, &AnalysisPlot::cursorMoved, this, &AnalysisWindow::ShowCursor);
    SetQuantities({Quantity::FwdW, Quantity::Vswr});
}

AnalysisWindow::~AnalysisWindow() = default;

// For each enabled alarm, its warning and then its critical level, when finite, becomes a level on
// the matching quantity, with a name at the same index in `names`, such as "VSWR above 2"; `names`
// is cleared first.
std::vector<TimedLevel> AnalysisWindow::LevelsOf(const AlarmSettings& alarms,
                                                 std::vector<QString>* names) {
    struct Source {
        AlarmQuantity alarm;
        Quantity quantity;
        bool below;
        const char* name;
    };
    static const Source sources[] = {
        {AlarmQuantity::VswrHigh, Quantity::Vswr, false,
         QT_TRANSLATE_NOOP("AnalysisWindow", "VSWR above")},
        {AlarmQuantity::ForwardHigh, Quantity::FwdW, false,
         QT_TRANSLATE_NOOP("AnalysisWindow", "Forward W above")},
        {AlarmQuantity::ForwardLow, Quantity::FwdW, true,
         QT_TRANSLATE_NOOP("AnalysisWindow", "Forward W below")},
        {AlarmQuantity::ReflectedHigh, Quantity::RflW, false,
         QT_TRANSLATE_NOOP("AnalysisWindow", "Reflected W above")},
    };
    std::vector<TimedLevel> levels;
    names->clear();
    for (const Source& source : sources) {
        const AlarmLimit& limit = alarms.Limit(source.alarm);
        if (!limit.enabled) {
            continue;
        }
        for (const double level : {limit.warning, limit.critical}) {
            if (std::isfinite(level)) {
                levels.push_back({source.quantity, level, source.below});
                names->push_back(QStringLiteral("%1 %2").arg(
                    QCoreApplication::translate("AnalysisWindow", source.name), Number(level)));
            }
        }
    }
    return levels;
}

// Signals are blocked while the boxes are set, so setting them does not fire toggled and call back
// in here. An empty list leaves the overview's quantity unchanged.
void AnalysisWindow::SetQuantities(const std::vector<Quantity>& quantities) {
    for (const auto& [q, box] : m_choices) {
        const QSignalBlocker block(box);
        box->setChecked(std::find(quantities.begin(), quantities.end(), q) != quantities.end());
    }
    m_plot->SetQuantities(quantities);
    if (!quantities.empty()) {
        m_overview->SetQuantity(quantities.front());
    }
    UpdateStatistics();
}

void AnalysisWindow::FitAllClicked() {
    m_view.FitAll();
    ViewChanged();
}

// The shared view has already changed; this redraws both of its pictures and refreshes the
// figures.
void AnalysisWindow::ViewChanged() {
    m_plot->update();
    m_overview->update();
    UpdateStatistics();
}

// Over the marked range when A and B are both placed, otherwise over the visible one.
RangeStats AnalysisWindow::Statistics() const {
    const auto [from, to] = m_view.ExportRange();
    return m_summary.Statistics(from, to);
}

// Example: "A-B: <start> to <end>, <duration> (1234 readings)", with "Visible:" when no complete
// marker pair exists.
QString AnalysisWindow::RangeText(const RangeStats& stats) const {
    const auto [from, to] = m_view.ExportRange();
    const RecordingClock& clock = m_series.Clock();
    return tr("%1 %2 to %3, %4 (%5 readings)")
        .arg(m_view.MarkedRange() ? tr("A-B:") : tr("Visible:"), TimeText::Iso(from, clock),
             TimeText::Iso(to, clock), Duration(to - from))
        .arg(stats.readings);
}

std::vector<RangeDistribution> AnalysisWindow::Distributions() const {
    const auto [from, to] = m_view.ExportRange();
    return RangeDistribution::Of(m_summary, m_plot->Quantities(), from, to);
}

namespace {

// Each entry points into `distributions`, so the result is only valid while that vector lives.
std::vector<RangeTable::Shown> ShownOf(const std::vector<RangeDistribution>& distributions) {
    std::vector<RangeTable::Shown> shown;
    for (const RangeDistribution& d : distributions) {
        const QString unit = Latin(quantity::Unit(d.Of()));
        shown.push_back(
            {unit.isEmpty() ? NameOf(d.Of()) : QStringLiteral("%1 (%2)").arg(NameOf(d.Of()), unit),
             &d});
    }
    return shown;
}

}  // namespace

std::vector<QStringList> AnalysisWindow::StatisticsRows() const {
    return StatisticsRows(Statistics(), Distributions());
}

// The caption as UpdateStatistics last set it.
QString AnalysisWindow::StatisticsCaption() const {
    return m_tableCaption->text();
}

std::vector<QStringList> AnalysisWindow::StatisticsRows(
    const RangeStats& stats, const std::vector<RangeDistribution>& shown) const {
    return RangeTable::Rows(stats, ShownOf(shown), m_levelNames);
}

// Range, marked flag and quantities are compared with the last computed set; an unchanged set
// returns at once, and the counter counts only real computations. The first row holds the headers,
// so the table gets one row fewer than `rows`.
void AnalysisWindow::UpdateStatistics() {
    StatisticsKey shown{m_view.ExportRange(), m_view.MarkedRange().has_value(),
                        m_plot->Quantities()};
    if (shown == m_statisticsShown) {
        return;
    }
    m_statisticsShown = std::move(shown);
    ++m_statisticsComputations;
    const RangeStats stats = Statistics();
    const std::vector<RangeDistribution> distributions = Distributions();
    m_rangeText->setText(RangeText(stats));
    const auto rows = StatisticsRows(stats, distributions);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(rows.front().size()));
    m_table->setRowCount(static_cast<int>(rows.size()) - 1);
    m_table->setHorizontalHeaderLabels(rows.front());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            m_table->setItem(static_cast<int>(r) - 1, static_cast<int>(c),
                             new QTableWidgetItem(rows[r][c]));
        }
    }
    m_table->resizeColumnsToContents();
    m_tableCaption->setText(RangeTable::Caption(ShownOf(distributions)));
    // The distribution of the first quantity shown, as the overview strip shows it.
    if (!distributions.empty()) {
        const RangeDistribution& first = distributions.front();
        std::vector<double> levels;
        // Only the alarm levels of that first quantity are shown over its distribution.
        for (const TimedLevel& level : m_summary.Levels()) {
            if (level.quantity == first.Of()) {
                levels.push_back(level.level);
            }
        }
        m_distribution->Show(
            first, std::move(levels),
            tr("Distribution of %1 (%2)")
                .arg(NameOf(first.Of()), m_view.MarkedRange() ? tr("A-B") : tr("visible range")));
    }
}

QString AnalysisWindow::BandNote() const {
    return m_band.Note();
}

// Empty until both markers are placed.
std::vector<std::pair<QString, QString>> AnalysisWindow::BandRows() const {
    const auto marked = m_view.MarkedRange();
    return marked ? m_band.Rows(m_series, marked->first, marked->second)
                  : std::vector<std::pair<QString, QString>>{};
}

// Without a band there is no worker and the box shows only the note; otherwise an ellipsis stands
// in until the worker's figures arrive, or a prompt when A and B are not both placed, which also
// cancels any request in flight.
void AnalysisWindow::UpdateBand() {
    QStringList lines{m_band.Note()};
    const auto marked = m_view.MarkedRange();
    if (m_bandWorker) {
        if (marked) {
            // A long range takes a while to scan: the figures follow when they are found.
            m_bandWorker->Request(marked->first, marked->second);
            lines << QStringLiteral(u"…");
        } else {
            m_bandWorker->Cancel();
            lines << tr("Place markers A and B for the figures between them.");
        }
    }
    m_bandFigures->setText(lines.join(u'\n'));
}

// Replaces the ellipsis with the labelled figures under the note.
void AnalysisWindow::ShowBandFigures(const BandFigures& figures) {
    QStringList lines{m_band.Note()};
    for (const auto& [label, value] : BandFiguresText::Rows(figures, m_series.Clock())) {
        lines << QStringLiteral("%1: %2").arg(label, value);
    }
    m_bandFigures->setText(lines.join(u'\n'));
}

QString AnalysisWindow::CursorText() const {
    return m_cursorText->text();
}

void AnalysisWindow::ShowCursor(qint64 time) {
    // Within a fiftieth of the view either side, so the values shown belong to what is seen.
    const std::optional<std::size_t> best =
        m_series.NearestReading(time, std::max<qint64>(m_view.Span() / 50, 1));
    // The cursor's time, then, when a reading is near, that reading's own time and each plotted
    // quantity's value and unit.
    QString text = TimeText::Iso(time, m_series.Clock());
    if (best) {
        text += QStringLiteral("   |   %1")
                    .arg(TimeText::Iso(m_series.TimeAt(*best), m_series.Clock()));
        for (const Quantity q : m_plot->Quantities()) {
            text += QStringLiteral("   %1 %2 %3")
                        .arg(NameOf(q), Number(m_series.Value(*best, q)), Latin(quantity::Unit(q)));
        }
    }
    m_cursorText->setText(text);
}

// Unhandled keys go to the base class and return, so ViewChanged only runs after one of these keys
// has moved the view.
void AnalysisWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_view.ZoomIn();
            break;
        case Qt::Key_Minus:
            m_view.ZoomOut();
            break;
        case Qt::Key_Left:
            m_view.PanSteps(-1);
            break;
        case Qt::Key_Right:
            m_view.PanSteps(1);
            break;
        case Qt::Key_Home:
            m_view.GoHome();
            break;
        case Qt::Key_End:
            m_view.GoEnd();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    ViewChanged();
}

// The dialog starts at the view's centre; CentreOn keeps the span, so the view may stop short of
// centring near either end.
void AnalysisWindow::GoToTime() {
    const qint64 centre = m_view.From() + m_view.Span() / 2;
    if (const auto time = m_prompts->ChooseTime(this, centre)) {
        m_view.CentreOn(*time);
        ViewChanged();
    }
}

QString AnalysisWindow::Suggested(const QString& suffix) const {
    return m_basePath + suffix;
}

// Always returns false, so callers can return it directly after showing the error.
bool AnalysisWindow::Failed(const QString& path) {
    m_prompts->ShowError(this, tr("Could not write %1.").arg(path));
    return false;
}

// QSaveFile writes aside and replaces the target only on commit, so a failure at any step leaves
// an existing file as it was.
bool AnalysisWindow::SaveCsv(const QString& path) {
    QSaveFile file(path);
    const auto [from, to] = m_view.ExportRange();
    if (!file.open(QIODevice::WriteOnly) ||
        !RangeExport::Write(m_series, from, to, RangeExport::Format::Csv, file) || !file.commit()) {
        return Failed(path);
    }
    return true;
}

// The widget's size, but at least 800 by 400; the painter is ended before saving so every stroke
// is in the image.
bool AnalysisWindow::SavePng(const QString& path) {
    QImage image(m_plot->size().expandedTo(QSize(800, 400)), QImage::Format_RGB32);
    QPainter painter(&image);
    m_plot->Render(painter, image.rect());
    painter.end();
    // Failed runs only when the save fails.
    return image.save(path, "PNG") || Failed(path);
}

bool AnalysisWindow::SaveSvg(const QString& path) {
    // The SVG view box matches the size drawn, so its coordinates are the widget's pixels.
    const QSize size = m_plot->size().expandedTo(QSize(800, 400));
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg)) {
        return Failed(path);
    }
    m_plot->Render(painter, QRect(QPoint(0, 0), size));
    return painter.end() || Failed(path);
}

// A4 landscape at 96 dpi, so the report's pixel-based margins and font sizes come out near their
// on-screen size; the viewport is the drawable page.
bool AnalysisWindow::SavePdf(const QString& path) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    pdf.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&pdf)) {
        return Failed(path);
    }
    RenderReport(painter, painter.viewport());
    return painter.end() || Failed(path);
}

// Three heading lines, the plot over half the page's height, then the statistics table; y is the
// baseline of the current text line.
void AnalysisWindow::RenderReport(QPainter& painter, const QRect& page) const {
    const int line = painter.fontMetrics().height() + 2;
    int y = page.top() + line;
    const auto [from, to] = m_view.ExportRange();
    const QStringList heading{
        tr("File: %1").arg(QFileInfo(m_basePath).fileName() + QStringLiteral(".log")),
        tr("Sensor: %1").arg(m_sensor),
        tr("Time range: %1 to %2")
            .arg(TimeText::Iso(from, m_series.Clock()), TimeText::Iso(to, m_series.Clock()))};
    for (const QString& text : heading) {
        painter.drawText(QPoint(page.left(), y), text);
        y += line;
    }
    // The plot shows exactly the range the heading names, whatever the window shows.
    AnalysisPlot::Titles titles;
    titles.title = tr("%1, %2").arg(
        QFileInfo(m_basePath).fileName(),
        m_view.MarkedRange() ? tr("between markers A and B") : tr("the range in view"));
    titles.time = tr("Local time");
    for (const Quantity q : m_plot->Quantities()) {
        titles.quantities.push_back(NameOf(q));
    }
    const QRect plot(page.left(), y, page.width(), page.height() / 2);
    m_plot->RenderRange(painter, plot, from, to, titles);
    y = plot.bottom() + 2 * line;
    const auto rows = StatisticsRows();
    // The names in a wide first column, the numbers right-aligned in the others.
    const int first = page.width() * 3 / 10;
    const int column =
        (page.width() - first) / std::max<int>(1, static_cast<int>(rows.front().size()) - 1);
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QRect cell = c == 0
                                   ? QRect(page.left(), y - line + 4, first, line)
                                   : QRect(page.left() + first + static_cast<int>(c - 1) * column,
                                           y - line + 4, column - 8, line);
            painter.drawText(cell, c == 0 ? Qt::AlignLeft : Qt::AlignRight, row[c]);
        }
        y += line;
    }
}

// An empty path means the user cancelled; a failed save has already shown its error, so the result
// is not used here.
void AnalysisWindow::ExportCsv() {
    const QString path = m_prompts->ChooseSaveFile(this, tr("Export CSV"), tr("CSV files (*.csv)"),
                                                   Suggested(QStringLiteral(".csv")));
    if (!path.isEmpty()) {
        SaveCsv(path);
    }
}

// Same pattern as the CSV export: cancel does nothing and a failure is reported by SavePng itself.
void AnalysisWindow::ExportPng() {
    const QString path = m_prompts->ChooseSaveFile(this, tr("Save PNG"), tr("PNG images (*.png)"),
                                                   Suggested(QStringLiteral(".png")));
    if (!path.isEmpty()) {
        SavePng(path);
    }
}

// Cancel does nothing; SaveSvg reports its own failure.
void AnalysisWindow::ExportSvg() {
    const QString path = m_prompts->ChooseSaveFile(this, tr("Save SVG"), tr("SVG images (*.svg)"),
                                                   Suggested(QStringLiteral(".svg")));
    if (!path.isEmpty()) {
        SaveSvg(path);
    }
}

// Cancel does nothing; SavePdf renders the full report and reports its own failure.
void AnalysisWindow::ExportPdf() {
    const QString path = m_prompts->ChooseSaveFile(this, tr("PDF report"), tr("PDF files (*.pdf)"),
                                                   Suggested(QStringLiteral(".pdf")));
    if (!path.isEmpty()) {
        SavePdf(path);
    }
}
