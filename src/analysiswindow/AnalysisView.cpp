// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "analysiswindow/AnalysisView.h"

#include <algorithm>
#include <cmath>

// last is raised to at least first + 2 ms, so a recording of a single instant still has a valid
// span; the view starts showing everything.
AnalysisView::AnalysisView(qint64 first, qint64 last)
    : m_first(first), m_last(std::max(last, first + kMinSpanMs)), m_from(m_first), m_to(m_last) {}

qint64 AnalysisView::Clamp(qint64 time) const {
    return std::clamp(time, m_first, m_last);
}

void AnalysisView::FitAll() {
    m_from = m_first;
    m_to = m_last;
}

// Example with a recording of 0 to 1000: Show(100, 100) becomes 99 to 101; Show(1000, 1000) gives
// middle 1000, from 999, to 1000, then from 998, so the minimum span is kept by moving away from
// the end.
void AnalysisView::Show(qint64 from, qint64 to) {
    if (to < from) {
        std::swap(from, to);
    }
    from = Clamp(from);
    to = Clamp(to);
    if (to - from < kMinSpanMs) {
        const qint64 middle = from + (to - from) / 2;
        from = std::max(m_first, middle - kMinSpanMs / 2);
        to = std::min(m_last, from + kMinSpanMs);
        from = to - kMinSpanMs;
    }
    m_from = from;
    m_to = to;
}

// Zero, negative, infinite and NaN factors are ignored. Example: view 0 to 1000, anchor 250,
// factor 0.5: span 500, share 0.25, from 250 - 125 = 125, to 625, so the anchor stays a quarter of
// the way across. The new span lies between 2 ms and the whole recording, and from is clamped to
// keep it inside.
void AnalysisView::ZoomAbout(qint64 anchor, double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        return;
    }
    anchor = std::clamp(anchor, m_from, m_to);
    const double full = static_cast<double>(m_last - m_first);
    const double span =
        std::clamp(static_cast<double>(Span()) * factor, static_cast<double>(kMinSpanMs), full);
    const double share =
        Span() > 0 ? static_cast<double>(anchor - m_from) / static_cast<double>(Span()) : 0.5;
    auto from = static_cast<qint64>(std::llround(static_cast<double>(anchor) - span * share));
    auto length = static_cast<qint64>(std::llround(span));
    from = std::clamp(from, m_first, m_last - length);
    m_from = from;
    m_to = from + length;
}

// The span is kept; from is clamped so the range never runs past either end of the recording.
void AnalysisView::PanBy(qint64 ms) {
    const qint64 span = Span();
    m_from = std::clamp(m_from + ms, m_first, m_last - span);
    m_to = m_from + span;
}

// Alternates A, B, A; each marker is clamped into the recording.
void AnalysisView::PlaceMarker(qint64 time) {
    (m_nextIsB ? m_b : m_a) = Clamp(time);
    m_nextIsB = !m_nextIsB;
}

void AnalysisView::ClearMarkers() {
    m_a.reset();
    m_b.reset();
    m_nextIsB = false;
}

std::optional<std::pair<qint64, qint64>> AnalysisView::MarkedRange() const {
    if (!m_a || !m_b) {
        return std::nullopt;
    }
    return std::pair{std::min(*m_a, *m_b), std::max(*m_a, *m_b)};
}

std::pair<qint64, qint64> AnalysisView::ExportRange() const {
    return MarkedRange().value_or(std::pair{m_from, m_to});
}

// A zero or negative width maps everything to From. Example: x 250 on width 500 over a 1000 ms
// span gives From + 500.
qint64 AnalysisView::TimeAt(double x, int width) const {
    if (width <= 0) {
        return m_from;
    }
    return m_from + static_cast<qint64>(std::llround(x / width * static_cast<double>(Span())));
}

// The inverse of TimeAt, unrounded and not clamped to the width.
double AnalysisView::XOf(qint64 time, int width) const {
    return static_cast<double>(time - m_from) / static_cast<double>(Span()) * width;
}
