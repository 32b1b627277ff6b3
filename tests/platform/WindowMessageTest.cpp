// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WindowMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// An upper bound for the QTRY macros, which keep processing events while they poll.
constexpr int kWaitMs = 10000;

// A window that records what it handled, and on which thread.
class RecordingWindow : public QObject {
public:
    // One handled message: its number, both parameters and the thread that ran the handler.
    struct Handled {
        unsigned message;
        WParam wParam;
        LParam lParam;
        QThread* thread;
    };

    // Filled only by the handler; tests read it after the handler has run.
    std::vector<Handled> m_handled;

protected:
    bool event(QEvent* event) override {
        // Other events go to QObject, so the object's ordinary event handling keeps working.
        if (event->type() != WindowMessage::Type()) {
            return QObject::event(event);
        }
        // The cast relies on the type check above.
        auto* message = static_cast<WindowMessage*>(event);
        m_handled.push_back(
            {message->Message(), message->wParam(), message->lParam(), QThread::currentThread()});
        // The reply is ten times wParam, so a result shows it came from this handler: 3 gives 30
        // and 5 gives 50.
        message->SetResult(static_cast<LResult>(message->wParam() * 10));
        return true;
    }
};

TEST(RegisterWindowMessageTest, sameNameGivesSameNumberAndNamesDiffer) {
    const unsigned sensor = RegisterWindowMessage("SensorMessage");
    const unsigned timer = RegisterWindowMessage("TimerHelpMsg");
    const unsigned progress = RegisterWindowMessage("ProgressAppointed");
    EXPECT_EQ(RegisterWindowMessage("SensorMessage"), sensor);
    // A string built at run time must give the same number, so registration goes by the name's
    // content.
    EXPECT_EQ(RegisterWindowMessage(std::string("Sensor") + "Message"), sensor);
    EXPECT_NE(sensor, timer);
    EXPECT_NE(sensor, progress);
    EXPECT_NE(timer, progress);
    // Names are case-sensitive.
    EXPECT_NE(RegisterWindowMessage("sensormessage"), sensor);
    for (unsigned number : {sensor, timer, progress}) {
        // Every registered number must lie at or above 0xC000, the range Win32 uses for registered
        // messages.
        EXPECT_GE(number, 0xC000u);
    }
}

// Four threads register the same name at once. Each must get the number a later call returns.
TEST(RegisterWindowMessageTest, concurrentRegistrationAgrees) {
    std::vector<unsigned> numbers(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        threads.emplace_back([&numbers, i] { numbers[i] = RegisterWindowMessage("RaceMessage"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (unsigned number : numbers) {
        EXPECT_EQ(number, RegisterWindowMessage("RaceMessage"));
    }
}

TEST(SendMessageTest, handledBeforeReturnOnTheUiThread) {
    RecordingWindow window;
    const unsigned message = RegisterWindowMessage("SendTest");
    // Sent on the receiver's own thread, the message is handled before SendMessage returns, so the
    // record is there on the next line.
    const LResult result = SendMessage(&window, message, 3, -7);
    ASSERT_EQ(window.m_handled.size(), 1u);
    EXPECT_EQ(window.m_handled[0].message, message);
    EXPECT_EQ(window.m_handled[0].wParam, 3u);
    EXPECT_EQ(window.m_handled[0].lParam, -7);
    EXPECT_EQ(window.m_handled[0].thread, qApp->thread());
    EXPECT_EQ(result, 30);
}

TEST(SendMessageTest, fromAnotherThreadBlocksUntilTheReceiverHandledIt) {
    RecordingWindow window;
    const unsigned message = RegisterWindowMessage("SendTest");
    std::atomic<bool> done{false};
    std::atomic<std::size_t> handledWhenReturned{0};
    LResult result = 0;
    // The worker sends while the main thread waits. The window only handles the message when QTRY
    // processes events, so the worker stays blocked until then.
    std::thread worker([&] {
        result = SendMessage(&window, message, 5, 0);
        // Reading the count here races with nothing: the receiver is done when the call returns.
        handledWhenReturned = window.m_handled.size();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), kWaitMs);
    worker.join();
    EXPECT_EQ(handledWhenReturned.load(), 1u);
    EXPECT_EQ(result, 50);
    // The message is handled once, on the main thread, not on the worker.
    ASSERT_EQ(window.m_handled.size(), 1u);
    EXPECT_EQ(window.m_handled[0].thread, qApp->thread());
}

TEST(SendMessageTest, nullWindowReturnsZero) {
    // A null window gets no handler and a result of 0.
    EXPECT_EQ(SendMessage(nullptr, RegisterWindowMessage("SendTest"), 1, 1), 0);
}

TEST(PostMessageTest, queuedInOrderOnTheReceiversThread) {
    RecordingWindow window;
    const unsigned message = RegisterWindowMessage("PostTest");
    EXPECT_TRUE(PostMessage(&window, message, 1, 0));
    EXPECT_TRUE(PostMessage(&window, message, 2, 0));
    // A post only queues the message, and handling waits for event processing, which QTRY
    // provides.
    EXPECT_TRUE(window.m_handled.empty()) << "a post must not be handled inside the call";
    QTRY_COMPARE_WITH_TIMEOUT(window.m_handled.size(), 2u, kWaitMs);
    EXPECT_EQ(window.m_handled[0].wParam, 1u);
    EXPECT_EQ(window.m_handled[1].wParam, 2u);
}

TEST(PostMessageTest, fromAnotherThreadArrivesOnTheReceiversThread) {
    RecordingWindow window;
    const unsigned message = RegisterWindowMessage("PostTest");
    std::thread worker([&] {
        // Fifty posts from one thread must arrive in the order sent; each wParam equals its index,
        // which the loop below checks.
        for (WParam i = 0; i < 50; ++i) {
            PostMessage(&window, message, i, 0);
        }
    });
    worker.join();
    QTRY_COMPARE_WITH_TIMEOUT(window.m_handled.size(), 50u, kWaitMs);
    for (std::size_t i = 0; i < window.m_handled.size(); ++i) {
        EXPECT_EQ(window.m_handled[i].wParam, i);
        EXPECT_EQ(window.m_handled[i].thread, qApp->thread());
    }
}

TEST(PostMessageTest, nullWindowIsRefused) {
    // A null window is refused with false rather than queued.
    EXPECT_FALSE(PostMessage(nullptr, RegisterWindowMessage("PostTest"), 0, 0));
}

}  // namespace
