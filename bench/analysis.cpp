// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the analysis summary at any size, in one run:
//  - drawing a plot's columns over the whole recording and zoomed to 1 %, with 10,000,000
//    readings against 1,000 readings (target: at most 1.5x);
//  - statistics between two markers spanning 10,000,000 readings against a plain scan of them
//    (target: at most 0.1x);
//  - percentiles (p1 .. p99, by time and by count) of every quantity between two markers
//    spanning 10,000,000 readings from the summary's histograms, against a plain scan that only
//    gathers the values and their times of that range (target: at most 0.1x), and the exact
//    path (that scan and a sort);
//  - the summary's memory per reading beside the 56 bytes of the reading itself, and the part
//    its histograms take.
//
// Run (from the repository root):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_analysis && build-rel/bench/bench_analysis
// clang-format on
#include "analysis/RangeDistribution.h"
#include "analysis/RecordingSeries.h"
#include "analysis/RecordingSummary.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int kColumns = 1000;
constexpr std::size_t kLarge = 10'000'000;
constexpr std::size_t kSmall = 1'000;

// Readings every 500 ms from 2008-03-05 00:00 with a status-only sample now and then.
void Fill(SampleList& samples, std::size_t count) {
    std::uint64_t state = 42;
    QDate date(2008, 3, 5);
    std::int64_t ms = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const float noise = static_cast<float>(state >> 40) / static_cast<float>(1 << 24);
        MeasurementSample s;
        s.date = date.year() * 10000 + date.month() * 100 + date.day();
        s.timeMs = static_cast<std::int32_t>(ms);
        s.valid = i % 5000 == 4999 ? 0 : 1;
        s.status = s.valid != 0 ? 579 : -1;
        if (s.valid != 0) {
            s.vswr = 1.2f + 0.5f * noise;
            s.cfwdW = 100.0f * noise;
            s.crflW = 2.0f * noise;
            s.fwdDbm = 40.0f + noise;
            s.rflDbm = 20.0f + noise;
            s.returnLoss = -20.0f * noise;
            s.matchPct = 99.0f * noise;
        }
        samples.push_back(s);
        ms += 500;
        if (ms >= 86400000) {
            ms -= 86400000;
            date = date.addDays(1);
        }
    }
}

// Median time of one call, in microseconds.
double Time(const std::function<void()>& call, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figures {
    double full = 0;
    double zoomed = 0;
    double statistics = 0;
    double scan = 0;
    double beyond = 0;  // time beyond levels given after the build
    double beyondRare = 0;
    double bytesPerReading = 0;
    double binBytesPerReading = 0;
    double buildMs = 0;
    double percentiles = 0;  // all quantities
    double percentileScan = 0;
    double percentileExact = 0;
    double worstError = 0;  // of the summary's percentiles against the exact ones, relative
};

volatile double g_sink = 0;

Figures Measure(std::size_t count, bool statistics) {
    SampleList samples;
    Fill(samples, count);
    QElapsedTimer build;
    build.start();
    const RecordingSeries series(samples, RecordingClock(QTimeZone::utc()));
    const RecordingSummary summary(series,
                                   {{Quantity::Vswr, 1.5, false}, {Quantity::Vswr, 1.6, false}});
    Figures f;
    f.buildMs = static_cast<double>(build.nsecsElapsed()) / 1e6;
    f.bytesPerReading = static_cast<double>(summary.ExtraBytes()) / static_cast<double>(count);
    f.binBytesPerReading = static_cast<double>(summary.Bins().Bytes()) / static_cast<double>(count);
    const qint64 from = series.MinTime();
    const qint64 to = series.MaxTime();
    const qint64 span = to - from;
    f.full = Time(
        [&] {
            for (const Quantity q : {Quantity::FwdW, Quantity::RflW, Quantity::Vswr}) {
                g_sink =
                    g_sink + static_cast<double>(summary.Columns(q, from, to, kColumns)[0].max);
            }
        },
        21);
    // Zoomed windows in several places, as a user pans.
    f.zoomed = Time(
        [&] {
            for (const Quantity q : {Quantity::FwdW, Quantity::RflW, Quantity::Vswr}) {
                for (int place = 0; place < 4; ++place) {
                    const qint64 start = from + span * (10 + 25 * place) / 100;
                    g_sink = g_sink +
                             static_cast<double>(
                                 summary.Columns(q, start, start + span / 100, kColumns)[0].max);
                }
            }
        },
        21);
    if (statistics) {
        // Markers just inside both ends, so the ends are scanned and the rest summed.
        const qint64 a = from + 1234;
        const qint64 b = to - 1234;
        f.statistics =
            Time([&] { g_sink = g_sink + summary.Statistics(a, b).Of(Quantity::Vswr).mean; }, 21);
        // One level the noise crosses in every block (the worst case), one it never reaches.
        const std::vector<TimedLevel> later{{Quantity::Vswr, 1.45, false},
                                            {Quantity::Vswr, 1.8, false}};
        f.beyondRare = Time(
            [&] { g_sink = g_sink + static_cast<double>(summary.TimeBeyond(a, b, {later[1]})[0]); },
            5);
        f.beyond = Time(
            [&] { g_sink = g_sink + static_cast<double>(summary.TimeBeyond(a, b, {later[0]})[0]); },
            5);
        const auto percentilesOf = [&](const RangeDistribution& d) {
            double sum = 0;
            for (const double p : RangeDistribution::kPercents) {
                sum += d.TimePercentile(p) + d.CountPercentile(p);
            }
            return sum;
        };
        const std::vector<Quantity> all(quantity::kAll.begin(), quantity::kAll.end());
        f.percentiles = Time(
            [&] {
                for (const RangeDistribution& d : RangeDistribution::Of(summary, all, a, b)) {
                    g_sink = g_sink + percentilesOf(d);
                }
            },
            5);
        f.percentileScan = Time(
            [&] {
                // The plain way: every value of the range with the time it stood.
                for (const Quantity q : quantity::kAll) {
                    std::vector<std::pair<double, qint64>> values;
                    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
                        const qint64 t = series.TimeAt(i);
                        const double v = series.Value(i, q);
                        if (t < a || t > b || !std::isfinite(v)) {
                            continue;
                        }
                        values.emplace_back(v, series.LinkBroken(i) ? 0 : series.TimeAt(i + 1) - t);
                    }
                    g_sink = g_sink + static_cast<double>(values.size());
                }
            },
            3);
        f.percentileExact = Time(
            [&] {
                for (const RangeDistribution& d :
                     RangeDistribution::Of(summary, all, a, b, RangeDistribution::Path::Exact)) {
                    g_sink = g_sink + percentilesOf(d);
                }
            },
            1);
        for (const Quantity q : quantity::kAll) {
            const RangeDistribution quick(summary, q, a, b);
            const RangeDistribution exact(summary, q, a, b, RangeDistribution::Path::Exact);
            for (const double p : RangeDistribution::kPercents) {
                for (const auto& [x, e] :
                     {std::pair{quick.TimePercentile(p), exact.TimePercentile(p)},
                      std::pair{quick.CountPercentile(p), exact.CountPercentile(p)}}) {
                    f.worstError = std::max(f.worstError, std::abs(x - e) / std::abs(e));
                }
            }
        }
        f.scan = Time(
            [&] {
                // The plain way: every reading, every quantity, the time above each level.
                double sum[7] = {};
                double squares[7] = {};
                float low[7];
                float high[7];
                std::fill(std::begin(low), std::end(low), 1e30f);
                std::fill(std::begin(high), std::end(high), -1e30f);
                std::int64_t above = 0;
                for (std::size_t i = 0; i < samples.size(); ++i) {
                    const qint64 t = series.TimeAt(i);
                    if (t < a || t > b || samples[i].valid == 0) {
                        continue;
                    }
                    for (std::size_t k = 0; k < quantity::kCount; ++k) {
                        const double v = series.Value(i, quantity::kAll[k]);
                        if (std::isfinite(v)) {
                            sum[k] += v;
                            squares[k] += v * v;
                            low[k] = std::min(low[k], static_cast<float>(v));
                            high[k] = std::max(high[k], static_cast<float>(v));
                        }
                    }
                    above += samples[i].vswr > 1.5f ? 500 : 0;
                }
                g_sink = g_sink + sum[4] + squares[4] + static_cast<double>(above) +
                         static_cast<double>(low[0] + high[0]);
            },
            3);
    }
    return f;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const Figures small = Measure(kSmall, false);
    const Figures large = Measure(kLarge, true);
    // A redraw: the columns of three quantities. Zoomed figures are per redraw (4 places).
    std::printf("redraw (3 quantities x %d columns), median of 21:\n", kColumns);
    std::printf("  %zu readings, full view: %.1f us (zoomed to 1 %%: %.1f us)\n", kSmall,
                small.full, small.zoomed / 4);
    std::printf(
        "  %zu readings, full view: %.1f us: %.2fx the %zu-reading redraw (target <= 1.5x)\n",
        kLarge, large.full, large.full / small.full, kSmall);
    std::printf(
        "  %zu readings, zoomed to 1 %%: %.1f us: %.2fx the %zu-reading redraw (target <= 1.5x)\n",
        kLarge, large.zoomed / 4, large.zoomed / 4 / small.full, kSmall);
    std::printf(
        "statistics between markers over %zu readings: %.1f us, plain scan %.1f us: "
        "%.6fx (target <= 0.1x)\n",
        kLarge, large.statistics, large.scan, large.statistics / large.scan);
    std::printf(
        "time beyond a level given after the build, same markers: crossed in every block %.1f us "
        "(%.3fx the scan), never reached %.1f us (%.6fx)\n",
        large.beyond, large.beyond / large.scan, large.beyondRare, large.beyondRare / large.scan);
    std::printf(
        "percentiles of all %zu quantities between markers over %zu readings: %.1f us, plain scan "
        "%.1f us: %.4fx (target <= 0.1x); exact path %.1f us; summary off by at most %.3f %%\n",
        quantity::kCount, kLarge, large.percentiles, large.percentileScan,
        large.percentiles / large.percentileScan, large.percentileExact, 100.0 * large.worstError);
    std::printf(
        "summary memory: %.2f bytes per reading beside its 56 (%.1f %%), of which histograms "
        "%.2f; built in %.0f ms\n",
        large.bytesPerReading, 100.0 * large.bytesPerReading / 56.0, large.binBytesPerReading,
        large.buildMs);
    return 0;
}
