// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recorder program against the meter simulator while web clients attack it, from the
// recording's own time stamps (every reading is kept, --interval 0, one poll each 500 ms):
//   1. sixty connections from four loopback addresses that pipeline
//      GET /api/v1/readings?seconds=3600 and never read: the longest gap between two recorded
//      readings, how late the latest poll was (gap less the 500 ms period), and the peak
//      resident memory, against a run without clients;
//   2. seventy connections from 127.0.0.2 that send a byte of a head every 3 s (and come back
//      when closed), while 127.0.0.3 scrapes /metrics once a second: answered and failed scrapes.
//
// Run (from the repository root; the seconds of each run are the first argument, default 60):
// clang-format off
//   cmake --build build --target bench_recorder_web_attack vovaze-recorder zuz-sim && build/bench/bench_recorder_web_attack 60
// clang-format on
//
// Targets: no poll late by more than 100 ms and no reading missing under attack 1; resident
// memory bounded (within 16 MB of the run without clients); every scrape answered under attack 2.
#include "BenchRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Run {
    qint64 readings = 0;
    qint64 longestGapMs = 0;
    double peakRssMb = 0;
    int scrapesAnswered = 0;
    int scrapesFailed = 0;
};

enum class Attack { None, Pipelining, Slow };

// The gaps between consecutive readings, by the time stamps the link gave them.
void ReadGaps(const QString& logs, Run* run) {
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d, (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3}),"));
    qint64 last = -1;
    QStringList files = QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(QDir(logs).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QRegularExpressionMatch m = stamp.match(QString::fromLatin1(line));
            if (!m.hasMatch()) {
                continue;
            }
            const qint64 ms = m.captured(1).toLongLong() * 3600000 +
                              m.captured(2).toLongLong() * 60000 +
                              m.captured(3).toLongLong() * 1000 + m.captured(4).toLongLong();
            if (last >= 0) {
                run->longestGapMs = std::max(run->longestGapMs, ms - last);
            }
            last = ms;
            ++run->readings;
        }
    }
}

QTcpSocket* Connect(const QString& from, quint16 port) {
    auto* socket = new QTcpSocket;
    socket->bind(QHostAddress(from));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

Run Measure(int seconds, Attack attack) {
    Run run;
    BenchRecorder recorder;
    const quint16 port = recorder.Port();

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QTimer drip;
    QTimer scrape;
    if (attack == Attack::Pipelining) {
        QByteArray requests;
        for (int i = 0; i < 2000; ++i) {
            requests += "GET /api/v1/readings?seconds=3600 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        }
        for (int i = 0; i < 60; ++i) {
            clients.emplace_back(Connect(QStringLiteral("127.0.0.%1").arg(2 + i / 15), port));
            clients.back()->setReadBufferSize(1);  // never reads: the kernel's buffers fill
            clients.back()->write(requests);
        }
    } else if (attack == Attack::Slow) {
        for (int i = 0; i < 70; ++i) {
            clients.emplace_back(Connect(QStringLiteral("127.0.0.2"), port));
            clients.back()->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
        }
        QObject::connect(&drip, &QTimer::timeout, [&] {
            for (auto& client : clients) {
                if (client->state() == QAbstractSocket::UnconnectedState) {
                    client.reset(Connect(QStringLiteral("127.0.0.2"), port));
                    client->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
                } else {
                    client->write("a");
                }
            }
        });
        drip.start(3000);
        QObject::connect(&scrape, &QTimer::timeout, [&] {
            std::unique_ptr<QTcpSocket> scraper(Connect(QStringLiteral("127.0.0.3"), port));
            scraper->write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
            QByteArray answer;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 5000 && !answer.contains("vovaze_meter_up") &&
                   scraper->state() != QAbstractSocket::UnconnectedState) {
                scraper->waitForReadyRead(100);
                answer += scraper->readAll();
            }
            answer += scraper->readAll();
            if (answer.startsWith("HTTP/1.1 200") && answer.contains("vovaze_meter_up")) {
                ++run.scrapesAnswered;
            } else {
                ++run.scrapesFailed;
            }
        });
        scrape.start(1000);
    }
    Pump(seconds * 1000);
    drip.stop();
    scrape.stop();
    run.peakRssMb = PeakRssMb(recorder.Pid());
    recorder.Stop();
    clients.clear();
    ReadGaps(recorder.Logs(), &run);
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 60;

    const Run quiet = Measure(seconds, Attack::None);
    std::printf("no clients, %d s: %lld readings, longest gap %lld ms, peak resident %.1f MB\n",
                seconds, static_cast<long long>(quiet.readings),
                static_cast<long long>(quiet.longestGapMs), quiet.peakRssMb);
    const Run piped = Measure(seconds, Attack::Pipelining);
    std::printf(
        "60 pipelining clients that never read, %d s: %lld readings, longest gap %lld ms "
        "(a poll %lld ms late; target <= 100), peak resident %.1f MB (%+.1f MB)\n",
        seconds, static_cast<long long>(piped.readings), static_cast<long long>(piped.longestGapMs),
        static_cast<long long>(std::max<qint64>(0, piped.longestGapMs - 500)), piped.peakRssMb,
        piped.peakRssMb - quiet.peakRssMb);
    const Run slow = Measure(seconds, Attack::Slow);
    std::printf(
        "70 slow connections from one address, %d s: scrapes from another address %d answered, "
        "%d failed; %lld readings, longest gap %lld ms\n",
        seconds, slow.scrapesAnswered, slow.scrapesFailed, static_cast<long long>(slow.readings),
        static_cast<long long>(slow.longestGapMs));
    return 0;
}
