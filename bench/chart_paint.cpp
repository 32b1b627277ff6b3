// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Trend chart costs that must not grow with the number of stored samples:
//  1. paint time with 1,000,000 stored samples against paint time with 100 (same visible window);
//  2. re-adding 1,000,000 samples one AddSample each and painting once, against a plain copy of
//     those samples (a backward seek in replay).
#include "display/CTrendChart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<MeasurementSample> MakeSamples(int count) {
    std::vector<MeasurementSample> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        MeasurementSample& s = samples[static_cast<std::size_t>(i)];
        const long long ms = 500LL * i;
        s.date = 20240101 + static_cast<int>(ms / 86400000);  // stays within January
        s.timeMs = static_cast<int>(ms % 86400000);
        s.status = 579;
        s.fwdW = s.cfwdW = 100.0f + static_cast<float>(i % 37);
        s.rflW = s.crflW = 5.0f + static_cast<float>(i % 11);
        s.fwdDbm = 50;
        s.rflDbm = 37;
        s.matchPct = 95;
        s.rho = 0.2f;
        s.vswr = 1.5f + 0.01f * static_cast<float>(i % 7);
        s.returnLoss = -14;
        s.valid = (i % 997 == 0) ? 0 : 1;
    }
    return samples;
}

void Fill(CTrendChart& chart, const std::vector<MeasurementSample>& samples) {
    chart.Reset();
    chart.SetShowReflected(true);
    chart.SetPlot(1);
    chart.SetScaleSource(3);
    for (const MeasurementSample& s : samples) {
        chart.AddSample(s, true);
    }
}

double PaintSeconds(CTrendChart& chart, int repeats) {
    QImage target(chart.size(), QImage::Format_RGB32);
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        chart.render(&target);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr int kMany = 1000000;
    constexpr int kFew = 100;
    const std::vector<MeasurementSample> many = MakeSamples(kMany);
    // The newest 100 of the long recording: the same visible window.
    const std::vector<MeasurementSample> few(many.end() - kFew, many.end());

    CTrendChart chart;
    chart.CreateBackBuffer();
    Fill(chart, few);
    PaintSeconds(chart, 3);
    const double paintFew = PaintSeconds(chart, 20);
    Fill(chart, many);
    const double paintMany = PaintSeconds(chart, 20);

    // Backward seek: clear, re-add every sample up to the position, paint once.
    double copySeconds = 1e9;
    double seekSeconds = 1e9;
    for (int r = 0; r < 3; ++r) {
        const auto copyStart = Clock::now();
        std::vector<MeasurementSample> copy(many);
        copySeconds =
            std::min(copySeconds, std::chrono::duration<double>(Clock::now() - copyStart).count());
        if (copy.size() != many.size()) {
            return 1;
        }
        QImage target(chart.size(), QImage::Format_RGB32);
        const auto seekStart = Clock::now();
        chart.ClearSamples();
        for (const MeasurementSample& s : many) {
            chart.AddSample(s, true);
        }
        chart.render(&target);
        seekSeconds =
            std::min(seekSeconds, std::chrono::duration<double>(Clock::now() - seekStart).count());
    }

    std::printf("paint, 100 samples:         %10.3f ms\n", paintFew * 1e3);
    std::printf("paint, 1000000 samples:     %10.3f ms\n", paintMany * 1e3);
    std::printf("paint ratio (limit 1.2):    %10.3f\n", paintMany / paintFew);
    std::printf("copy of 1000000 samples:    %10.3f ms\n", copySeconds * 1e3);
    std::printf("re-add 1000000 and paint:   %10.3f ms\n", seekSeconds * 1e3);
    std::printf("seek ratio (limit 10):      %10.3f\n", seekSeconds / copySeconds);
    return 0;
}
