// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder program against the meter simulator: its CPU share and resident memory while it
// polls, records and feeds one live page, and whether 50 stream clients that never read cost the
// recording a line.
//
// Run (from the repository root; the seconds of each run are the first argument, default 60):
// clang-format off
//   cmake --build build --target bench_recorder_program vovaze-recorder zuz-sim && build/bench/bench_recorder_program 60
// clang-format on
//
// Targets: at most 0.5 % of a core and 25 MB resident; recorded lines with the 50 stalled clients
// equal to those without (within the one reading a start or an end may fall on).
#include "BenchRecorder.h"

#include "platform/ProcessClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Run {
    double cpuPercent = 0;
    double peakRssMb = 0;
    qint64 recordedLines = 0;
    qint64 streamBytes = 0;
};

QTcpSocket* OpenStream(quint16 port, bool read, qint64* bytes) {
    auto* socket = new QTcpSocket;
    if (!read) {
        // Never read: the kernel's buffers fill and the recorder's queue for it grows.
        socket->setReadBufferSize(1);
    } else {
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [socket, bytes] { *bytes += socket->readAll().size(); });
    }
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    socket->waitForConnected(5000);
    socket->write("GET /api/v1/stream HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    return socket;
}

Run Measure(int seconds, int stalledClients, bool page, const QStringList& more = {}) {
    Run run;
    BenchRecorder recorder(more);
    const quint16 port = recorder.Port();
    const QString logs = recorder.Logs();

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    if (page) {
        clients.emplace_back(OpenStream(port, true, &run.streamBytes));
    }
    for (int i = 0; i < stalledClients; ++i) {
        clients.emplace_back(OpenStream(port, false, nullptr));
    }
    const qint64 pid = recorder.Pid();
    const qint64 ticks0 = CpuTicks(pid);
    QElapsedTimer clock;
    clock.start();
    Pump(seconds * 1000);
    const qint64 ticks = CpuTicks(pid) - ticks0;
    const double elapsedS = static_cast<double>(clock.elapsed()) / 1000.0;
    run.cpuPercent = 100.0 * static_cast<double>(ticks) / platform::CpuTicksPerSecond() / elapsedS;
    run.peakRssMb = PeakRssMb(pid);
    recorder.Stop();
    clients.clear();
    for (const QString& log : QDir(logs).entryList({QStringLiteral("*.log")})) {
        QFile file(QDir(logs).filePath(log));
        if (file.open(QIODevice::ReadOnly)) {
            run.recordedLines += file.readAll().count('\n') - 1;  // without the header
        }
    }
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 60;

    const Run page = Measure(seconds, 0, true);
    std::printf(
        "polling, recording and one live page for %d s: %.3f %% of a core, peak resident "
        "%.1f MB (targets 0.5 %%, 25 MB); the page got %lld bytes\n",
        seconds, page.cpuPercent, page.peakRssMb, static_cast<long long>(page.streamBytes));
    // Publishing every reading to a mosquitto on loopback as well, when there is one.
    QTemporaryDir brokerFolder;
    QTcpServer probe;
    QProcess broker;
    if (!QStandardPaths::findExecutable(QStringLiteral("mosquitto")).isEmpty() &&
        brokerFolder.isValid() && probe.listen(QHostAddress::LocalHost, 0)) {
        const quint16 brokerPort = probe.serverPort();
        probe.close();
        QFile config(brokerFolder.filePath(QStringLiteral("mosquitto.conf")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n")
                             .arg(brokerPort)
                             .toUtf8());
            config.close();
            broker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config.fileName()});
            broker.waitForStarted();
            Pump(1000);
            const Run mqtt = Measure(
                seconds, 0, false,
                {QStringLiteral("--mqtt"), QStringLiteral("mqtt://127.0.0.1:%1").arg(brokerPort),
                 QStringLiteral("--mqtt-interval"), QStringLiteral("0")});
            std::printf(
                "polling, recording and publishing every reading to MQTT for %d s: %.3f %% of a "
                "core, peak resident %.1f MB (targets 0.5 %%, 25 MB)\n",
                seconds, mqtt.cpuPercent, mqtt.peakRssMb);
            broker.terminate();
            broker.waitForFinished();
        }
    }
    const Run none = Measure(seconds, 0, false);
    const Run stalled = Measure(seconds, 50, false);
    std::printf(
        "recorded lines in %d s: %lld without stream clients, %lld with 50 that never "
        "read\n",
        seconds, static_cast<long long>(none.recordedLines),
        static_cast<long long>(stalled.recordedLines));
    return 0;
}
