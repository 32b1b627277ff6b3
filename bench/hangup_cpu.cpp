// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CPU of the 500 ms after a serial device hangs up (the far end of a pseudo-terminal closed, as
// with a pulled USB adapter), with the port open and no command written: the loss should be
// reported at once and cost next to nothing.
//   bench_hangup_cpu [rounds]
#include "platform/CMSComm.h"
#include "platform/SerialPortList.h"
#include "pty/PseudoTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString ports = platform::SerialPortList::PortsFolder();
    QDir().mkpath(ports);

    double worstCpuMs = 0;
    double sumCpuMs = 0;
    for (int round = 0; round < rounds; ++round) {
        pty::PseudoTerminal meter;
        if (!meter.Start()) {
            std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(meter.ErrorText()));
            return 2;
        }
        const QString alias = ports + QStringLiteral("/COM7");
        QFile::remove(alias);
        QFile::link(meter.SlavePath(), alias);

        platform::CMSComm comm;
        comm.SetCommPort(7);
        comm.SetRThreshold(1);
        long events = 0;
        qint64 lostAfterMs = -1;
        QElapsedTimer sinceHangUp;
        QObject::connect(&comm, &platform::CMSComm::OnComm, &comm, [&] {
            ++events;
            comm.GetInput();
        });
        QObject::connect(&comm, &platform::CMSComm::DeviceLost, &comm,
                         [&](const QString&) { lostAfterMs = sinceHangUp.elapsed(); });
        comm.SetPortOpen(true);
        Wait(50);

        meter.close();
        sinceHangUp.start();
        const std::clock_t before = std::clock();
        Wait(500);
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
        worstCpuMs = std::max(worstCpuMs, cpuMs);
        sumCpuMs += cpuMs;
        std::printf(
            "round %d: CPU %.1f ms of 500 ms (%.1f %% of a core), %ld OnComm events, "
            "loss reported %s\n",
            round + 1, cpuMs, cpuMs / 5.0, events,
            lostAfterMs < 0 ? "not within 500 ms"
                            : qPrintable(QStringLiteral("after %1 ms").arg(lostAfterMs)));
    }
    std::printf("mean CPU %.1f ms, worst %.1f ms of the 500 ms after a hang-up\n",
                sumCpuMs / rounds, worstCpuMs);
    return 0;
}
