// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TickCount.h"
#include "support/EventWait.h"
#include "timer/CMsgTimerThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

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

using manual_ticks::g_reads;
using manual_ticks::g_ticks;

// Counts the ticks the worker decided, whether or not they reached the listener.
class CountingTimer : public CMsgTimerThread {
public:
    ~CountingTimer() override { Stop(); }
    void OnTick() override {
        CMsgTimerThread::OnTick();
        ++m_nTicks;
    }
    std::atomic<int> m_nTicks{0};
};

class ManualClock : public ::testing::Test {
protected:
    void SetUp() override {
        g_ticks = 0;
        g_reads = 0;
        platform::TickCount::SetSource(&manual_ticks::Now);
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

    // Moves the clock and wakes the worker with a setter that changes nothing: a woken worker reads
    // the clock afresh.
    void MoveTo(std::uint32_t ticks) {
        g_ticks = ticks;
        m_timer->SetInterval(m_timer->Interval());
    }

    std::vector<int>& Ids() { return m_listener.m_ids; }

    RecordingListener m_listener;
    std::unique_ptr<CountingTimer> m_timer = [this] {
        auto timer = std::make_unique<CountingTimer>();
        timer->SetListener(&m_listener);
        timer->SetId(1000);
        return timer;
    }();
};

TEST_F(ManualClock, tickComesWhenTheIntervalHasElapsedAndNotBefore) {
    StartPeriod(5000, 500);
    MoveTo(5499);
    Idle(150);
    EXPECT_TRUE(m_listener.m_ids.empty());
    MoveTo(5500);
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
    EXPECT_EQ(m_listener.m_ids.front(), 1000);
    EXPECT_TRUE(m_listener.m_onUiThread);
}

TEST_F(ManualClock, counterWrapDuringAPeriodGivesNeitherAnEarlyNorAMissingTick) {
    StartPeriod(0xFFFFFF00u, 500);
    MoveTo(0xFFFFFF00u + 499u);  // wrapped past zero, not yet due
    Idle(150);
    EXPECT_TRUE(m_listener.m_ids.empty());
    MoveTo(0xFFFFFF00u + 501u);
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST_F(ManualClock, enablingARunningTimerDoesNotRestartItsPeriod) {
    StartPeriod(1000, 500);
    MoveTo(1300);
    m_timer->Enable(true);
    Idle(50);
    MoveTo(1500);
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST_F(ManualClock, disablingAbandonsTheRunningPeriod) {
    StartPeriod(1000, 500);
    m_timer->Enable(false);
    MoveTo(2000);
    Idle(200);
    EXPECT_TRUE(m_listener.m_ids.empty());
}

TEST_F(ManualClock, intervalChangeAppliesToTheRunningPeriod) {
    StartPeriod(1000, 500);
    m_timer->SetInterval(100);
    MoveTo(1100);
    ASSERT_TRUE(WaitUntil([&] { return !m_listener.m_ids.empty(); }));
}

TEST_F(ManualClock, ticksComeOneIntervalApartFromTheStartOfThePeriod) {
    // A tick seen late does not push the next one back: the next period starts where the last
    // one ended. Starts that wrap the counter in the first and in the second period.
    for (const std::uint32_t start : {5000u, 0xFFFFFF00u, 0xFFFFFD00u}) {
        SCOPED_TRACE(start);
        m_listener.m_ids.clear();
        StartPeriod(start, 500);
        const struct {
            std::uint32_t at;
            std::size_t ticks;
        } steps[] = {{499, 0}, {520, 1}, {999, 1}, {1000, 2}, {1499, 2}, {1500, 3}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.at);
            MoveTo(start + step.at);
            if (step.ticks > Ids().size()) {
                ASSERT_TRUE(WaitUntil([&] { return Ids().size() >= step.ticks; }));
            }
            Idle(30);
            EXPECT_EQ(Ids().size(), step.ticks);
        }
        m_timer->Enable(false);
    }
}

TEST_F(ManualClock, aWorkerPeriodsBehindTicksOnceAndStartsAfresh) {
    StartPeriod(1000, 500);
    MoveTo(2700);
    ASSERT_TRUE(WaitUntil([&] { return !Ids().empty(); }));
    Idle(50);
    EXPECT_EQ(m_timer->m_nTicks.load(), 1);
    MoveTo(3199);
    Idle(50);
    EXPECT_EQ(Ids().size(), 1u);
    MoveTo(3200);
    ASSERT_TRUE(WaitUntil([&] { return Ids().size() == 2; }));
}

TEST_F(ManualClock, reenablingStartsAFreshPeriod) {
    // The link switches phase this way: disable, id, interval, enable, with no pause between.
    const struct {
        const char* name;
        int id;
        unsigned interval;
    } cases[] = {{"same id and interval", 1000, 500},
                 {"another id, longer", 1002, 2000},
                 {"another id, shorter", 1003, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_listener.m_ids.clear();
        m_timer->SetId(1000);
        StartPeriod(1000, 500);
        MoveTo(1400);
        m_timer->Enable(false);
        m_timer->SetId(c.id);
        m_timer->SetInterval(c.interval);
        m_timer->Enable(true);
        MoveTo(1400 + c.interval - 1);
        Idle(100);
        EXPECT_TRUE(Ids().empty());
        MoveTo(1400 + c.interval);
        ASSERT_TRUE(WaitUntil([&] { return !Ids().empty(); }));
        EXPECT_EQ(Ids(), std::vector<int>{c.id});
        m_timer->Enable(false);
        g_reads = 0;
    }
}

TEST_F(ManualClock, aRunningTimerSleepsUntilItsTickIsDue) {
    // No polling: a worker that looked at the clock at the timer's resolution would read it about
    // 30 times in 300 ms. The bound leaves room for the wake-ups the standard lets a condition
    // variable have without cause.
    constexpr int kIdleMs = 300;
    constexpr int kPollingReads = kIdleMs / static_cast<int>(CTimerThread::kResolutionMs);
    StartPeriod(1000, 10000);
    const int reads = g_reads.load();
    Idle(kIdleMs);
    EXPECT_LT(g_reads.load() - reads, kPollingReads / 3);
    EXPECT_TRUE(Ids().empty());
    m_timer->Enable(false);
    const int idleReads = g_reads.load();
    Idle(kIdleMs);
    EXPECT_LT(g_reads.load() - idleReads, kPollingReads / 3);
}

TEST_F(ManualClock, aSwitchToAShorterPeriodWakesTheSleepingWorker) {
    StartPeriod(1000, 60000);  // the worker now sleeps for a minute
    m_timer->Enable(false);
    m_timer->SetInterval(100);
    m_timer->Enable(true);
    g_ticks = 1100;  // no setter afterwards: only the switch itself can have woken the worker
    ASSERT_TRUE(WaitUntil([&] { return !Ids().empty(); }));
}

TEST_F(ManualClock, aSwitchToALongerPeriodTicksOnlyAtItsEnd) {
    // The worker need not be woken at the switch: it wakes before the new period ends anyway. What
    // counts is that neither the old period's end nor any moment before the new one's gives a tick.
    StartPeriod(1000, 5000);
    m_timer->Enable(false);
    m_timer->SetInterval(20000);
    m_timer->Enable(true);  // the new period starts now, at 1000
    MoveTo(6000);           // where the old period would have ended
    Idle(50);
    EXPECT_TRUE(Ids().empty());
    MoveTo(20999);
    Idle(50);
    EXPECT_TRUE(Ids().empty());
    MoveTo(21000);
    ASSERT_TRUE(WaitUntil([&] { return !Ids().empty(); }));
    EXPECT_EQ(Ids().size(), 1u);
}

TEST_F(ManualClock, aTickQueuedBeforeADisableOrAnIdChangeIsDropped) {
    const struct {
        const char* name;
        std::function<void(CTimerThread&)> change;
        std::vector<int> later;  // ticks of the next period
    } cases[] = {
        {"disabled", [](CTimerThread& t) { t.Enable(false); }, {}},
        {"given another id", [](CTimerThread& t) { t.SetId(2); }, {2}},
        {"switched to another phase",
         [](CTimerThread& t) {
             t.Enable(false);
             t.SetId(2);
             t.SetInterval(500);
             t.Enable(true);
         },
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_listener.m_ids.clear();
        m_timer->SetId(1000);
        StartPeriod(1000, 500);
        MoveTo(1500);
        // The window is busy: the tick waits in its queue.
        ASSERT_TRUE(WaitWithoutEvents([&] { return m_timer->TickQueued(); }));
        c.change(*m_timer);
        Idle(50);
        EXPECT_TRUE(Ids().empty());
        EXPECT_FALSE(m_timer->TickQueued());
        MoveTo(2000);
        if (!c.later.empty()) {
            ASSERT_TRUE(WaitUntil([&] { return !Ids().empty(); }));
        }
        Idle(50);
        EXPECT_EQ(Ids(), c.later);
        m_timer->Enable(false);
        g_reads = 0;
    }
}

TEST_F(ManualClock, aBusyWindowGetsOneTickNotABurst) {
    StartPeriod(1000, 100);
    for (int k = 1; k <= 5; ++k) {
        MoveTo(1000 + 100 * static_cast<std::uint32_t>(k));
        ASSERT_TRUE(WaitWithoutEvents([&] { return m_timer->m_nTicks.load() == k; }));
    }
    Idle(50);
    EXPECT_EQ(Ids(), std::vector<int>{1000});
    // The next tick is queued again once the waiting one was handled.
    MoveTo(1600);
    ASSERT_TRUE(WaitUntil([&] { return Ids().size() == 2; }));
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
    // Let a tick queue without handling it, then switch before it is handled: it is dropped, and
    // the ticks that follow carry the new id.
    ASSERT_TRUE(WaitWithoutEvents([&] { return timer.TickQueued(); }));
    timer.Enable(false);
    timer.SetId(2);
    timer.Enable(true);
    ASSERT_TRUE(WaitUntil([&] { return !listener.m_ids.empty(); }));
    timer.Enable(false);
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
        // The window is busy until a tick waits in its queue.
        ASSERT_TRUE(WaitWithoutEvents([&] { return timer.TickQueued(); }));
    }
    Idle(50);
    EXPECT_TRUE(listener.m_ids.empty());
}

}  // namespace
