// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportPdf.h"

#include "analysis/NiceTicks.h"
#include "analysis/TimeText.h"
#include "logtool/report/DistributionFigures.h"
#include "logtool/report/LicensedBandFigures.h"
#include "logtool/report/PeriodReport.h"
#include "logtool/report/QuantityFigures.h"
#include "logtool/report/ReportNumber.h"

#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// In the writer's units, which are pixels at the 96 dpi set in Write.
constexpr int kMargin = 40;
// Listed on a day's page; the JSON lists more.
constexpr int kExcursionsOnADay = 4;

// Hours are not wrapped at 24 and milliseconds are dropped: 90061000 ms gives 90061 s, shown as
// "25:01:01".
QString Duration(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The date's digits are split as year, month and day: date / 10000, date / 100 % 100 and date %
// 100, zero-padded to 4, 2 and 2.
QString DayText(std::int32_t date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

template <class Figure>
const Figure* FigureOf(const DayAccumulator& day) {
    for (const auto& figure : day.Figures()) {
        if (const auto* f = dynamic_cast<const Figure*>(figure.get())) {
            return f;
        }
    }
    return nullptr;
}

// An empty text stands for a missing value and is shown as "-".
QString Dash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Antenna rows only where a loss above 0 dB made them differ from the meter's.
bool ShowsAntenna(const PeriodReport& report) {
    const std::optional<double> highest = report.FeederLosses().HighestDb();
    return highest && *highest > 0;
}

// A recorded power, at the precision it was recorded in.
QString Watts(double w) {
    // Cast to float so the figure prints in the shortest form of single precision.
    return Dash(report_number::Value(static_cast<float>(w))) + QStringLiteral(" W");
}

// Draws `text` and moves `y` one line down.
void Say(QPainter& painter, int x, int& y, const QString& text) {
    painter.drawText(QPoint(x, y), text);
    // drawText puts y on the baseline; moving down by the font's height plus 2 starts the next
    // line.
    y += painter.fontMetrics().height() + 2;
}

void Title(QPainter& painter, int& y, const QString& text) {
    QFont font = painter.font();
    const QFont normal = font;
    // The title font is 1.6 times the size and bold; y first moves by its ascent so the text sits
    // below the current y, then the normal font is restored.
    font.setPointSizeF(normal.pointSizeF() * 1.6);
    font.setBold(true);
    painter.setFont(font);
    y += painter.fontMetrics().ascent();
    Say(painter, kMargin, y, text);
    painter.setFont(normal);
    // Leaves half a line of the normal font under the title.
    y += painter.fontMetrics().height() / 2;
}

void Table(QPainter& painter, int& y, int width, const std::vector<QStringList>& rows) {
    if (rows.empty()) {
        return;
    }
    const int line = painter.fontMetrics().height() + 2;
    // The first column as wide as its longest text, the others share the rest.
    int first = 0;
    for (const QStringList& row : rows) {
        // row.value(0) is empty for an empty row; 16 units of padding follow the longest first
        // cell.
        first = std::max(first, painter.fontMetrics().horizontalAdvance(row.value(0)) + 16);
    }
    // Capped at half the width, so a long name cannot crowd out the other columns.
    first = std::min(first, width / 2);
    // The header row sets the column count; the max with 1 avoids dividing by zero for a
    // one-column table. Example: width 1000, first 200, 6 columns gives (1000 - 200) / 5 = 160
    // each.
    const int column =
        (width - first) / std::max<int>(1, static_cast<int>(rows.front().size()) - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        QFont font = painter.font();
        // Only the header row is bold.
        font.setBold(r == 0);
        painter.setFont(font);
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Each cell ends 4 units below y, so the row's text sits just above the baseline y;
            // every column but the first is 8 narrower, leaving a gap before the next
            // right-aligned column.
            const QRect cell = c == 0 ? QRect(kMargin, y - line + 4, first, line)
                                      : QRect(kMargin + first + static_cast<int>(c - 1) * column,
                                              y - line + 4, column - 8, line);
            painter.drawText(cell, c == 0 ? Qt::AlignLeft : Qt::AlignRight, row[c]);
        }
        y += line;
    }
    // Leaves the painter non-bold for the text that follows.
    QFont font = painter.font();
    font.setBold(false);
    painter.setFont(font);
}

std::vector<QStringList> QuantityRows(const DayAccumulator& day, bool antenna) {
    // The header row always comes first: name, count, minimum, one column per percentile, maximum
    // and mean.
    std::vector<QStringList> rows{
        {QStringLiteral("Quantity"), QStringLiteral("Readings"), QStringLiteral("Minimum")}};
    for (const double p : RangeDistribution::kPercents) {
        rows.front() << QStringLiteral("p%1").arg(p);
    }
    rows.front() << QStringLiteral("Maximum") << QStringLiteral("Mean");
    const QuantityFigures* figures = FigureOf<QuantityFigures>(day);
    const DistributionFigures* distribution = FigureOf<DistributionFigures>(day);
    // Without both figures only the header row is returned.
    if (figures == nullptr || distribution == nullptr) {
        return rows;
    }
    for (const Quantity q : quantity::kAll) {
        // Antenna quantities appear only when a feeder loss above 0 dB made them differ.
        if (quantity::IsAntenna(q) && !antenna) {
            continue;
        }
        const QuantityFigures::Figures f = figures->Of(q);
        const std::string_view unit = quantity::Unit(q);
        QString name = QString::fromLatin1(quantity::Name(q).data(),
                                           static_cast<qsizetype>(quantity::Name(q).size()));
        if (!unit.empty()) {
            name += QStringLiteral(" (%1)").arg(
                QString::fromLatin1(unit.data(), qsizetype(unit.size())));
        }
        QStringList row{name, QString::number(f.count), Dash(report_number::Value(f.min))};
        for (const double p : RangeDistribution::kPercents) {
            // Read values are floats; a percentile is one, or the middle of two close ones.
            row << Dash(report_number::Value(static_cast<float>(distribution->Percentile(q, p))));
        }
        row << Dash(report_number::Value(f.max)) << Dash(report_number::Computed(f.mean));
        rows.push_back(row);
    }
    return rows;
}

QString WeightsNote() {
    return QStringLiteral(
        "Mean: over the readings, each once. Percentiles p1 to p99: over the time, each reading "
        "for the time it stood (gaps left out), nearest rank, within 0.4 %.");
}

QString FeederNote(const PeriodReport& report) {
    const FeederLossTimeline& feeder = report.FeederLosses();
    const std::optional<double> lowest = feeder.LowestDb();
    const std::optional<double> highest = feeder.HighestDb();
    // Empty when no loss above 0 dB is known; a single loss shows one number, else the range from
    // lowest to highest.
    if (!highest || *highest <= 0) {
        return {};
    }
    const QString loss =
        *lowest == *highest
            ? QStringLiteral("%1 dB").arg(report_number::Computed(*highest))
            : QStringLiteral("%1 to %2 dB")
                  .arg(report_number::Computed(*lowest), report_number::Computed(*highest));
    return QStringLiteral("Antenna values: through a feeder loss of %1 (%2).")
        .arg(loss, feeder.Given() ? QStringLiteral("given")
                                  : QStringLiteral("as the recordings "
                                                   "noted it"));
}

QString Side(const BandExcursion& e) {
    return e.above ? QStringLiteral("above") : QStringLiteral("below");
}

// The band's times and excursions in a few lines; none without a band.
QStringList BandLines(const PeriodReport& report, const DayAccumulator& day, int listed) {
    // A day without the band figure, or a report without a band, gets no lines.
    const LicensedBandFigures* band = FigureOf<LicensedBandFigures>(day);
    if (band == nullptr || !band->Band()) {
        return {};
    }
    const BandFigures& f = band->Figures();
    QStringList lines{
        QStringLiteral("Licensed band %1: below %2, inside %3, above %4, unknown (gaps, meter "
                       "lost) %5; excursions: %6")
            .arg(band->Band()->Text(), Duration(f.belowMs), Duration(f.insideMs),
                 Duration(f.aboveMs), Duration(f.unknownMs))
            .arg(f.excursions)};
    // One excursion: its side, start and end times, duration, and the extreme power reached.
    const auto text = [&](const BandExcursion& e) {
        return QStringLiteral("%1 from %2 to %3 (%4), %5 %6")
            .arg(Side(e), TimeText::Iso(e.start, report.Clock()),
                 TimeText::Iso(e.end, report.Clock()), Duration(e.DurationMs()),
                 e.above ? QStringLiteral("highest") : QStringLiteral("lowest"), Watts(e.extreme));
    };
    if (f.longest) {
        lines << QStringLiteral("Longest excursion: ") + text(*f.longest);
    }
    // At most `listed` excursions, and no more than the figure holds.
    for (int i = 0; i < listed && i < static_cast<int>(f.listed.size()); ++i) {
        lines << QStringLiteral("  ") + text(f.listed[static_cast<std::size_t>(i)]);
    }
    // The count still left is the total excursions minus `listed`, e.g. 10 excursions with 4
    // listed adds "... and 6 more"; a `listed` of 0, as on the summary page, adds no such line.
    if (listed > 0 && f.excursions > static_cast<std::uint64_t>(listed)) {
        lines << QStringLiteral("  ... and %1 more (the JSON lists them)")
                     .arg(f.excursions - static_cast<std::uint64_t>(listed));
    }
    return lines;
}

// A two-column table of covered time, gap time and the parts of the gaps, each as h:mm:ss.
std::vector<QStringList> TimeRows(const DayAccumulator& day) {
    return {{QStringLiteral("Time"), QStringLiteral("h:mm:ss")},
            {QStringLiteral("With readings"), Duration(day.CoveredMs())},
            {QStringLiteral("Without readings (%1 gaps)").arg(day.Gaps()), Duration(day.GapMs())},
            {QStringLiteral("  of it: meter lost"), Duration(day.MeterLostMs())},
            {QStringLiteral("  of it: no sensor"), Duration(day.NoSensorMs())}};
}

std::vector<QStringList> AlarmRows(const DayAccumulator& day) {
    // A header of the alarm states, then one row per alarm quantity with the time spent in each
    // state.
    std::vector<QStringList> rows{{QStringLiteral("Alarm")}};
    for (int s = 0; s < DayAccumulator::kAlarmStates; ++s) {
        rows.front() << QString::fromLatin1(AlarmStateCaption(DayAccumulator::StateAt(s)));
    }
    for (const AlarmQuantity alarm : kAlarmQuantities) {
        QStringList row{QString::fromLatin1(AlarmQuantityCaption(alarm))};
        for (int s = 0; s < DayAccumulator::kAlarmStates; ++s) {
            row << Duration(day.AlarmMs(alarm, DayAccumulator::StateAt(s)));
        }
        rows.push_back(row);
    }
    return rows;
}

// One quantity over the day: the band of minimum to maximum of each column in grey, the mean as
// a black line, the day's hours below and a legend above.
void Plot(QPainter& painter, const QRect& area, const DayAccumulator& day,
          const std::vector<DayAccumulator::PlotColumn>& columns, const QString& label,
          const std::optional<LicensedBand>& band = std::nullopt) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    // Room on the left for value labels as wide as "0000.000" plus one line, and one line above
    // for the legend; the bottom leaves two lines for the hour labels and the axis caption.
    const QRect frame(area.left() + metrics.horizontalAdvance(QStringLiteral("0000.000")) + line,
                      area.top() + line + 4, 0, 0);
    const QRect plot(frame.topLeft(), QPoint(area.right() - 8, area.bottom() - 2 * line - 4));
    // The legend, above the plot.
    painter.setPen(Qt::black);
    painter.drawText(QPoint(plot.left(), area.top() + metrics.ascent()), label);
    // Legend entries run left to right after the label: grey box, then mean line, then band edges
    // if there is a band.
    const int legend = plot.left() + metrics.horizontalAdvance(label) + 3 * line;
    painter.fillRect(QRect(legend, area.top() + 2, 2 * line, line - 4), QColor(190, 190, 190));
    painter.drawText(QPoint(legend + 2 * line + 6, area.top() + metrics.ascent()),
                     QStringLiteral("minimum to maximum per 5 minutes"));
    const int meanKey =
        legend + 2 * line + 12 +
        metrics.horizontalAdvance(QStringLiteral("minimum to maximum per 5 minutes")) + 2 * line;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(meanKey, area.top() + line / 2, meanKey + 2 * line, area.top() + line / 2);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(meanKey + 2 * line + 6, area.top() + metrics.ascent()),
                     QStringLiteral("mean per 5 minutes"));
    const QPen edgePen(Qt::black, 1.2, Qt::DashLine);
    if (band) {
        const int bandKey = meanKey + 2 * line + 12 +
                            metrics.horizontalAdvance(QStringLiteral("mean per 5 minutes")) +
                            2 * line;
        painter.setPen(edgePen);
        painter.drawLine(bandKey, area.top() + line / 2, bandKey + 2 * line, area.top() + line / 2);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(bandKey + 2 * line + 6, area.top() + metrics.ascent()),
                         QStringLiteral("licensed band edges (%1 W, %2 W)")
                             .arg(report_number::Computed(band->LowW()),
                                  report_number::Computed(band->HighW())));
    }

    // Stay infinite when no column has a value, which the test below turns into "no readings".
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    for (const DayAccumulator::PlotColumn& c : columns) {
        if (c.HasValue()) {
            low = std::min(low, c.min);
            high = std::max(high, c.max);
        }
    }
    painter.drawRect(plot);
    // The hours of the day along the bottom.
    const int hours = static_cast<int>((day.End() - day.Start() + 1800000) / 3600000);
    for (int h = 0; h <= hours; h += 3) {
        // Ticks every 3 hours spread evenly over the width; max with 1 avoids dividing by zero on
        // a day shorter than half an hour.
        const int x = plot.left() + plot.width() * h / std::max(hours, 1);
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
        const QString text = QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        painter.drawText(
            QPoint(x - metrics.horizontalAdvance(text) / 2, plot.bottom() + 4 + metrics.ascent()),
            text);
    }
    const QString axis = QStringLiteral("local time (hours of %1)").arg(DayText(day.Date()));
    painter.drawText(QPoint(plot.center().x() - metrics.horizontalAdvance(axis) / 2,
                            plot.bottom() + 4 + line + metrics.ascent()),
                     axis);
    // Written as !(low <= high) so that a NaN bound also shows "no readings".
    if (!(low <= high)) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("no readings"));
        return;
    }
    // Ticks at round values; a flat day gets its axis from the same rule. The band's edges are
    // always in sight.
    double from = static_cast<double>(low);
    double to = static_cast<double>(high);
    // The scale widens to take in the band's edges.
    if (band) {
        from = std::min(from, band->LowW());
        to = std::max(to, band->HighW());
    }
    const NiceAxis scale = NiceTicks::Axis(from, to, 4);
    const double lo = scale.low;
    const double hi = scale.high;
    // Maps a value linearly from the axis's low at the plot's bottom to its high at the top.
    const auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    for (std::size_t i = 0; i < scale.ticks.size(); ++i) {
        const int y = static_cast<int>(std::lround(yOf(scale.ticks[i])));
        painter.drawLine(plot.left(), y, plot.right(), y);
        const QString& text = scale.labels[i];
        painter.setPen(Qt::black);
        painter.drawText(
            QPoint(plot.left() - 6 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2),
            text);
        painter.setPen(QPen(QColor(120, 120, 120), 1, Qt::DotLine));
    }
    // Columns share the width evenly: a plot 960 wide with 288 columns gives each 3.33.
    const double width = static_cast<double>(plot.width()) / static_cast<double>(columns.size());
    QPainterPath mean;
    bool drawing = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const DayAccumulator::PlotColumn& c = columns[i];
        // A column without a value ends the mean line; the next valued column starts a new piece
        // with moveTo.
        if (!c.HasValue()) {
            drawing = false;
            continue;
        }
        const double x = plot.left() + width * static_cast<double>(i);
        const double top = yOf(static_cast<double>(c.max));
        const double bottom = yOf(static_cast<double>(c.min));
        // At least 1 high, so a column whose minimum equals its maximum still shows.
        painter.fillRect(QRectF(x, top, width, std::max(1.0, bottom - top)), QColor(190, 190, 190));
        const QPointF point(x + width / 2, yOf(c.Mean()));
        if (drawing) {
            mean.lineTo(point);
        } else {
            mean.moveTo(point);
            drawing = true;
        }
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPath(mean);
    // The dashed band edges go on top of the grey bands and the mean line.
    if (band) {
        painter.setPen(edgePen);
        for (const double edge : {band->LowW(), band->HighW()}) {
            const double y = yOf(edge);
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    painter.setPen(Qt::black);
}

}  // namespace

void ReportPdf::SummaryPage(QPainter& painter, const PeriodReport& report) {
    const QRect page = painter.viewport();
    // y is the running baseline, moved down by each call below.
    int y = kMargin;
    Title(painter, y, QStringLiteral("Power meter report"));
    const std::optional<qint64> from = report.From();
    const std::optional<qint64> to = report.To();
    // The period is shown only when both its start and end are known.
    Say(painter, kMargin, y,
        from && to
            ? QStringLiteral("Period: %1 to %2")
                  .arg(TimeText::Iso(*from, report.Clock()), TimeText::Iso(*to, report.Clock()))
            : QStringLiteral("Period: no readings"));
    const DayAccumulator& period = report.Period();
    Say(painter, kMargin, y,
        QStringLiteral("%1 recordings, %2 days, %3 readings, %4 configuration changes, %5 "
                       "problems")
            .arg(report.Recordings().size())
            .arg(report.Days().size())
            .arg(period.Readings())
            .arg(period.ConfigChanges())
            .arg(report.Problems().size()));
    y += 8;
    const int width = page.width() - 2 * kMargin;
    // Antenna rows follow the same rule as on each day's page.
    Table(painter, y, width, QuantityRows(period, ShowsAntenna(report)));
    Say(painter, kMargin, y, WeightsNote());
    if (const QString feeder = FeederNote(report); !feeder.isEmpty()) {
        Say(painter, kMargin, y, feeder);
    }
    y += 8;
    // The time table takes half the width.
    Table(painter, y, width / 2, TimeRows(period));
    y += 8;
    // With 0 listed, the summary shows the band's times and longest excursion but no list.
    for (const QString& text : BandLines(report, period, 0)) {
        Say(painter, kMargin, y, text);
    }
    y += 8;
    Table(painter, y, width, AlarmRows(period));
    y += 8;
    const int line = painter.fontMetrics().height() + 2;
    // Problems are listed until the next line would pass the bottom margin, then one closing line
    // ends the list.
    for (const PeriodReport::Problem& p : report.Problems()) {
        if (y > page.height() - kMargin - line) {
            Say(painter, kMargin, y, QStringLiteral("... and more problems (see the CSV or JSON)"));
            break;
        }
        Say(painter, kMargin, y,
            QStringLiteral("Problem: %1%2: %3")
                .arg(p.file, p.line > 0 ? QStringLiteral(" line %1").arg(p.line) : QString(),
                     p.text));
    }
}

void ReportPdf::DayPage(QPainter& painter, const PeriodReport& report, std::int32_t date) {
    const DayAccumulator& day = report.Days().at(date);
    const QRect page = painter.viewport();
    int y = kMargin;
    // The page shows the day's counts, its quantity table and band lines, then two plots below.
    Title(painter, y, QStringLiteral("Day %1").arg(DayText(date)));
    Say(painter, kMargin, y,
        QStringLiteral("%1 readings; time with readings %2, without %3 (stretches: %4, of "
                       "it meter lost %5); configuration changes: %6")
            .arg(day.Readings())
            .arg(Duration(day.CoveredMs()), Duration(day.GapMs()))
            .arg(day.Gaps())
            .arg(Duration(day.MeterLostMs()))
            .arg(day.ConfigChanges()));
    y += 4;
    Table(painter, y, page.width() - 2 * kMargin, QuantityRows(day, ShowsAntenna(report)));
    Say(painter, kMargin, y, WeightsNote());
    for (const QString& text : BandLines(report, day, kExcursionsOnADay)) {
        Say(painter, kMargin, y, text);
    }
    y += 4;
    // The space left is split between the forward power and VSWR plots, each 8 shorter to leave a
    // gap.
    const int plotHeight = (page.height() - y - kMargin) / 2;
    const QRect first(kMargin, y, page.width() - 2 * kMargin, plotHeight - 8);
    const QRect second(kMargin, y + plotHeight, page.width() - 2 * kMargin, plotHeight - 8);
    // Only the forward power plot shows the band's edges.
    Plot(painter, first, day, day.ForwardPlot(), QStringLiteral("Forward power (W)"),
         report.Band());
    Plot(painter, second, day, day.VswrPlot(), QStringLiteral("VSWR"));
}

bool ReportPdf::Write(const PeriodReport& report, QIODevice& out) {
    // The PDF is written straight to `out`: A4 landscape at 96 dpi, so page units are pixels.
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    pdf.setTitle(QStringLiteral("Power meter report"));
    pdf.setCreator(QStringLiteral("vovaze-log"));
    QPainter painter;
    // Fails when the painter cannot start on the writer.
    if (!painter.begin(&pdf)) {
        return false;
    }
    // The summary is page 0, then one page per day; a failed new page ends the painter and gives
    // false.
    for (int page = 0; page < Pages(report); ++page) {
        if (page > 0 && !pdf.newPage()) {
            painter.end();
            return false;
        }
        DrawPage(painter, report, page);
    }
    // The result of end tells whether the document was finished.
    return painter.end();
}

int ReportPdf::Pages(const PeriodReport& report) {
    // One summary page plus one page per day.
    return 1 + static_cast<int>(report.Days().size());
}

void ReportPdf::DrawPage(QPainter& painter, const PeriodReport& report, int page) {
    // Page 0, or any negative page, is the summary.
    if (page <= 0) {
        SummaryPage(painter, report);
        return;
    }
    auto day = report.Days().begin();
    // Page 1 is the first day in the order of Days(); a page beyond the last day draws the last
    // day.
    std::advance(day, std::min<std::ptrdiff_t>(page - 1, std::ptrdiff_t(report.Days().size()) - 1));
    if (day != report.Days().end()) {
        DayPage(painter, report, day->first);
    }
}
