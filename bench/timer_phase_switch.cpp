// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long the window's thread waits on the timer, and how often a polling link wakes the process.
//
// 1. Phase switches (disable, id, interval, enable, as the link does them) against a live worker
//    while another thread keeps a core busy: median and worst wait of a switch and of one call.
// 2. A link polling a fake meter for a while: voluntary context switches of the timer's worker,
//    of the window's thread and of the whole process per second, read from /proc.
//
// Usage: bench_timer_phase_switch [switches=10000] [poll seconds=20] [pause between switches in
// microseconds=200; 0 switches back to back]
#include "link/CMeterLink.h"
#include "scripted/ScriptedCommDevice.h"
#include "session/MeterSession.h"
#include "settings/SettingsRecord.h"
#include "timer/CMsgTimerThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class CountingListener : public CTimerListener {
public:
    void OnTimer(int) override { ++m_ticks; }
    long m_ticks = 0;
};

QSet<QString> Tasks() {
    const QStringList names =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// The thread's count of `key` (voluntary_ctxt_switches: it slept; nonvoluntary_ctxt_switches: it
// was preempted).
long ContextSwitches(const QString& task, const QByteArray& key = "voluntary_ctxt_switches") {
    QFile file(QStringLiteral("/proc/self/task/%1/status").arg(task));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return 0;
}

long Sum(const QSet<QString>& tasks) {
    long sum = 0;
    for (const QString& task : tasks) {
        sum += ContextSwitches(task);
    }
    return sum;
}

QString Self() {
    return QString::number(QCoreApplication::applicationPid());
}

void RunSwitches(int switches, int pauseUs) {
    std::atomic<bool> busy{true};
    std::thread spinner([&busy] {
        unsigned long long n = 0;
        while (busy.load(std::memory_order_relaxed)) {
            ++n;
        }
        std::printf("  (busy thread counted to %llu)\n", n);
    });

    CountingListener listener;
    CMsgTimerThread timer;
    timer.SetListener(&listener);
    timer.SetId(1000);
    timer.SetInterval(0);
    timer.Enable(true);

    std::vector<double> switchMs;
    std::vector<double> callMs;
    switchMs.reserve(static_cast<std::size_t>(switches));
    callMs.reserve(static_cast<std::size_t>(switches) * 4);
    double worstOf[4] = {0, 0, 0, 0};
    const long slept0 = ContextSwitches(Self());
    const long preempted0 = ContextSwitches(Self(), "nonvoluntary_ctxt_switches");
    int naps = 0;
    const auto begin = Clock::now();
    for (int i = 0; i < switches; ++i) {
        // Short intervals keep the worker counting and ticking all the time.
        const unsigned interval = (i % 2 == 0) ? 0u : 20u;
        const auto t0 = Clock::now();
        timer.Enable(false);
        const auto t1 = Clock::now();
        timer.SetId(1000 + i % 4);
        const auto t2 = Clock::now();
        timer.SetInterval(interval);
        const auto t3 = Clock::now();
        timer.Enable(true);
        const auto t4 = Clock::now();
        switchMs.push_back(Ms(t4 - t0));
        const double calls[] = {Ms(t1 - t0), Ms(t2 - t1), Ms(t3 - t2), Ms(t4 - t3)};
        for (int c = 0; c < 4; ++c) {
            callMs.push_back(calls[c]);
            worstOf[c] = std::max(worstOf[c], calls[c]);
        }
        if (i % 64 == 0) {
            // Give the worker whole periods now and then, so some ticks are due and delivered.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ++naps;
        } else if (pauseUs > 0) {
            // A window's thread mostly waits for events; one that never sleeps is treated by the
            // scheduler as a hog and waits behind every other runnable process once preempted.
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
            ++naps;
        }
        QCoreApplication::processEvents();
    }
    const double total = Ms(Clock::now() - begin);
    const long slept = ContextSwitches(Self()) - slept0;
    const long preempted = ContextSwitches(Self(), "nonvoluntary_ctxt_switches") - preempted0;
    timer.Enable(false);
    busy = false;
    spinner.join();

    std::sort(switchMs.begin(), switchMs.end());
    std::sort(callMs.begin(), callMs.end());
    const auto at = [](const std::vector<double>& v, double q) {
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    };
    std::printf(
        "phase switches against a live worker, one core kept busy: %d switches, %d us apart, in "
        "%.0f ms\n",
        switches, pauseUs, total);
    std::printf("  switch (4 calls): median %.4f ms, 99th %.4f ms, worst %.3f ms\n",
                at(switchMs, 0.5), at(switchMs, 0.99), switchMs.back());
    std::printf("  single call:      median %.4f ms, 99th %.4f ms, worst %.3f ms\n",
                at(callMs, 0.5), at(callMs, 0.99), callMs.back());
    std::printf(
        "  worst by call: Enable(false) %.3f, SetId %.3f, SetInterval %.3f, Enable(true) %.3f ms\n",
        worstOf[0], worstOf[1], worstOf[2], worstOf[3]);
    std::printf(
        "  window thread meanwhile: slept %ld times (up to %d of them its own pauses; the rest "
        "waits "
        "on the lock or in the event loop), preempted %ld times\n",
        slept, naps, preempted);
    std::printf("  ticks delivered meanwhile: %ld\n", listener.m_ticks);
}

// Answers every command at once, as a meter with a sensor does.
class FakeMeter : public ScriptedCommDevice {
public:
    void Write(const QByteArray& bytes) override {
        for (const char command : bytes) {
            if (command == 'I') {
                DeliverLater("7300 ZUZ V1.0\r\n");
            } else if (command == 'C') {
                DeliverLater(
                    "CfwdFullScale=100\r\nCFeatures=579\r\nCmeasType=1\r\nCsetupNum=4\r\n"
                    "Coffset=0\r\nCfwdRflRatio=10\r\nCelemType=7\r\nCDynRange=30\r\n");
            } else if (command == 'D') {
                DeliverLater("D12.5,0.5\r\n");
            }
        }
    }
};

// Counts what a session hands its subscribers.
struct SampleCounter {
    long m_samples = 0;
    long m_lost = 0;
    std::vector<Clock::time_point> m_times;
};

void RunPolling(int seconds) {
    const QSet<QString> before = Tasks();
    SettingsRecord settings;
    SampleCounter counter;
    MeterSession session;
    CMeterLink& link = session.Link();
    QSet<QString> workers = Tasks() - before;
    session.Create(&settings);
    session.UseDevice(std::make_unique<FakeMeter>());
    QObject::connect(&session, &MeterSession::sampleReceived, &session,
                     [&counter](const MeasurementSample&) {
                         ++counter.m_samples;
                         counter.m_times.push_back(Clock::now());
                     });
    QObject::connect(
        &session, &MeterSession::statusReported, &session,
        [&counter](MeterStatus status) { counter.m_lost += status == MeterStatus::Lost ? 1 : 0; });
    if (session.Connect() != CMeterLink::kDone) {
        std::printf("polling: the fake meter did not open\n");
        return;
    }
    // Settle into polling before counting.
    QTimer::singleShot(1500, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    const QString self = Self();
    const long samples0 = counter.m_samples;
    const long worker0 = Sum(workers);
    const long main0 = ContextSwitches(self);
    const long all0 = Sum(Tasks());
    const auto t0 = Clock::now();
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    const double s = Ms(Clock::now() - t0) / 1000.0;
    const long samples = counter.m_samples - samples0;
    const auto& times = counter.m_times;
    const std::size_t first = static_cast<std::size_t>(samples0);
    const double period =
        times.size() > first + 1
            ? Ms(times.back() - times[first]) / static_cast<double>(times.size() - first - 1)
            : 0.0;
    std::printf("polling link, %.1f s (phase %d, %ld samples, one every %.1f ms, %ld losses):\n", s,
                link.Timer().Id(), samples, period, counter.m_lost);
    std::printf("  wake-ups per second: timer worker %.1f, window thread %.1f, process %.1f\n",
                static_cast<double>(Sum(workers) - worker0) / s,
                static_cast<double>(ContextSwitches(self) - main0) / s,
                static_cast<double>(Sum(Tasks()) - all0) / s);
    session.Disconnect();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int switches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int pauseUs = argc > 3 ? std::max(0, std::atoi(argv[3])) : 200;
    RunSwitches(switches, pauseUs);
    RunPolling(seconds);
    return 0;
}
