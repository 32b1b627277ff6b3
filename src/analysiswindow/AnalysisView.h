// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>

// What the analysis window looks at: the visible time range inside the recording's, and the
// markers A and B. Times are ms since the epoch; every change keeps the range inside the
// recording and no narrower than the smallest span the time axis labels.
class AnalysisView {
public:
    static constexpr qint64 kMinSpanMs = 2;
    static constexpr double kZoomStep = 2.0;  // + and -
    static constexpr double kPanStep = 0.1;   // of the visible span, per arrow key

    AnalysisView(qint64 first, qint64 last);

    qint64 First() const { return m_first; }
    qint64 Last() const { return m_last; }
    qint64 From() const { return m_from; }
    qint64 To() const { return m_to; }
    qint64 Span() const { return m_to - m_from; }

    void FitAll();
    // Sets the visible range, clamped into the recording.
    void Show(qint64 from, qint64 to);
    // Multiplies the span by `factor` (< 1 zooms in) keeping `anchor` where it is on screen.
    void ZoomAbout(qint64 anchor, double factor);
    void ZoomIn() { ZoomAbout(m_from + Span() / 2, 1 / kZoomStep); }
    void ZoomOut() { ZoomAbout(m_from + Span() / 2, kZoomStep); }
    void PanBy(qint64 ms);
    void PanSteps(int steps) {
        PanBy(static_cast<qint64>(static_cast<double>(Span()) * kPanStep * steps));
    }
    void GoHome() { PanBy(m_first - m_from); }
    void GoEnd() { PanBy(m_last - m_to); }
    void CentreOn(qint64 time) { PanBy(time - (m_from + Span() / 2)); }

    // Places A, then B, then A again; a marker is kept inside the recording.
    void PlaceMarker(qint64 time);
    void ClearMarkers();
    std::optional<qint64> MarkerA() const { return m_a; }
    std::optional<qint64> MarkerB() const { return m_b; }
    // From the earlier marker to the later one, when both are placed.
    std::optional<std::pair<qint64, qint64>> MarkedRange() const;
    // What export takes: the marked range, or else the visible one.
    std::pair<qint64, qint64> ExportRange() const;

    // Between a time and a position on `width` pixels showing the visible range.
    qint64 TimeAt(double x, int width) const;
    double XOf(qint64 time, int width) const;

private:
    qint64 Clamp(qint64 time) const;

    qint64 m_first;
    qint64 m_last;
    qint64 m_from;
    qint64 m_to;
    std::optional<qint64> m_a;
    std::optional<qint64> m_b;
    bool m_nextIsB = false;
};
