#include "platform/TickCount.h"
#include "timer/CMsgTimerThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Generous: the machine may be loaded; these bounds only end a wait, they never decide a result.
constexpr int kPatienceMs = 10000;

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lets events in for a while, to show that something does not happen.
void Idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class RecordingListener : public CTimerListener {
public:
    void OnTimer(int id) override {
        m_ids.push_back(id);
        m_onUiThread =
            m_onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    std::vector<int> m_ids;
    bool m_onUiThread = true;
};

// A tick counter the test moves by hand; it counts how often the worker read it.
std::atomic<std::uint32_t> g_ticks{0};
std::atomic<int> g_reads{0};
std::uint32_t ManualTicks() {
    ++g_reads;
    return g_ticks.load();
}

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 0;
        g_reads = 0;
        platform::TickCount::SetSource(&ManualTicks);
    }
    void TearDown() override {
        m_timer.reset();
        platform::TickCount::SetSource(nullptr);
    }

    // Starts a period at `start` and waits until the worker has taken its start and checked once.
    void StartPeriod(std::uint32_t start, unsigned interval) {
        g_ticks = start;
        m_timer->SetInterval(interval);
        m_timer->Enable(true);
        ASSERT_TRUE(WaitUntil([] { return g_reads.load() >= 2; }));
    }

    RecordingListener m_listener;
    std::unique_ptr<CMsgTimerThread> m_timer = [this] {
        auto timer = std::make_unique<CMsgTimerThread>();
        timer->SetListener(&m_listener);
        timer->SetId(1000);
        return timer;
    }();
};

TEST_F(ManualClock, tickComesWhenTheIntervalHasElapsedAndNotBefore) {
    StartPeriod(5000, 500);
    g_ticks = 5499;
    Idle(150);
    EXPECT_TRUE(m_listener.m_ids.empty());
    g_ticks = 5500;
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
    EXPECT_EQ(m_listener.m_ids.front(), 1000);
    EXPECT_TRUE(m_listener.m_onUiThread);
}

TEST_F(ManualClock, counterWrapDuringAPeriodGivesNeitherAnEarlyNorAMissingTick) {
    StartPeriod(0xFFFFFF00u, 500);
    g_ticks = 0xFFFFFF00u + 499u;  // wrapped past zero, not yet due
    Idle(150);
    EXPECT_TRUE(m_listener.m_ids.empty());
    g_ticks = 0xFFFFFF00u + 501u;
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST_F(ManualClock, enablingARunningTimerDoesNotRestartItsPeriod) {
    StartPeriod(1000, 500);
    g_ticks = 1300;
    m_timer->Enable(true);
    Idle(50);
    g_ticks = 1500;
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST_F(ManualClock, disablingAbandonsTheRunningPeriod) {
    StartPeriod(1000, 500);
    m_timer->Enable(false);
    g_ticks = 2000;
    Idle(200);
    EXPECT_TRUE(m_listener.m_ids.empty());
}

TEST_F(ManualClock, intervalChangeAppliesToTheRunningPeriod) {
    StartPeriod(1000, 500);
    m_timer->SetInterval(100);
    g_ticks = 1100;
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST(Timer, zeroIntervalTicksAtEveryCheck) {
    RecordingListener listener;
    CMsgTimerThread timer;
    timer.SetListener(&listener);
    timer.SetId(7);
    timer.Enable(true);
    ASSERT_TRUE(WaitUntil([&] { return listener.m_ids.size() >= 3; }));
    timer.Enable(false);
    for (int id : listener.m_ids) {
        EXPECT_EQ(id, 7);
    }
    EXPECT_TRUE(listener.m_onUiThread);
}

TEST(Timer, idIsTheOneCurrentWhenTheTickIsHandled) {
    RecordingListener listener;
    CMsgTimerThread timer;
    timer.SetListener(&listener);
    timer.SetId(1);
    timer.Enable(true);
    // Let ticks queue without handling them, then change the id before they are handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer.Enable(false);
    timer.SetId(2);
    Idle(50);
    ASSERT_FALSE(listener.m_ids.empty());
    for (int id : listener.m_ids) {
        EXPECT_EQ(id, 2);
    }
}

TEST(Timer, stoppingAnIdleTimerEndsItsWorkerWithoutATick) {
    RecordingListener listener;
    CMsgTimerThread timer;
    timer.SetListener(&listener);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.Listener(), nullptr);
    Idle(50);
    EXPECT_TRUE(listener.m_ids.empty());
}

TEST(Timer, ticksStillQueuedWhenTheTimerIsDestroyedAreDropped) {
    RecordingListener listener;
    {
        CMsgTimerThread timer;
        timer.SetListener(&listener);
        timer.Enable(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // ticks queue unhandled
    }
    Idle(50);
    EXPECT_TRUE(listener.m_ids.empty());
}

}  // namespace
