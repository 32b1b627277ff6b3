// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Requests per second of the recorder's /metrics against a bare server of the same HTTP code
// answering the same bytes without building them, over loopback with one kept-alive connection
// per client, for a few seconds each. When wrk is on the PATH, each server is also measured by
// wrk (one thread, 4 connections, 10 s each), as an outside client that Qt's own sockets cannot
// flatter.
//
// Run (from the repository root):
// clang-format off
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-rel bench_recorder_metrics && build-rel/bench/bench_recorder_metrics
// clang-format on
//
// Target: /metrics at no less than 0.8 x the bare server's rate.
#include "link/MeterCodes.h"
#include "recorder/MetricsText.h"
#include "recorder/http/HttpServer.h"
#include "recorder/http/RecorderService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr qint64 kNow = 1'800'000'000'000;
constexpr int kSeconds = 3;
constexpr int kRounds = 3;  // alternating, so a busy moment of the machine falls on both
constexpr int kClients = 4;

MeterConfig Config() {
    MeterConfig c;
    c.fwdFullScale = 100.0F;
    c.rflFullScale = 10.0F;
    c.features = meter::kSensor7310;
    c.dynRange = 30.0F;
    return c;
}

MeasurementSample Sample() {
    MeasurementSample s;
    s.status = meter::kSensor7310;
    s.fwdW = s.cfwdW = 12.5F;
    s.rflW = s.crflW = 0.5F;
    s.vswr = 1.5F;
    s.returnLoss = -13.98F;
    s.matchPct = 96.0F;
    s.rho = 0.2F;
    s.valid = 1;
    return s;
}

// Starts `make` on a thread of its own with an event loop; returns the port it listens on.
template <typename Make>
quint16 Serve(QThread& thread, Make make) {
    std::promise<quint16> port;
    auto future = port.get_future();
    QObject::connect(&thread, &QThread::started, [&port, make] { port.set_value(make()); });
    thread.start();
    return future.get();
}

// Requests per second over kClients connections, each asking again when its answer is whole.
double Rate(quint16 port, const QByteArray& expectedTail) {
    const QByteArray request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<QByteArray> seen(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, port);
        if (!clients.back()->waitForConnected(10000)) {
            std::fprintf(stderr, "cannot connect\n");
            return 0;
        }
        clients.back()->write(request);
    }
    long answers = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSeconds * 1000) {
        for (int i = 0; i < kClients; ++i) {
            QTcpSocket& client = *clients[static_cast<std::size_t>(i)];
            client.waitForReadyRead(1);
            seen[static_cast<std::size_t>(i)] += client.readAll();
            QByteArray& buffer = seen[static_cast<std::size_t>(i)];
            qsizetype end = 0;
            while ((end = buffer.indexOf(expectedTail)) >= 0) {
                buffer.remove(0, end + expectedTail.size());
                ++answers;
                client.write(request);
            }
        }
    }
    return static_cast<double>(answers) * 1000.0 / static_cast<double>(clock.elapsed());
}

// Requests per second that wrk reports against /metrics on `port`, or nothing when wrk failed
// or any answer was not a success (a fast stream of errors must not pass for a rate).
std::optional<double> WrkRate(const QString& wrk, quint16 port) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(wrk,
                  {"-t1", "-c4", "-d10s", QStringLiteral("http://127.0.0.1:%1/metrics").arg(port)});
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        std::fprintf(stderr, "wrk did not run: %s\n", qPrintable(process.errorString()));
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    const auto rate = QRegularExpression(R"(Requests/sec:\s*([0-9.]+))").match(output);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !rate.hasMatch() || output.contains("Non-2xx") || output.contains("Socket errors")) {
        std::fprintf(stderr, "wrk on port %u failed or saw errors:\n%s\n",
                     static_cast<unsigned>(port), qPrintable(output));
        return std::nullopt;
    }
    return rate.captured(1).toDouble();  // QString::toDouble is locale-independent
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    QThread recorderThread;
    std::unique_ptr<RecorderService> service;
    const quint16 recorderPort = Serve(recorderThread, [&] {
        RecorderService::Options options;
        options.clock = [] { return kNow; };
        service = std::make_unique<RecorderService>(options);
        service->OnConfiguration(Config());
        service->OnSample(Sample());
        service->OnAlarm(
            {kNow, AlarmQuantity::VswrHigh, AlarmLevel::Warning, AlarmState::Normal, 1.5, 1.5});
        service->Listen(QHostAddress::LocalHost, 0);
        return service->Port();
    });

    // The same bytes, made once.
    QByteArray body;
    QMetaObject::invokeMethod(
        service.get(), [&] { body = MetricsText::Render(service->Store(), kNow); },
        Qt::BlockingQueuedConnection);
    QThread bareThread;
    std::unique_ptr<HttpServer> bare;
    const quint16 barePort = Serve(bareThread, [&] {
        bare = std::make_unique<HttpServer>([body](const HttpRequest&) {
            return HttpResponse::Whole(200, MetricsText::kContentType, body);
        });
        bare->Listen(QHostAddress::LocalHost, 0);
        return bare->Port();
    });

    const QByteArray tail = "vovaze_last_reading_timestamp_seconds 1800000000\n";
    std::printf("body %lld bytes, %d connections, %d rounds of %d s each\n",
                static_cast<long long>(body.size()), kClients, kRounds, kSeconds);
    double bareTotal = 0;
    double recorderTotal = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double bareRate = Rate(barePort, tail);
        const double recorderRate = Rate(recorderPort, tail);
        bareTotal += bareRate;
        recorderTotal += recorderRate;
        std::printf("round %d: bare %8.0f/s, recorder /metrics %8.0f/s, ratio %.2f\n", round + 1,
                    bareRate, recorderRate, bareRate > 0 ? recorderRate / bareRate : 0.0);
    }
    std::printf("overall ratio %.2f (target >= 0.80)\n",
                bareTotal > 0 ? recorderTotal / bareTotal : 0.0);

    bool wrkFailed = false;
    const QString wrk = QStandardPaths::findExecutable("wrk");
    if (wrk.isEmpty()) {
        std::printf("wrk: not on the PATH, only the in-process figures above\n");
    } else {
        std::printf("wrk -t1 -c4 -d10s, bare then recorder:\n");
        const auto bareRate = WrkRate(wrk, barePort);
        const auto recorderRate = WrkRate(wrk, recorderPort);
        if (bareRate && recorderRate && *bareRate > 0) {
            std::printf(
                "wrk: bare %8.0f/s, recorder /metrics %8.0f/s, ratio %.2f (target >= 0.80)\n",
                *bareRate, *recorderRate, *recorderRate / *bareRate);
        } else {
            std::printf("wrk: no ratio, a run failed (see above)\n");
            wrkFailed = true;
        }
    }

    QMetaObject::invokeMethod(
        service.get(), [&] { service.reset(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        bare.get(), [&] { bare.reset(); }, Qt::BlockingQueuedConnection);
    recorderThread.quit();
    bareThread.quit();
    recorderThread.wait();
    bareThread.wait();
    return wrkFailed ? 1 : 0;
}
