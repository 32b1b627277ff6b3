// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logtool/report/ReportPdf.h"

#include "analysis/NiceTicks.h"
#include "analysis/TimeText.h"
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

constexpr int kMargin = 40;

QString Duration(qint64 ms) {
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString DayText(std::int32_t date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

const QuantityFigures* QuantitiesOf(const DayAccumulator& day) {
    for (const auto& figure : day.Figures()) {
        if (const auto* q = dynamic_cast<const QuantityFigures*>(figure.get())) {
            return q;
        }
    }
    return nullptr;
}

// Draws `text` and moves `y` one line down.
void Say(QPainter& painter, int x, int& y, const QString& text) {
    painter.drawText(QPoint(x, y), text);
    y += painter.fontMetrics().height() + 2;
}

void Title(QPainter& painter, int& y, const QString& text) {
    QFont font = painter.font();
    const QFont normal = font;
    font.setPointSizeF(normal.pointSizeF() * 1.6);
    font.setBold(true);
    painter.setFont(font);
    y += painter.fontMetrics().ascent();
    Say(painter, kMargin, y, text);
    painter.setFont(normal);
    y += painter.fontMetrics().height() / 2;
}

void Table(QPainter& painter, int& y, int width, const std::vector<QStringList>& rows) {
    if (rows.empty()) {
        return;
    }
    const int line = painter.fontMetrics().height() + 2;
    const int first = width * 3 / 10;
    const int column =
        (width - first) / std::max<int>(1, static_cast<int>(rows.front().size()) - 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        QFont font = painter.font();
        font.setBold(r == 0);
        painter.setFont(font);
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QRect cell = c == 0 ? QRect(kMargin, y - line + 4, first, line)
                                      : QRect(kMargin + first + static_cast<int>(c - 1) * column,
                                              y - line + 4, column - 8, line);
            painter.drawText(cell, c == 0 ? Qt::AlignLeft : Qt::AlignRight, row[c]);
        }
        y += line;
    }
    QFont font = painter.font();
    font.setBold(false);
    painter.setFont(font);
}

std::vector<QStringList> QuantityRows(const DayAccumulator& day) {
    std::vector<QStringList> rows{{QStringLiteral("Quantity"), QStringLiteral("Readings"),
                                   QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                                   QStringLiteral("Mean")}};
    const QuantityFigures* figures = QuantitiesOf(day);
    if (figures == nullptr) {
        return rows;
    }
    for (const Quantity q : quantity::kAll) {
        const QuantityFigures::Figures f = figures->Of(q);
        const std::string_view unit = quantity::Unit(q);
        QString name = QString::fromLatin1(quantity::Name(q).data(),
                                           static_cast<qsizetype>(quantity::Name(q).size()));
        if (!unit.empty()) {
            name += QStringLiteral(" (%1)").arg(
                QString::fromLatin1(unit.data(), qsizetype(unit.size())));
        }
        const auto dash = [](const QString& text) {
            return text.isEmpty() ? QStringLiteral("-") : text;
        };
        rows.push_back({name, QString::number(f.count), dash(report_number::Value(f.min)),
                        dash(report_number::Value(f.max)), dash(report_number::Computed(f.mean))});
    }
    return rows;
}

std::vector<QStringList> TimeRows(const DayAccumulator& day) {
    return {{QStringLiteral("Time"), QStringLiteral("h:mm:ss")},
            {QStringLiteral("With readings"), Duration(day.CoveredMs())},
            {QStringLiteral("Without readings (%1 gaps)").arg(day.Gaps()), Duration(day.GapMs())},
            {QStringLiteral("  of it: meter lost"), Duration(day.MeterLostMs())},
            {QStringLiteral("  of it: no sensor"), Duration(day.NoSensorMs())}};
}

std::vector<QStringList> AlarmRows(const DayAccumulator& day) {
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
          const std::vector<DayAccumulator::PlotColumn>& columns, const QString& label) {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const QRect frame(area.left() + metrics.horizontalAdvance(QStringLiteral("0000.000")) + line,
                      area.top() + line + 4, 0, 0);
    const QRect plot(frame.topLeft(), QPoint(area.right() - 8, area.bottom() - 2 * line - 4));
    // The legend, above the plot.
    painter.setPen(Qt::black);
    painter.drawText(QPoint(plot.left(), area.top() + metrics.ascent()), label);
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
    if (!(low <= high)) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("no readings"));
        return;
    }
    // Ticks at round values; a flat day gets its axis from the same rule.
    const NiceAxis scale = NiceTicks::Axis(static_cast<double>(low), static_cast<double>(high), 4);
    const double lo = scale.low;
    const double hi = scale.high;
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
    const double width = static_cast<double>(plot.width()) / static_cast<double>(columns.size());
    QPainterPath mean;
    bool drawing = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const DayAccumulator::PlotColumn& c = columns[i];
        if (!c.HasValue()) {
            drawing = false;
            continue;
        }
        const double x = plot.left() + width * static_cast<double>(i);
        const double top = yOf(static_cast<double>(c.max));
        const double bottom = yOf(static_cast<double>(c.min));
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
    painter.setPen(Qt::black);
}

}  // namespace

void ReportPdf::SummaryPage(QPainter& painter, const PeriodReport& report) {
    const QRect page = painter.viewport();
    int y = kMargin;
    Title(painter, y, QStringLiteral("Power meter report"));
    const std::optional<qint64> from = report.From();
    const std::optional<qint64> to = report.To();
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
    Table(painter, y, width, QuantityRows(period));
    y += 8;
    Table(painter, y, width / 2, TimeRows(period));
    y += 8;
    Table(painter, y, width, AlarmRows(period));
    y += 8;
    const int line = painter.fontMetrics().height() + 2;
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
    Title(painter, y, QStringLiteral("Day %1").arg(DayText(date)));
    Say(painter, kMargin, y,
        QStringLiteral("%1 readings; time with readings %2, without %3 (stretches: %4, of "
                       "it meter lost %5); configuration changes: %6")
            .arg(day.Readings())
            .arg(Duration(day.CoveredMs()), Duration(day.GapMs()))
            .arg(day.Gaps())
            .arg(Duration(day.MeterLostMs()))
            .arg(day.ConfigChanges()));
    const int plotHeight = (page.height() - y - kMargin) / 2;
    const QRect first(kMargin, y, page.width() - 2 * kMargin, plotHeight - 8);
    const QRect second(kMargin, y + plotHeight, page.width() - 2 * kMargin, plotHeight - 8);
    Plot(painter, first, day, day.ForwardPlot(), QStringLiteral("Forward power (W)"));
    Plot(painter, second, day, day.VswrPlot(), QStringLiteral("VSWR"));
}

bool ReportPdf::Write(const PeriodReport& report, QIODevice& out) {
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setResolution(96);
    pdf.setTitle(QStringLiteral("Power meter report"));
    pdf.setCreator(QStringLiteral("vovaze-log"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        return false;
    }
    for (int page = 0; page < Pages(report); ++page) {
        if (page > 0 && !pdf.newPage()) {
            painter.end();
            return false;
        }
        DrawPage(painter, report, page);
    }
    return painter.end();
}

int ReportPdf::Pages(const PeriodReport& report) {
    return 1 + static_cast<int>(report.Days().size());
}

void ReportPdf::DrawPage(QPainter& painter, const PeriodReport& report, int page) {
    if (page <= 0) {
        SummaryPage(painter, report);
        return;
    }
    auto day = report.Days().begin();
    std::advance(day, std::min<std::ptrdiff_t>(page - 1, std::ptrdiff_t(report.Days().size()) - 1));
    if (day != report.Days().end()) {
        DayPage(painter, report, day->first);
    }
}
