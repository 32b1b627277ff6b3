// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The period report over a year of daily recordings (365 files at two readings a second, about
// 63 million lines and 9 GB of text; --days N for a shorter run), written here and deleted
// after: the report's wall time against a plain scan for line ends over the same files, and the
// peak memory while reporting.
//
// Run (one command, from the repository root; the files go to the system's temporary folder,
// or to --folder DIR, and are kept with --keep):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_period_report && build-rel/bench/bench_period_report --days 30
// clang-format on
//
// Targets: the report within 4x the plain scan; peak memory at most 300 MB whatever the period.
#include "alarms/AlarmEventsFile.h"
#include "link/MeterCodes.h"
#include "logtool/report/PeriodReport.h"
#include "logtool/report/ReportWriter.h"
#include "recording/CConfigLog.h"
#include "recording/LogLine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kDayMs = 86'400'000;
constexpr std::int32_t kStepMs = 500;

class Sequence {
public:
    float Next(float scale) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24) * scale;
    }

private:
    std::uint64_t m_state = 42;
};

// One day's files as a recorder leaves them: readings every 500 ms, the meter lost for ten
// minutes at noon, a VSWR warning in the evening, one configuration.
bool WriteDay(const QDir& dir, const QDate& date, Sequence& values, qint64* bytes) {
    const std::int32_t ymd = date.year() * 10000 + date.month() * 100 + date.day();
    const QString base =
        dir.filePath(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00-00-00"));
    std::string text(LogLine::kHeader);
    text += "\r\n";
    text.reserve(std::size_t{25} << 20);
    for (std::int32_t t = 0; t < kDayMs; t += kStepMs) {
        MeasurementSample s;
        s.date = ymd;
        s.timeMs = t;
        if (t >= 12 * 3'600'000 && t < 12 * 3'600'000 + 600'000) {
            if (t % 1000 != 0) {
                continue;
            }
            s.status = meter::kNoMeter;
            text += LogLine::Format(
                s, platform::LocalDateTime{date.year(), date.month(), date.day(), t / 3'600'000,
                                           t / 60'000 % 60, t / 1000 % 60, 0});
            continue;
        }
        s.status = meter::kSensorCodes[0];
        s.valid = 1;
        s.fwdW = 1000.0f + values.Next(50.0f);
        s.cfwdW = s.fwdW;
        s.fwdDbm = 60.0f + values.Next(0.2f);
        s.rflW = 10.0f + values.Next(2.0f);
        s.crflW = s.rflW;
        s.rflDbm = 40.0f + values.Next(0.5f);
        s.matchPct = 99.0f - values.Next(0.2f);
        s.rho = 0.1f + values.Next(0.01f);
        s.vswr = 1.2f + values.Next(0.05f);
        s.returnLoss = -20.0f + values.Next(1.0f);
        text += LogLine::Format(s, {});
    }
    QFile log(base + QStringLiteral(".log"));
    if (!log.open(QIODevice::WriteOnly) ||
        log.write(text.data(), static_cast<qint64>(text.size())) != qint64(text.size())) {
        return false;
    }
    *bytes += static_cast<qint64>(text.size());
    CConfigLog dat;
    MeterConfig config;
    config.date = ymd;
    config.features = meter::kSensorCodes[0];
    config.fwdFullScale = 2000.0f;
    if (!dat.Open(base + QStringLiteral(".dat"), true) || !dat.Append(config)) {
        return false;
    }
    QFile events(AlarmEventsFile::PathFor(base));
    if (!events.open(QIODevice::WriteOnly)) {
        return false;
    }
    events.write(AlarmEventsFile::Header().toUtf8() + "\n");
    const qint64 evening = QDateTime(date, QTime(20, 0)).toMSecsSinceEpoch();
    for (const auto& [offset, state] : {std::pair{0, AlarmState::ActiveUnacknowledged},
                                        {600'000, AlarmState::ActiveAcknowledged},
                                        {1'800'000, AlarmState::Normal}}) {
        AlarmTransition t;
        t.timeMs = evening + offset;
        t.quantity = AlarmQuantity::VswrHigh;
        t.level = state == AlarmState::Normal ? AlarmLevel::None : AlarmLevel::Warning;
        t.state = state;
        events.write(AlarmEventsFile::Line(t).toUtf8() + "\n");
    }
    return true;
}

// Wall and processor seconds; on a shared machine the processor time shows the work alone.
struct Seconds {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() : m_cpu(std::clock()) { m_wall.start(); }
    Seconds Elapsed() const {
        return {static_cast<double>(m_wall.nsecsElapsed()) * 1e-9,
                static_cast<double>(std::clock() - m_cpu) / CLOCKS_PER_SEC};
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu;
};

Seconds Fastest(const Seconds& a, const Seconds& b) {
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

// The least any reader of the files must do: on one thread, each file read front to back in the
// report reader's 1 MiB unbuffered reads, its line ends counted. Run twice before the report (the
// first brings the files into the page cache) and once after; the fastest run counts, so the
// report and the scan both read from the cache. The report parses on every core, the scan on one.
Seconds PlainScan(const QStringList& files, qint64* lines) {
    const Stopwatch watch;
    const auto buffer = std::make_unique<char[]>(std::size_t{1} << 20);
    qint64 count = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            continue;
        }
        for (qint64 n = 0; (n = file.read(buffer.get(), qint64{1} << 20)) > 0;) {
            const char* p = buffer.get();
            const char* const end = p + n;
            while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
                ++count;
                p = static_cast<const char*>(found) + 1;
            }
        }
    }
    *lines = count;
    return watch.Elapsed();
}

std::int64_t PeakBytes() {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    return 0;
}

bool ResetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int days = 365;
    QString parent = QDir::tempPath();
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {  // --keep is read below
        if (args[i] == QStringLiteral("--days")) {
            days = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QStringLiteral("--folder")) {
            parent = args[i + 1];
        }
    }
    QTemporaryDir dir(parent + QStringLiteral("/period-report-XXXXXX"));
    dir.setAutoRemove(!args.contains(QStringLiteral("--keep")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(parent));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    Sequence values;
    qint64 bytes = 0;
    QStringList logs;
    const QDate first(2026, 1, 1);
    for (int d = 0; d < days; ++d) {
        if (!WriteDay(QDir(dir.path()), first.addDays(d), values, &bytes)) {
            std::fprintf(stderr, "cannot write day %d\n", d);
            return 1;
        }
        logs << QDir(dir.path())
                    .filePath(first.addDays(d).toString(QStringLiteral("yyyy-MM-dd")) +
                              QStringLiteral(" 00-00-00.log"));
    }
    std::printf("wrote %d days, %.2f GB, in %.1f s to %s\n", days, static_cast<double>(bytes) / 1e9,
                static_cast<double>(timer.elapsed()) / 1000.0, qPrintable(dir.path()));

    qint64 lines = 0;
    Seconds scan = PlainScan(logs, &lines);  // also brings the files into the cache as far as fits
    scan = Fastest(scan, PlainScan(logs, &lines));
    const bool peakReset = ResetPeak();
    const std::int64_t before = PeakBytes();
    const Stopwatch watch;
    PeriodReport report{RecordingClock(), 10'000};
    report.Run({dir.path()});
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    ReportWriter::Csv(report, csv);
    const Seconds seconds = watch.Elapsed();
    const std::int64_t peak = PeakBytes();
    scan = Fastest(scan, PlainScan(logs, &lines));

    std::printf("lines: %lld, readings reported: %llu, days: %zu, problems: %zu\n",
                static_cast<long long>(lines),
                static_cast<unsigned long long>(report.Period().Readings()), report.Days().size(),
                report.Problems().size());
    std::printf("plain scan: %.2f s wall (%.0f MB/s), %.2f s processor\n", scan.wall,
                static_cast<double>(bytes) / 1e6 / scan.wall, scan.cpu);
    std::printf(
        "report:     %.2f s wall, %.2fx the plain scan (target <= 4x); %.2f s processor "
        "(all threads)\n",
        seconds.wall, seconds.wall / scan.wall, seconds.cpu);
    const double readings = static_cast<double>(report.Period().Readings());
    std::printf(
        "per reading: %.0f ns wall, %.0f ns processor; %.0f ns wall left for further "
        "figures within 4x\n",
        seconds.wall / readings * 1e9, seconds.cpu / readings * 1e9,
        (4 * scan.wall - seconds.wall) / readings * 1e9);
    std::printf("peak memory while reporting: %.1f MB%s (target <= 300 MB; %.1f MB before)\n",
                static_cast<double>(peak) / 1e6,
                peakReset ? "" : " (peak of the whole run: no reset here)",
                static_cast<double>(before) / 1e6);
    return 0;
}
