// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Redraw of the analysis window's plot (the widget painting itself offscreen, three quantities)
// with 10,000,000 readings against 1,000 readings, over the whole recording and zoomed to 1 %.
// Target: at most 1.5x the redraw with 1,000 readings. Zoomed to 1 % the small recording shows
// only ten readings, so that view is also set against the small one's full view, where each of
// its readings is drawn.
//
// Run (from the repository root):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_analysis_window && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_analysis_window
// clang-format on
#include "analysiswindow/AnalysisPlot.h"
#include "analysiswindow/AnalysisWindow.h"
#include "recording/SampleList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int kRepeats = 100;

// Readings 100 ms apart from 2008-03-01 with a slow wave and noise, the meter lost now and then.
SampleList MakeReadings(std::size_t count) {
    SampleList samples;
    for (std::size_t i = 0; i < count; ++i) {
        MeasurementSample s;
        const auto ms = static_cast<std::int64_t>(i) * 100;
        s.date = 20080301 + static_cast<std::int32_t>(ms / 86'400'000);
        s.timeMs = static_cast<std::int32_t>(ms % 86'400'000);
        s.status = 579;
        s.valid = i % 100'000 == 99'999 ? 0 : 1;
        const double x = static_cast<double>(i) / static_cast<double>(count);
        s.cfwdW = static_cast<float>(500 + 300 * std::sin(x * 40) + static_cast<double>(i % 17));
        s.fwdW = s.cfwdW;
        s.crflW = s.cfwdW / 20;
        s.vswr =
            static_cast<float>(1.2 + 0.5 * std::sin(x * 7) + 0.01 * static_cast<double>(i % 13));
        s.returnLoss = static_cast<float>(-20 + std::cos(x * 11));
        samples.push_back(s);
    }
    return samples;
}

// Best time of a redraw, in ms, over the whole recording or zoomed to 1 % around its middle.
double RedrawMs(std::size_t count, bool zoomed) {
    const SampleList samples = MakeReadings(count);
    QTemporaryDir dir;
    AnalysisWindow window(samples, {}, dir.filePath(QStringLiteral("bench")), AlarmSettings(), {});
    window.resize(1400, 800);
    window.SetQuantities({Quantity::FwdW, Quantity::Vswr, Quantity::ReturnLoss});
    AnalysisView& view = window.View();
    if (zoomed) {
        const qint64 span = (view.Last() - view.First()) / 100;
        view.Show(view.First() + span * 50, view.First() + span * 51);
    }
    AnalysisPlot& plot = window.Plot();
    plot.resize(1300, 500);
    QImage image(plot.size(), QImage::Format_RGB32);
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        plot.render(&image);
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) * 1e-6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int missed = 0;
    const auto report = [&](const char* what, double few, double many) {
        const double ratio = many / few;
        std::printf(
            "%-40s 1,000: %7.2f ms   10,000,000: %7.2f ms   %5.2fx (target at most 1.5) "
            "%s\n",
            what, few, many, ratio, ratio <= 1.5 ? "met" : "MISSED");
        missed += ratio <= 1.5 ? 0 : 1;
    };
    const double fewFull = RedrawMs(1'000, false);
    const double fewZoomed = RedrawMs(1'000, true);
    const double manyFull = RedrawMs(10'000'000, false);
    const double manyZoomed = RedrawMs(10'000'000, true);
    report("full view", fewFull, manyFull);
    report("zoomed 1 %", fewZoomed, manyZoomed);
    report("zoomed 1 % against the full view of 1,000", fewFull, manyZoomed);
    return missed == 0 ? 0 : 1;
}
