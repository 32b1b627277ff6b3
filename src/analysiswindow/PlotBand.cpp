// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/PlotBand.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct Span {
    double top = 0;  // pixel y, top < bottom on the screen
    double bottom = 0;
    bool set = false;

    void Include(double y) {
        if (!set) {
            top = bottom = y;
            set = true;
            return;
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The cells of one run: columns [first, first + spans.size()).
QPolygon Outline(const std::vector<Span>& spans, int left, const QRect& area) {
    // A pixel row r holds the values drawn at y in [r, r + 1), as a stroked point would.
    // Rows beyond the area are clipped when drawn; keep them near it so no value overflows.
    const double limitTop = area.top() - 2.0;
    const double limitBottom = area.bottom() + 2.0;
    const auto rowsOf = [&](const Span& s) {
        const auto top = static_cast<int>(std::floor(std::clamp(s.top, limitTop, limitBottom)));
        const auto bottom =
            static_cast<int>(std::floor(std::clamp(s.bottom, limitTop, limitBottom)));
        return std::pair<int, int>(top, std::max(top, bottom) + 1);  // [top, end)
    };
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(spans.size() * 4));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const int x = left + static_cast<int>(i);
        const int top = rowsOf(spans[i]).first;
        polygon.append(QPoint(x, top));
        polygon.append(QPoint(x + 1, top));
    }
    for (std::size_t i = spans.size(); i-- > 0;) {
        const int x = left + static_cast<int>(i);
        const int end = rowsOf(spans[i]).second;
        polygon.append(QPoint(x + 1, end));
        polygon.append(QPoint(x, end));
    }
    return polygon;
}

}  // namespace

std::vector<PlotBand::Run> PlotBand::Runs(const std::vector<SummaryColumn>& columns,
                                          const QRect& area, double low, double high) {
    std::vector<Run> runs;
    if (!(high > low)) {
        return runs;
    }
    const double scale = area.height() / (high - low);
    const auto yOf = [&](float v) {
        return area.bottom() - (static_cast<double>(v) - low) * scale;
    };

    std::vector<Span> spans;  // the current run, from column `first`
    QPolygonF line;           // its columns' centres while each fits in one row
    bool thin = true;
    std::size_t first = 0;
    std::size_t previous = 0;  // the run's last column with a value
    const auto flush = [&] {
        if (line.size() > 1 && thin) {
            runs.push_back({std::move(line), {}});
        } else if (!spans.empty()) {
            runs.push_back({{}, Outline(spans, area.left() + static_cast<int>(first), area)});
        }
        spans.clear();
        line.clear();
        thin = true;
    };
    bool broken = false;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const SummaryColumn& c = columns[x];
        broken = broken || c.gap;
        if (!c.HasValue()) {
            continue;
        }
        const double top = yOf(c.max);
        const double bottom = yOf(c.min);
        const auto own = [&] {
            thin = thin && std::floor(top) == std::floor(bottom);
            if (thin) {
                line.append(QPointF(area.left() + static_cast<double>(x) + 0.5, top));
            }
        };
        if (broken || spans.empty()) {
            flush();
            first = x;
            spans.resize(1);
            spans[0].Include(top);
            spans[0].Include(bottom);
            own();
            previous = x;
            broken = false;
            continue;
        }
        // The line from the previous column's nearer end to this column's nearer end, or level
        // through their overlap; each column it crosses covers the rows it passes there.
        const Span& before = spans[previous - first];
        double from = 0;
        double to = 0;
        if (bottom < before.top) {
            from = before.top;
            to = bottom;
        } else if (top > before.bottom) {
            from = before.bottom;
            to = top;
        } else {
            from = to = (std::max(top, before.top) + std::min(bottom, before.bottom)) / 2;
        }
        spans.resize(x - first + 1);
        const double length = static_cast<double>(x - previous);
        const auto yAt = [&](double dx) { return from + (to - from) * dx / length; };
        for (std::size_t column = previous; column <= x; ++column) {
            const double start = std::max(0.0, static_cast<double>(column - previous) - 0.5);
            const double end = std::min(length, static_cast<double>(column - previous) + 0.5);
            Span& span = spans[column - first];
            span.Include(yAt(start));
            span.Include(yAt(end));
        }
        spans[x - first].Include(top);
        spans[x - first].Include(bottom);
        own();
        previous = x;
    }
    flush();
    return runs;
}

void PlotBand::Draw(QPainter& painter, const std::vector<Run>& runs, const QColor& color) {
    painter.save();
    QPen pen(color, 1);
    pen.setCosmetic(true);
    painter.setBrush(color);
    for (const Run& run : runs) {
        if (!run.line.isEmpty()) {
            painter.setPen(pen);
            painter.drawPolyline(run.line);
        } else {
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(run.cells);
        }
    }
    painter.restore();
}
