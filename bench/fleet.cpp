// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fleet on one machine: fifty meter simulators and fifty recorders on loopback, one Prometheus
// scraping them every 5 s with the shipped rules, an Alertmanager and a webhook receiver.
// Reports each recorder's CPU share and resident memory, Prometheus' scrape durations per target,
// the time from a VSWR step at some simulators to the alert at the receiver, and whether every
// site's recording holds every reading its simulator sent.
//
// Run (from the repository root; the defaults are --sites 50 --minutes 5 --stepped 5):
// clang-format off
//   cmake --build build --target bench_fleet vovaze-recorder zuz-sim && build/bench/bench_fleet --minutes 5
// clang-format on
//
// Targets: each recorder at most 0.2 % of a core and 20 MB resident; 0 readings lost.
#include "BenchRecorder.h"

#include "fleet/FleetConfig.h"
#include "fleet/FleetRig.h"
#include "fleet/PrometheusApi.h"
#include "platform/ProcessClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Scrape interval handed to the rig's Prometheus plan and echoed in the report lines.
constexpr int kScrapeSeconds = 5;
// One timeout reused in three places: starting the rig, the grace period for late alerts, and
// ending the sites.
constexpr int kWaitMs = 120000;
// Passed to each stepped simulator as --step-vswr, matching the 2.5 named in the --stepped
// option's help.
const char* const kSteppedVswr = "2.5";

// Sorts a copy, so the caller's vector keeps its order. An even count averages the two middle
// values: {3, 1, 2, 4} sorts to 1, 2, 3, 4, middle is 2, giving (2 + 3) / 2 = 2.5. An empty list
// gives 0 so the report still prints.
double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Also 0 when empty, like Median, so a report with no targets or no latencies prints zeros.
double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One number per target of an instant query, by instance.
std::map<QString, double> PerTarget(const LoopbackServer& prometheus, const QString& expression) {
    // A failed query leaves `error` set; it is printed, but whatever series came back are still
    // returned.
    QString error;
    std::map<QString, double> values;
    for (const QJsonValue& series : prometheus_api::Query(prometheus, expression, &error)) {
        // Keyed by the series' instance label; two series with the same instance keep only the
        // last value.
        values[series[QStringLiteral("metric")][QStringLiteral("instance")].toString()] =
            prometheus_api::ValueOf(series);
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
    }
    return values;
}

// A sample of Prometheus' own /metrics, which it does not scrape here; -1 when absent.
double OwnMetric(const LoopbackServer& prometheus, const QByteArray& name) {
    // Requires a space right after the name, so labelled lines such as name{...} and longer names
    // sharing the prefix are skipped.
    for (const QByteArray& line : prometheus.Get(QStringLiteral("/metrics")).body.split('\n')) {
        if (line.startsWith(name + ' ')) {
            return line.mid(name.size() + 1).toDouble();
        }
    }
    return -1;
}

// Drops the instance keys; values come out in the map's key order, which Median and Max do not
// depend on.
std::vector<double> Values(const std::map<QString, double>& byTarget) {
    std::vector<double> values;
    for (const auto& [target, value] : byTarget) {
        values.push_back(value);
    }
    return values;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sites"), QStringLiteral("Sites (default 50)."),
                      QStringLiteral("n"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("minutes"),
                      QStringLiteral("Minutes of scraping measured (default 5)."),
                      QStringLiteral("m"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("stepped"),
                      QStringLiteral("Sites whose VSWR steps to 2.5 halfway (default 5)."),
                      QStringLiteral("n"), QStringLiteral("5")});
    parser.process(app);
    // Out-of-range or non-numeric values are clamped rather than rejected: "abc" reads as 0 and
    // becomes 1 site, and stepped can never exceed sites.
    const int sites = std::clamp(parser.value(QStringLiteral("sites")).toInt(), 1, 500);
    const double minutes =
        std::clamp(parser.value(QStringLiteral("minutes")).toDouble(), 0.2, 120.0);
    const int stepped = std::clamp(parser.value(QStringLiteral("stepped")).toInt(), 0, sites);
    // Truncated to whole seconds: the lowest 0.2 minutes gives 12 s.
    const int seconds = static_cast<int>(minutes * 60);
    // Both tools must be on PATH before anything starts; otherwise it exits with status 1.
    for (const char* program : {"prometheus", "prometheus-alertmanager"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            std::fprintf(stderr, "%s not found (Debian package %s)\n", program, program);
            return 1;
        }
    }

    QFile rulesFile(QStringLiteral(VOVAZE_RULES_FILE));
    if (!rulesFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", VOVAZE_RULES_FILE);
        return 1;
    }
    FleetRig::Plan plan;
    plan.programs = {QStringLiteral(VOVAZE_RECORDER_PROGRAM), QStringLiteral(ZUZ_SIM_PROGRAM)};
    plan.alarms = fleet_config::SiteAlarms();
    plan.scrapeSeconds = kScrapeSeconds;
    // Read whole; the rig receives the rules text itself, not the path.
    plan.rules = rulesFile.readAll();  // as shipped: every alarm alert waits 30 s
    // Counted from each meter's first command: about halfway through the measured minutes.
    const QString stepAfter = QString::number(std::max(20, seconds / 2));
    std::vector<bool> steps(static_cast<std::size_t>(sites), false);
    // Spreads the stepped sites evenly. With 50 sites and 5 stepped, i * 50 / 5 flags indices 0,
    // 10, 20, 30, 40. Because stepped <= sites, the indices are distinct. With stepped = 0 the
    // loop never runs, so there is no division by zero.
    for (int i = 0; i < stepped; ++i) {
        steps[static_cast<std::size_t>(i * sites / stepped)] = true;
    }
    for (int i = 0; i < sites; ++i) {
        QStringList arguments{QStringLiteral("--steady")};
        if (steps[static_cast<std::size_t>(i)]) {
            arguments << QStringLiteral("--step-after") << stepAfter
                      << QStringLiteral("--step-vswr") << QString::fromLatin1(kSteppedVswr);
        }
        // Width 2 is a minimum: site-01 to site-99, then site-100 and up with three digits. The
        // alert matching below compares against these names.
        plan.sites.push_back(
            {QStringLiteral("site-%1").arg(i + 1, 2, 10, QLatin1Char('0')), arguments});
    }

    std::printf("starting %d sites, a Prometheus (scrape and rules every %d s), an Alertmanager\n",
                sites, kScrapeSeconds);
    std::fflush(stdout);
    FleetRig rig;
    QString error;
    if (!rig.Start(plan, kWaitMs, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // Baselines are taken after Start returns, so the cost of starting up is left out of the CPU
    // share.
    std::vector<qint64> ticks0(rig.SiteCount());
    for (std::size_t i = 0; i < rig.SiteCount(); ++i) {
        ticks0[i] = CpuTicks(rig.Site(i).RecorderPid());
    }
    const qint64 prometheusTicks0 = CpuTicks(rig.SitePrometheus().Pid());
    QElapsedTimer clock;
    clock.start();
    std::printf("measuring for %d s\n", seconds);
    std::fflush(stdout);
    // Keeps the event loop running for the whole measurement so the rig's processes and receiver
    // are serviced.
    Pump(seconds * 1000);
    const double elapsedS = static_cast<double>(clock.elapsed()) / 1000.0;
    const double tick = platform::CpuTicksPerSecond();

    std::vector<double> cpu;
    std::vector<double> rss;
    std::vector<double> peak;
    std::printf("\nrecorder  CPU %% of a core  resident MB  peak MB\n");
    for (std::size_t i = 0; i < rig.SiteCount(); ++i) {
        const qint64 pid = rig.Site(i).RecorderPid();
        // Tick delta divided by ticks per second gives CPU seconds, then by elapsed seconds gives
        // a share. Example: 60 ticks at 100 per second over 300 s is 0.6 s, which is 0.2 % of a
        // core.
        cpu.push_back(100.0 * static_cast<double>(CpuTicks(pid) - ticks0[i]) / tick / elapsedS);
        rss.push_back(RssMb(pid));
        peak.push_back(PeakRssMb(pid));
        std::printf("%-8s  %16.3f  %11.1f  %7.1f\n", qPrintable(rig.Site(i).Name()), cpu.back(),
                    rss.back(), peak.back());
    }
    const qint64 prometheusPid = rig.SitePrometheus().Pid();
    const double prometheusCpu =
        100.0 * static_cast<double>(CpuTicks(prometheusPid) - prometheusTicks0) / tick / elapsedS;
    const double prometheusRss = RssMb(prometheusPid);

    const LoopbackServer& prometheus = rig.SitePrometheus();
    // The range selector spans exactly the measured seconds, e.g. "[300s]", so the over-time
    // queries cover only this run.
    const QString window = QStringLiteral("[%1s]").arg(seconds);
    const std::vector<double> scrapeMedian = Values(PerTarget(
        prometheus,
        QStringLiteral("quantile_over_time(0.5, scrape_duration_seconds{job=\"vovaze\"}%1)")
            .arg(window)));
    const std::vector<double> scrapeMax = Values(PerTarget(
        prometheus,
        QStringLiteral("max_over_time(scrape_duration_seconds{job=\"vovaze\"}%1)").arg(window)));
    // An instant query, so it holds only the last scrape's sample count per target.
    const std::vector<double> samples =
        Values(PerTarget(prometheus, QStringLiteral("scrape_samples_scraped{job=\"vovaze\"}")));
    const std::vector<double> upShare = Values(
        PerTarget(prometheus, QStringLiteral("avg_over_time(up{job=\"vovaze\"}%1)").arg(window)));
    // -1 when Prometheus' own /metrics lacks the line; that -1 is printed as it is.
    const double headSeries = OwnMetric(prometheus, "prometheus_tsdb_head_series");

    // The stepped sites' alerts, waiting a while longer for any still on their way.
    std::vector<double> latencies;
    std::vector<QString> missing;
    QElapsedTimer grace;
    grace.start();
    // Each pass rebuilds both lists from scratch because the receiver's alerts keep growing. It
    // stops once every stepped site has a firing alert or kWaitMs has passed, checking again each
    // second.
    for (;;) {
        latencies.clear();
        missing.clear();
        for (std::size_t i = 0; i < rig.SiteCount(); ++i) {
            if (!steps[i]) {
                continue;
            }
            const FleetSite& site = rig.Site(i);
            // -1 when the simulator never printed the step line.
            const qint64 steppedAt = site.SimulatorSaidAtMs("stepped: ");
            qint64 alertAt = -1;
            for (const ReceivedAlert& alert : rig.Receiver().Alerts()) {
                if (alert.status == QLatin1String("firing") &&
                    alert.labels[QStringLiteral("alertname")].toString() ==
                        QLatin1String("VovazeVswrCritical") &&
                    alert.labels[QStringLiteral("site")].toString() == site.Name()) {
                    // The earliest firing VovazeVswrCritical for this site counts; later repeats
                    // are ignored.
                    alertAt = alertAt < 0 ? alert.receivedMs : std::min(alertAt, alert.receivedMs);
                }
            }
            // A site is listed as missing whether it never stepped or never alerted.
            if (steppedAt < 0 || alertAt < 0) {
                missing.push_back(site.Name());
            } else {
                latencies.push_back(static_cast<double>(alertAt - steppedAt) / 1000.0);
            }
        }
        if (missing.empty() || grace.elapsed() > kWaitMs) {
            break;
        }
        Pump(1000);
    }
    int otherAlerts = 0;
    // Counts every received alert except VovazeVswrCritical for a stepped site. Status is not
    // checked here, so resolved notices of that alert count as expected.
    for (const ReceivedAlert& alert : rig.Receiver().Alerts()) {
        const QString name = alert.labels[QStringLiteral("alertname")].toString();
        const QString site = alert.labels[QStringLiteral("site")].toString();
        // plan.sites was filled in index order, so its position matches the steps index.
        const auto index =
            std::find_if(plan.sites.begin(), plan.sites.end(),
                         [&](const FleetRig::SitePlan& p) { return p.name == site; });
        const bool expected = name == QLatin1String("VovazeVswrCritical") &&
                              index != plan.sites.end() &&
                              steps[static_cast<std::size_t>(index - plan.sites.begin())];
        otherAlerts += expected ? 0 : 1;
    }

    // Every reading each simulator sent, in its site's recording.
    rig.EndSites(kWaitMs);
    // Counted only after EndSites, so each recorder has finished writing before its readings are
    // read back.
    long long sent = 0;
    long long lost = 0;
    int sitesWithLoss = 0;
    for (std::size_t i = 0; i < rig.SiteCount(); ++i) {
        const long long recorded = rig.Site(i).ReadingsRecorded(&error);
        const long long site = rig.Site(i).ReadingsSent();
        // A negative count means that site could not be read. It is reported and counted as a site
        // with a difference, but left out of the sent and lost totals.
        if (recorded < 0 || site < 0) {
            std::fprintf(stderr, "%s: %s (sent %lld)\n", qPrintable(rig.Site(i).Name()),
                         qPrintable(error), site);
            ++sitesWithLoss;
            continue;
        }
        sent += site;
        // Sent minus recorded: positive when the recording falls short, negative if it holds more.
        lost += site - recorded;
        if (site != recorded) {
            ++sitesWithLoss;
            std::printf("%s: sent %lld, recorded %lld\n", qPrintable(rig.Site(i).Name()), site,
                        recorded);
        }
    }

    std::printf(
        "\n%d sites, %.0f s measured, scraped every %d s (a machine shared with other "
        "builds)\n",
        sites, elapsedS, kScrapeSeconds);
    // Targets appear only in the text. The exit status below is 0 whatever the figures.
    std::printf("recorder CPU           median %.3f %%, max %.3f %% of a core (target 0.2 %%)\n",
                Median(cpu), Max(cpu));
    std::printf("recorder resident      median %.1f MB, max %.1f MB, peak %.1f MB (target 20 MB)\n",
                Median(rss), Max(rss), Max(peak));
    std::printf("scrape duration        median of the targets' medians %.2f ms, max %.2f ms\n",
                Median(scrapeMedian) * 1000, Max(scrapeMax) * 1000);
    std::printf("samples per scrape     median %.0f; head series %.0f; targets up %.4f\n",
                Median(samples), headSeries, Median(upShare));
    std::printf("Prometheus             %.2f %% of a core, resident %.0f MB\n", prometheusCpu,
                prometheusRss);
    std::printf(
        "VSWR step to alert     median %.1f s, max %.1f s over %zu sites (rules as "
        "shipped, for: 30s; Alertmanager group_wait 1s)%s\n",
        Median(latencies), Max(latencies), latencies.size(),
        missing.empty() ? "" : ", some never alerted");
    // Names each stepped site still without an alert after the grace period.
    for (const QString& name : missing) {
        std::printf("  no alert for %s\n", qPrintable(name));
    }
    std::printf("other alerts           %d\n", otherAlerts);
    std::printf("readings               %lld sent, %lld lost, %d sites with a difference\n", sent,
                lost, sitesWithLoss);
    return 0;
}
