// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of the licensed band's figures over 10,000,000 readings (two a second, about 58 days):
//  - the four times from the summary's running totals (BandExcursions::Times), as a range's
//    times can be answered without listing;
//  - the scan that counts and lists every excursion (BandExcursions::Scan), as `vovaze-log band`
//    and the analysis window's box do, against a plain loop over the same readings' forward power;
//  - the analysis window's "Licensed band" box over the whole range: the time its thread spends
//    (before: the scan itself; now: handing the range to BandFiguresWorker) and the time until
//    the figures are there to show.
// The power wanders slowly around the licensed 100 W and leaves the band now and then, so most
// blocks of the summary lie wholly inside it, as at a station that keeps its licence.
//
// Run (from the repository root):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_band && build-rel/bench/bench_band
// clang-format on
#include "analysis/BandExcursions.h"
#include "analysis/LicensedBand.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"
#include "analysiswindow/BandFiguresText.h"
#include "analysiswindow/BandFiguresWorker.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

namespace {

constexpr std::size_t kReadings = 10'000'000;

void Fill(SampleList& samples) {
    std::uint64_t state = 7;
    QDate date(2008, 3, 5);
    std::int64_t ms = 0;
    for (std::size_t i = 0; i < kReadings; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = static_cast<double>(state >> 40) / static_cast<double>(1 << 24);
        MeasurementSample s;
        s.date = date.year() * 10000 + date.month() * 100 + date.day();
        s.timeMs = static_cast<std::int32_t>(ms);
        s.valid = i % 50000 == 49999 ? 0 : 1;
        s.status = s.valid != 0 ? 579 : -1;
        if (s.valid != 0) {
            const double drift = 12.0 * std::sin(static_cast<double>(i) * 2e-5);
            s.cfwdW = static_cast<float>(100.0 + drift + noise);
        }
        samples.push_back(s);
        ms += 500;
        if (ms >= 86400000) {
            ms -= 86400000;
            date = date.addDays(1);
        }
    }
}

double Median(const std::function<void()>& call, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SampleList samples;
    Fill(samples);
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const RecordingSummary summary(series);
    const LicensedBand band = std::get<LicensedBand>(LicensedBand::Make(100, 90, 105));
    const qint64 from = series.MinTime() + 1234;
    const qint64 to = series.MaxTime() - 4321;

    BandFigures times;
    BandFigures scan;
    double plainSum = 0;
    const double timesMs =
        Median([&] { times = BandExcursions::Times(summary, band, from, to); }, 5);
    const double scanMs = Median([&] { scan = BandExcursions::Scan(series, band, from, to); }, 3);
    const double countMs =
        Median([&] { scan = BandExcursions::Scan(series, band, from, to, 0); }, 3);
    const double plainMs = Median(
        [&] {
            double sum = 0;
            series.ForEachRange(from, to, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    const double w = series.Value(i, Quantity::FwdW);
                    sum += std::isfinite(w) ? w : 0.0;
                }
            });
            plainSum = sum;
        },
        3);
    // The box, as the window's thread sees it.
    const BandFiguresText box(band, {});
    std::size_t rows = 0;
    const double boxBeforeMs = Median([&] { rows = box.Rows(series, from, to).size(); }, 3);
    BandFiguresWorker worker(series, band);
    BandFigures shown;
    QObject::connect(&worker, &BandFiguresWorker::ready,
                     [&shown](const BandFigures& f) { shown = f; });
    std::vector<double> handOver;
    std::vector<double> untilShown;
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer timer;
        timer.start();
        worker.Request(from, to);
        handOver.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        while (worker.Pending()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        untilShown.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(handOver.begin(), handOver.end());
    std::sort(untilShown.begin(), untilShown.end());

    std::printf("readings: %zu, excursions: %llu (below %.0f s, above %.0f s)\n", kReadings,
                static_cast<unsigned long long>(scan.excursions),
                static_cast<double>(scan.belowMs) / 1000, static_cast<double>(scan.aboveMs) / 1000);
    std::printf("times from the summary: %.2f ms (%.3fx the plain loop)\n", timesMs,
                timesMs / plainMs);
    std::printf("scan listing every excursion: %.1f ms (%.2fx)\n", scanMs, scanMs / plainMs);
    std::printf("scan counting only: %.1f ms (%.2fx)\n", countMs, countMs / plainMs);
    std::printf("plain loop over the forward power: %.1f ms (checksum %.0f)\n", plainMs, plainSum);
    const bool same = times.belowMs == scan.belowMs && times.insideMs == scan.insideMs &&
                      times.aboveMs == scan.aboveMs && times.unknownMs == scan.unknownMs;
    std::printf("summary and scan agree: %s\n", same ? "yes" : "NO");
    std::printf(
        "band box, the window's thread: before %.1f ms (the scan, %zu rows), now %.3f ms "
        "(handing A-B to the worker); figures shown after %.1f ms\n",
        boxBeforeMs, rows, handOver[1], untilShown[1]);
    const bool boxSame = shown.excursions == scan.excursions && shown.belowMs == scan.belowMs &&
                         shown.aboveMs == scan.aboveMs && shown.unknownMs == scan.unknownMs;
    std::printf("box and scan agree: %s\n", boxSame ? "yes" : "NO");
    return same && boxSame ? 0 : 1;
}
