// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading speed and memory of a recording of 10,000,000 samples (or the count given as the
// first argument) with 1,000 configurations: CLogFile::ReadAll, which parses on every core,
// against a plain scan for line ends over the same bytes and, where python3 with pandas is
// installed, pandas.read_csv.
//
// Run (one command, from the repository root; pandas comes from the Debian package
// python3-pandas, installed only for measuring):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_recording_load && build-rel/bench/bench_recording_load
// clang-format on
//
// Targets: ReadAll within 4x the plain scan, at least 10x faster than pandas.read_csv, at most
// 56 bytes of memory held per loaded sample. The peak during the load is shown beside it.
#include "platform/LocalClock.h"
#include "recording/CLogFile.h"
#include "recording/LogLine.h"
#include "replay/CReplayPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

int kSamples = 10'000'000;
constexpr int kConfigs = 1'000;
constexpr int kRuns = 3;

// A fixed pseudo-random sequence, so every run writes the same file.
class Sequence {
public:
    float Next(float scale) {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24) * scale;
    }

private:
    std::uint64_t m_state = 42;
};

platform::LocalDateTime FixedNow() {
    return {2008, 3, 5, 14, 7, 9, 250};
}

// Samples 500 ms apart from 2008-03-01 00:00, crossing midnight several times.
void Stamp(int index, std::int32_t* date, std::int32_t* timeMs) {
    const std::int64_t ms = std::int64_t{index} * 500;
    *date = 20080301 + static_cast<std::int32_t>(ms / 86'400'000);
    *timeMs = static_cast<std::int32_t>(ms % 86'400'000);
}

// The configurations through CLogFile, the lines appended through a buffer: writing line by
// line unbuffered, as a live recording does, would take minutes for ten million.
bool WriteRecording(const QString& base) {
    {
        CLogFile log;
        if (!log.Open(base, true)) {
            return false;
        }
        for (int i = 0; i < kSamples; i += kSamples / kConfigs) {
            MeterConfig c;
            Stamp(i, &c.date, &c.timeMs);
            c.fwdFullScale = 1000.0f;
            c.fwdRflRatio = 10.0f;
            c.rflFullScale = 100.0f;
            c.features = 579;
            c.dynRange = 30.0f;
            c.setupNum = i / (kSamples / kConfigs);
            if (!log.WriteConfig(c)) {
                return false;
            }
        }
    }
    QFile text(base + QStringLiteral(".log"));
    if (!text.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    Sequence random;
    std::string chunk;
    for (int i = 0; i < kSamples; ++i) {
        MeasurementSample s;
        Stamp(i, &s.date, &s.timeMs);
        s.status = 579;
        s.valid = i % 10'000 == 9'999 ? 0 : 1;  // now and then the meter is lost
        s.fwdW = random.Next(1000.0f);
        s.cfwdW = s.fwdW * 1.4125f;
        s.rflW = random.Next(50.0f);
        s.crflW = s.rflW * 1.4125f;
        s.fwdDbm = random.Next(60.0f);
        s.rflDbm = random.Next(50.0f);
        s.matchPct = random.Next(100.0f);
        s.rho = random.Next(1.0f);
        s.vswr = 1.0f + random.Next(10.0f);
        s.returnLoss = -random.Next(35.0f);
        chunk += LogLine::Format(s, FixedNow());
        if (chunk.size() > (1U << 20) || i + 1 == kSamples) {
            if (text.write(chunk.data(), static_cast<qint64>(chunk.size())) !=
                static_cast<qint64>(chunk.size())) {
                return false;
            }
            chunk.clear();
        }
    }
    return text.flush();
}

// Reads the bytes and finds every line end: the floor for any reader.
double ScanSeconds(const QString& path, std::int64_t* lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return -1;
    }
    constexpr qint64 kChunk = 1 << 20;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    QElapsedTimer timer;
    timer.start();
    std::int64_t count = 0;
    for (qint64 got; (got = file.read(buffer.get(), kChunk)) > 0;) {
        const char* p = buffer.get();
        const char* const end = p + got;
        while (const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++count;
            p = static_cast<const char*>(found) + 1;
        }
    }
    *lines = count;
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

// Value of a "Vm...:   123 kB" line of /proc/self/status, in bytes; 0 where there is none.
std::int64_t ProcStatus(const char* key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(static_cast<qsizetype>(std::strlen(key)))
                       .trimmed()
                       .split(' ')
                       .front()
                       .toLongLong() *
                   1024;
        }
    }
    return 0;
}

// Resets the peak resident size, where the system allows it.
bool ResetPeak() {
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

struct Load {
    double seconds = 0;
    bool ok = false;
    int samples = 0;
    std::size_t configs = 0;
};

Load LoadOnce(const QString& base, CReplayPlayer& player) {
    Load result;
    QElapsedTimer timer;
    timer.start();
    CLogFile log;
    SampleList samples;
    std::vector<MeterConfig> configs;
    // As Open File does: read beside the player, then hand the lists over.
    result.ok = log.Open(base, false) && log.ReadAll(samples, configs);
    if (result.ok) {
        player.Load(std::move(samples), std::move(configs));
    }
    result.seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    result.samples = player.SampleCount();
    result.configs = player.Configs().size();
    return result;
}

// Best of three pandas.read_csv runs timed inside python, without its start-up. Tries the
// python3 on the path, then the system's (where the Debian package python3-pandas lives).
std::optional<double> PandasSeconds(const QString& path, std::int64_t* rows) {
    const char* script =
        "import sys, time\n"
        "import pandas\n"
        "best = None\n"
        "for _ in range(3):\n"
        "    t = time.perf_counter()\n"
        "    frame = pandas.read_csv(sys.argv[1])\n"
        "    t = time.perf_counter() - t\n"
        "    best = t if best is None else min(best, t)\n"
        "print(best, len(frame))\n";
    for (const QString& program : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess python;
        python.start(program, {QStringLiteral("-c"), QString::fromUtf8(script), path});
        if (!python.waitForFinished(600'000) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0) {
            continue;
        }
        const QList<QByteArray> words = python.readAllStandardOutput().trimmed().split(' ');
        if (words.size() == 2) {
            *rows = words[1].toLongLong();
            return words[0].toDouble();
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1) {
        kSamples = std::max(kConfigs, std::atoi(argv[1]));
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::puts("no temporary folder");
        return 1;
    }
    platform::LocalClock::SetSource(&FixedNow);
    const QString base = dir.filePath(QStringLiteral("2008-03-01 00-00-00"));
    const QString logPath = base + QStringLiteral(".log");

    QElapsedTimer writeTimer;
    writeTimer.start();
    if (!WriteRecording(base)) {
        std::puts("cannot write the recording");
        return 1;
    }
    const double writeSeconds = static_cast<double>(writeTimer.nsecsElapsed()) * 1e-9;
    const double megabytes = static_cast<double>(QFileInfo(logPath).size()) / 1e6;
    std::printf("recording: %d samples, %d configurations, %.1f MB of text, written in %.2f s\n",
                kSamples, kConfigs, megabytes, writeSeconds);

    std::int64_t lines = 0;
    double scan = std::numeric_limits<double>::max();
    for (int run = 0; run < kRuns; ++run) {
        scan = std::min(scan, ScanSeconds(logPath, &lines));
    }

    // The first load also measures memory: peak resident size over the load minus before it.
    CReplayPlayer player;
    const bool peakReset = ResetPeak();
    const std::int64_t before = ProcStatus("VmRSS:");
    Load best = LoadOnce(base, player);
    const std::int64_t peak = ProcStatus("VmHWM:");
    const std::int64_t after = ProcStatus("VmRSS:");
    for (int run = 1; run < kRuns; ++run) {
        player.Clear();
        const Load again = LoadOnce(base, player);
        if (again.seconds < best.seconds) {
            best = again;
        }
    }
    if (!best.ok || best.samples != kSamples || best.configs != kConfigs) {
        std::printf("load failed: ok %d, %d samples, %zu configurations\n", best.ok ? 1 : 0,
                    best.samples, best.configs);
        return 1;
    }

    const double samplesPerSecond = best.samples / best.seconds;
    std::printf("ReadAll        %8.1f ms  %6.2f M samples/s  %7.1f MB/s\n", best.seconds * 1e3,
                samplesPerSecond / 1e6, megabytes / best.seconds);
    std::printf("plain scan     %8.1f ms  %6.2f M lines/s    %7.1f MB/s\n", scan * 1e3,
                static_cast<double>(lines) / scan / 1e6, megabytes / scan);
    const double scanRatio = best.seconds / scan;
    std::printf("ReadAll / scan %8.2f x   (target at most 4)  %s\n", scanRatio,
                scanRatio <= 4.0 ? "met" : "MISSED");

    std::int64_t rows = 0;
    if (const std::optional<double> pandas = PandasSeconds(logPath, &rows)) {
        const double pandasRatio = *pandas / best.seconds;
        std::printf("pandas.read_csv%8.1f ms  %6.2f M rows/s     %7.1f MB/s  (%lld rows)\n",
                    *pandas * 1e3, static_cast<double>(rows) / *pandas / 1e6, megabytes / *pandas,
                    static_cast<long long>(rows));
        std::printf("pandas / ReadAll %6.2f x   (target at least 10) %s\n", pandasRatio,
                    pandasRatio >= 10.0 ? "met" : "MISSED");
    } else {
        std::puts("pandas.read_csv: not available (python3 with pandas not installed)");
    }

    // What a loaded reading costs is the memory held once the load is done; the peak adds the
    // batches of text and parsed samples in flight, a fixed amount whatever the file's size.
    const double held = static_cast<double>(after - before) / best.samples;
    const double inFlight = static_cast<double>(peak - after);
    std::printf("memory: resident %.1f MB before the load, peak %.1f MB%s, %.1f MB after\n",
                static_cast<double>(before) / 1e6, static_cast<double>(peak) / 1e6,
                peakReset ? "" : " (peak not reset: includes writing)",
                static_cast<double>(after) / 1e6);
    std::printf(
        "bytes per loaded sample (held after the load / samples) %.2f  (target at most 56)  "
        "%s\n",
        held, held <= 56.0 ? "met" : "MISSED");
    std::printf("in flight at the peak, beyond what is held: %.1f MB (%.2f bytes per sample)\n",
                inFlight / 1e6, inFlight / best.samples);
    return 0;
}
