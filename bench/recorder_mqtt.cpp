// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// From a reading handed to the recorder's MQTT publisher to its state message at a subscriber on
// loopback: median and 99th percentile over 1,000 readings, every reading published. The broker
// is a real mosquitto started here on a free port, the subscriber mosquitto_sub; its time
// includes mosquitto_sub's own work and its pipe, so it is an upper bound.
//
// Run (from the repository root):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_recorder_mqtt && build-rel/bench/bench_recorder_mqtt
// clang-format on
//
// Target: median no more than 5 ms.
#include "link/MeterCodes.h"
#include "recorder/mqtt/MqttPublisher.h"
#include "recorder/mqtt/MqttSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kReadings = 1000;

MeasurementSample Sample(int n) {
    MeasurementSample s;
    s.status = meter::kSensor7310;
    s.fwdW = s.cfwdW = 10.0F + static_cast<float>(n % 100);
    s.rflW = s.crflW = 0.5F;
    s.vswr = 1.5F;
    s.valid = 1;
    return s;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QTcpServer probe;
    if (!folder.isValid() || !probe.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "no folder or port\n");
        return 1;
    }
    const quint16 port = probe.serverPort();
    probe.close();
    QFile config(QDir(folder.path()).filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        return 1;
    }
    config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\n"
                                "persistence false\n")
                     .arg(port)
                     .toUtf8());
    config.close();
    QProcess broker;
    broker.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config.fileName()});
    if (!broker.waitForStarted(10000)) {
        std::fprintf(stderr, "mosquitto did not start (Debian package mosquitto)\n");
        return 1;
    }
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100)) {
            break;
        }
        QThread::msleep(50);
    }
    QProcess subscriber;
    subscriber.start(QStringLiteral("stdbuf"),
                     {QStringLiteral("-oL"), QStringLiteral("mosquitto_sub"), QStringLiteral("-h"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port),
                      QStringLiteral("-t"), QStringLiteral("bench/meter/state")});
    subscriber.waitForStarted(10000);
    QThread::msleep(500);  // subscribed

    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.topicPrefix = QStringLiteral("bench/meter");
    settings.intervalSeconds = 0;
    settings.discovery = false;
    MqttPublisher publisher(settings);
    publisher.Start();
    QElapsedTimer wait;
    wait.start();
    while (!publisher.Connected() && wait.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!publisher.Connected()) {
        std::fprintf(stderr, "not connected\n");
        return 1;
    }
    // The state of the connect itself.
    subscriber.waitForReadyRead(5000);
    QThread::msleep(100);
    subscriber.readAllStandardOutput();

    std::vector<double> latencyMs;
    latencyMs.reserve(kReadings);
    QByteArray pending;
    for (int n = 0; n < kReadings; ++n) {
        QElapsedTimer clock;
        clock.start();
        publisher.OnSample(Sample(n));
        // The publisher writes to its socket before OnSample returns; the rest is the broker's.
        while (!pending.contains('\n')) {
            if (!subscriber.waitForReadyRead(5000)) {
                std::fprintf(stderr, "reading %d never arrived\n", n);
                return 1;
            }
            pending += subscriber.readAllStandardOutput();
        }
        latencyMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        const QByteArray line = pending.left(pending.indexOf('\n'));
        pending.remove(0, line.size() + 1);
        // The message of this very reading, not one before it.
        const double forward =
            QJsonDocument::fromJson(line).object()[QStringLiteral("cfwdW")].toDouble();
        if (forward != static_cast<double>(Sample(n).cfwdW)) {
            std::fprintf(stderr, "reading %d: got %s\n", n, line.constData());
            return 1;
        }
        QCoreApplication::processEvents();
    }
    std::sort(latencyMs.begin(), latencyMs.end());
    std::printf(
        "reading to subscriber over loopback, %d readings: median %.3f ms, 99th "
        "percentile %.3f ms, largest %.3f ms (target: median <= 5 ms)\n",
        kReadings, latencyMs[latencyMs.size() / 2], latencyMs[latencyMs.size() * 99 / 100],
        latencyMs.back());
    publisher.Stop();
    subscriber.kill();
    subscriber.waitForFinished();
    broker.terminate();
    broker.waitForFinished();
    return 0;
}
