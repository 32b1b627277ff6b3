// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The meter link with its real timer worker on an injected clock: when each phase's command goes
// out, and what a busy window or a tick overtaken by a phase switch does to the conversation.
#include "link/CMeterLink.h"
#include "link/LinkFixture.h"
#include "platform/TickCount.h"
#include "scripted/ScriptedCommDevice.h"
#include "settings/SettingsRecord.h"
#include "support/EventWait.h"
#include "support/SensorMessageRecorder.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using manual_ticks::g_reads;
using manual_ticks::g_ticks;

constexpr std::uint32_t kOpenedAt = 100000;
constexpr const char* kIdentLine = "7300 ZUZ V1.0\r\n";

class LiveTimerLink : public ::testing::Test {
protected:
    void SetUp() override {
        platform::TickCount::SetSource(&manual_ticks::Now);
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override {
        m_link.reset();
        platform::TickCount::SetSource(nullptr);
    }

    // A fresh link, opened at kOpenedAt.
    void Open() {
        m_link.reset();
        m_recorder.m_entries.clear();
        g_ticks = kOpenedAt;
        g_reads = 0;
        m_link = std::make_unique<CMeterLink>();
        auto device = std::make_unique<ScriptedCommDevice>();
        m_device = device.get();
        ASSERT_EQ(m_link->Create(&m_settings), 1);
        m_link->UseDevice(std::move(device));
        m_link->SetNotifyWindow(&m_recorder);
        ASSERT_EQ(m_link->OpenPort(), CMeterLink::kDone);
        ASSERT_EQ(Wire(), "I");
    }

    // Moves the clock and wakes the timer's worker with a setter that changes nothing; a woken
    // worker reads the clock afresh.
    void At(std::uint32_t ticks) {
        g_ticks = ticks;
        m_link->Timer().SetInterval(m_link->Timer().Interval());
    }
    // Moves the clock while the window's thread stays busy; returns once the worker has looked.
    void AtWhileBusy(std::uint32_t ticks) {
        g_ticks = ticks;
        // Every read from here on sees the new time, however often the worker wakes.
        const int reads = g_reads.load();
        m_link->Timer().SetInterval(m_link->Timer().Interval());
        ASSERT_TRUE(WaitWithoutEvents([&] { return g_reads.load() > reads; }));
    }

    void Meter(const QByteArray& bytes) { m_device->Deliver(bytes); }
    QByteArray Wire() { return m_device->TakeWritten(); }
    QByteArray WireWhenSent() {
        QByteArray written;
        WaitUntil([&] {
            written += Wire();
            return !written.isEmpty();
        });
        return written;
    }

    // Identification and configuration done, polling from `at`.
    void Polling(std::uint32_t at) {
        At(at - 100);
        Meter(kIdentLine);
        At(at);
        Meter(kConfigBlock);
        ASSERT_EQ(Wire(), "C");
        ASSERT_EQ(m_link->Timer().Id(), CMeterLink::kPhasePoll);
    }

    SettingsRecord m_settings;
    SensorMessageRecorder m_recorder;
    std::unique_ptr<CMeterLink> m_link;
    ScriptedCommDevice* m_device = nullptr;
};

TEST_F(LiveTimerLink, eachPhaseRunsItsPeriodFromTheLineThatStartedIt) {
    // Every switch comes in the middle of the running period; the new period starts at the line.
    const struct {
        const char* name;
        bool polling;  // the switch comes during polling rather than identification
        const char* line;
        QByteArray sentAtOnce;
        QByteArray command;
        std::uint32_t period;
    } cases[] = {
        {"identification line", false, kIdentLine, "C", "C", 2000},
        {"identification line while polling", true, kIdentLine, "C", "C", 2000},
        {"configuration block", false, nullptr, "", "D", 500},
        {"sensor error while polling", true, "ERRsensor\r\n", "C", "C", 10000},
        {"malformed data line while polling", true, "D!\r\n", "C", "C", 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Open());
        const std::uint32_t switchAt = kOpenedAt + 300;
        if (c.polling) {
            ASSERT_NO_FATAL_FAILURE(Polling(kOpenedAt + 200));
        } else if (c.line == nullptr) {
            At(kOpenedAt + 100);
            Meter(kIdentLine);
            ASSERT_EQ(Wire(), "C");
        }
        At(switchAt);
        Meter(c.line != nullptr ? QByteArray(c.line) : QByteArray(kConfigBlock));
        EXPECT_EQ(Wire(), c.sentAtOnce);
        At(switchAt + c.period - 1);
        Idle(100);
        EXPECT_EQ(Wire(), "");
        At(switchAt + c.period);
        EXPECT_EQ(WireWhenSent(), c.command);
        EXPECT_EQ(m_recorder.CountOf(1, 0), 0);
    }
}

TEST_F(LiveTimerLink, aTickOvertakenByAPhaseSwitchSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(Polling(kOpenedAt + 200));
    At(kOpenedAt + 700);
    // The window is busy while the polling tick is queued; then the meter identifies itself.
    ASSERT_TRUE(WaitWithoutEvents([&] { return m_link->Timer().TickQueued(); }));
    Meter(kIdentLine);
    ASSERT_TRUE(WaitUntil([&] { return !m_link->Timer().TickQueued(); }));
    // One "C" for the one identification line: the stale polling tick neither counts as a time-out
    // nor asks for the configuration a second time.
    EXPECT_EQ(Wire(), "C");
    EXPECT_EQ(m_link->Timeouts(), 0);
    EXPECT_EQ(m_link->Timer().Id(), CMeterLink::kPhaseConfigure);
}

TEST_F(LiveTimerLink, aBusyWindowCountsOneTimeOutNotABurst) {
    const std::uint32_t start = kOpenedAt + 200;
    ASSERT_NO_FATAL_FAILURE(Polling(start));
    At(start + 500);
    ASSERT_EQ(WireWhenSent(), "D");
    // The meter is silent and the window busy (a large file loading) for several periods.
    for (std::uint32_t k = 2; k <= 6; ++k) {
        AtWhileBusy(start + 500 * k);
    }
    ASSERT_TRUE(WaitUntil([&] { return !m_link->Timer().TickQueued(); }));
    EXPECT_EQ(Wire(), "D");
    EXPECT_EQ(m_link->Timeouts(), 1);
    EXPECT_EQ(m_recorder.CountOf(1, 0), 0);
}

}  // namespace
