// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CPU of the program while connected to the simulator and polling, over 30 s (goal: at most 2 %
// of one core). The simulator runs as COM3 in a private ports folder.
//   bench_window_cpu [seconds] [path to zuz-sim]
#include "mainwindow/CMainDlg.h"
#include "mainwindow/CommandIds.h"
#include "mainwindow/WindowPrompts.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Runs a nested event loop for `ms`, so the window's timers, port traffic and paints keep being
// handled while main waits; a plain sleep would stop the very polling being measured.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the benchmark runs without a display, but a platform
    // the caller set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir home;
    // Set before QApplication exists, so configuration Qt places under XDG_CONFIG_HOME goes to an
    // empty temporary folder rather than the user's.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const QString simulatorPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2])
                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/zuz-sim");

    QProcess simulator;
    simulator.start(simulatorPath, {QStringLiteral("--com"), QStringLiteral("3"),
                                    QStringLiteral("--end-with-parent")});
    if (!simulator.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(simulatorPath));
        return 2;
    }
    QByteArray out;
    // Waits until the simulator has printed "device: ", or until it stays silent for 10 s; in that
    // case it goes on, and the Connect check below reports the failure.
    while (!out.contains("device: ") && simulator.waitForReadyRead(10000)) {
        out += simulator.readAllStandardOutput();
    }

    CMainDlg window;
    window.show();
    window.findChild<QAction*>(QString::number(cmd::kConnect))->trigger();
    if (!window.State().connected) {
        std::fprintf(stderr, "Connect failed\n");
        return 2;
    }
    Wait(3000);  // identified, configured, polling
    if (window.Readout().SensorType() != 579) {
        std::fprintf(stderr, "the simulator's sensor did not arrive\n");
        return 2;
    }
    // std::clock counts CPU time of every thread in the process, so the ratio to wall time is a
    // share of one core: 0.45 s of CPU over 30 s gives 1.5 %.
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    // Samples are counted as growth of the chart's data over the measured wait, so those from the
    // settling wait above are left out.
    const std::size_t samplesBefore = window.Chart().Data().Samples().size();
    Wait(seconds * 1000);
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const std::size_t samples = window.Chart().Data().Samples().size() - samplesBefore;
    window.done(0);
    simulator.terminate();
    simulator.waitForFinished(10000);

    const double percent = 100.0 * cpu / wall;
    std::printf(
        "connected and polling for %.1f s: %zu samples, CPU %.3f s = %.2f %% of one core "
        "(goal at most 2 %%)\n",
        wall, samples, cpu, percent);
    // Exit status 0 when the goal is met, 1 when missed, 2 when setup failed above.
    return percent <= 2.0 ? 0 : 1;
}
