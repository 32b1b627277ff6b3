// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up to the first paint of the main window, against a bare dialog of the same size started
// the same way: each in a fresh process, from entering main to the first paint (the goal: at most
// 1.5 times the bare dialog). Also the window alone in a warm process, for reference. Medians over
// alternating runs.
#include "mainwindow/CMainDlg.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class PaintSpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_painted = true;
        }
        return false;
    }
    bool m_painted = false;
};

// Seconds from construction to the first paint of the window `make` builds.
double FirstPaint(const std::function<std::unique_ptr<QDialog>()>& make) {
    const auto start = Clock::now();
    std::unique_ptr<QDialog> dialog = make();
    PaintSpy spy;
    dialog->installEventFilter(&spy);
    dialog->show();
    while (!spy.m_painted) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    dialog.reset();
    QApplication::processEvents();
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One fresh process: prints the milliseconds from main to the first paint.
int Child(std::string_view kind, Clock::time_point start, int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<QDialog> dialog;
    if (kind == "main") {
        dialog = std::make_unique<CMainDlg>();
    } else {
        dialog = std::make_unique<QDialog>();
        dialog->setFixedSize(451, 499);
        if (kind == "label") {
            new QLabel(QStringLiteral("7300-QX VOVaze"), dialog.get());
        }
    }
    PaintSpy spy;
    dialog->installEventFilter(&spy);
    dialog->show();
    while (!spy.m_painted) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return 0;
}

double ChildMs(const QString& program, const char* kind) {
    QProcess child;
    child.start(program, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    child.waitForFinished(60000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 3 && std::string_view(argv[1]) == "--child") {
        return Child(argv[2], start, argc, argv);
    }
    QApplication app(argc, argv);
    constexpr int kProcesses = 11;
    std::vector<double> cold;
    std::vector<double> coldBare;
    std::vector<double> coldLabel;
    for (int i = 0; i < kProcesses; ++i) {
        cold.push_back(ChildMs(QCoreApplication::applicationFilePath(), "main"));
        coldBare.push_back(ChildMs(QCoreApplication::applicationFilePath(), "bare"));
        coldLabel.push_back(ChildMs(QCoreApplication::applicationFilePath(), "label"));
    }
    const double c = Median(cold);
    const double cb = Median(coldBare);
    const double cl = Median(coldLabel);
    std::printf(
        "fresh process, main to first paint (medians of %d): main window %.1f ms, bare "
        "dialog %.1f ms, ratio %.2f (goal at most 1.5)\n",
        kProcesses, c, cb, c / cb);
    // A dialog that shows any text at all pays for the font set-up on its first paint.
    std::printf("  the same dialog with one label: %.1f ms, ratio %.2f\n", cl, c / cl);

    QSize size;
    const auto mainWindow = [&size] {
        auto window = std::make_unique<CMainDlg>();
        size = window->size();
        return std::unique_ptr<QDialog>(std::move(window));
    };
    const auto bare = [&size] {
        auto dialog = std::make_unique<QDialog>();
        dialog->setFixedSize(size);
        return dialog;
    };
    // Warm-up: fonts, style and platform set up once for both.
    FirstPaint(mainWindow);
    FirstPaint(bare);

    constexpr int kRuns = 15;
    std::vector<double> window;
    std::vector<double> plain;
    for (int i = 0; i < kRuns; ++i) {
        window.push_back(FirstPaint(mainWindow));
        plain.push_back(FirstPaint(bare));
    }
    const double w = Median(window);
    const double p = Median(plain);
    std::printf(
        "warm process, construction to first paint: main window %.2f ms, bare dialog "
        "%dx%d %.2f ms (medians of %d)\n",
        w * 1e3, size.width(), size.height(), p * 1e3, kRuns);
    return c / cb <= 1.5 ? 0 : 1;
}
