// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "replay/CEventSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs name:code for each call and keeps the last source and data it got. It runs m_onEvent inside
// the call, so a test can change the source while it notifies, and returns a fixed result.
class Listener : public CEventListener {
public:
    Listener(std::string name, int result, std::vector<std::string>* log)
        : m_name(std::move(name)), m_result(result), m_log(log) {}

    int OnEvent(CEventSource* source, int code, const void* data) override {
        m_log->push_back(m_name + ":" + std::to_string(code));
        m_source = source;
        m_data = data;
        if (m_onEvent) {
            m_onEvent();
        }
        return m_result;
    }

    std::string m_name;
    int m_result;
    std::vector<std::string>* m_log;
    CEventSource* m_source = nullptr;
    const void* m_data = nullptr;
    std::function<void()> m_onEvent;
};

// A second add of the same listener and an add of nullptr leave the list at a then b, in the order
// added. Notify returns the result of the last listener called, here b's 2.
TEST(EventSource, notifiesEveryListenerInOrderAndReturnsTheLastResult) {
    std::vector<std::string> log;
    CEventSource source;
    Listener a("a", 1, &log);
    Listener b("b", 2, &log);
    source.AddListener(&a);
    source.AddListener(&b);
    source.AddListener(&a);  // already listed
    source.AddListener(nullptr);
    const int payload = 7;
    EXPECT_EQ(source.Notify(1200, &payload), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1200", "b:1200"}));
    EXPECT_EQ(a.m_source, &source);
    EXPECT_EQ(b.m_data, &payload);

    source.RemoveListener(&b);
    source.RemoveListener(&b);  // not listed any more: harmless
    log.clear();
    // With b gone, a is the last listener, so Notify now returns 1.
    EXPECT_EQ(source.Notify(1204, nullptr), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1204"}));
}

TEST(EventSource, withoutListenersNotifyReturnsZero) {
    CEventSource source;
    EXPECT_EQ(source.Notify(1200, nullptr), 0);
}

// a removes itself and b during its own call. b, still ahead in the list, is then skipped, while c
// is called and its 3 is returned.
TEST(EventSource, listenerMayRemoveListenersWhileBeingNotified) {
    std::vector<std::string> log;
    CEventSource source;
    Listener a("a", 1, &log);
    Listener b("b", 2, &log);
    Listener c("c", 3, &log);
    source.AddListener(&a);
    source.AddListener(&b);
    source.AddListener(&c);
    a.m_onEvent = [&] {
        source.RemoveListener(&a);
        source.RemoveListener(&b);  // b must not be called any more
    };
    EXPECT_EQ(source.Notify(1201, nullptr), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1201", "c:1201"}));
    log.clear();
    source.Notify(1202, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c:1202"}));
}

// b, added while a is being notified, misses that event and hears from the next one on.
TEST(EventSource, listenerAddedDuringNotifyHearsTheNextEvent) {
    std::vector<std::string> log;
    CEventSource source;
    Listener a("a", 1, &log);
    Listener b("b", 2, &log);
    source.AddListener(&a);
    a.m_onEvent = [&] { source.AddListener(&b); };
    source.Notify(1, nullptr);
    source.Notify(2, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:2", "b:2"}));
}

}  // namespace
