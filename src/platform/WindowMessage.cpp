// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <map>
#include <mutex>
#include <string>

namespace platform {

WindowMessage::WindowMessage(unsigned message, WParam wParam, LParam lParam)
    : QEvent(Type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type WindowMessage::Type() {
    // Registered once on first use, so every WindowMessage shares one event type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

unsigned RegisterWindowMessage(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, unsigned, std::less<>> numbers;
    const std::lock_guard guard(lock);
    // std::less<> lets the string_view be looked up without building a std::string.
    if (const auto it = numbers.find(name); it != numbers.end()) {
        return it->second;
    }
    // Numbers follow registration order: the first name gets 0xC000 and the second 0xC001.
    const unsigned number = 0xC000u + static_cast<unsigned>(numbers.size());
    numbers.emplace(std::string(name), number);
    return number;
}

LResult SendMessage(QObject* window, unsigned message, WParam wParam, LParam lParam) {
    if (window == nullptr) {
        return 0;
    }
    // On the receiver's own thread the event is delivered directly, because a blocking queued call
    // there would deadlock.
    if (window->thread() == QThread::currentThread()) {
        WindowMessage event(message, wParam, lParam);
        QCoreApplication::sendEvent(window, &event);
        return event.Result();
    }
    LResult result = 0;
    // Capturing by reference is sound because the call blocks until the lambda has run.
    QMetaObject::invokeMethod(
        window,
        [&] {
            WindowMessage event(message, wParam, lParam);
            QCoreApplication::sendEvent(window, &event);
            result = event.Result();
        },
        Qt::BlockingQueuedConnection);
    return result;
}

bool PostMessage(QObject* window, unsigned message, WParam wParam, LParam lParam) {
    if (window == nullptr) {
        return false;
    }
    // Allocated on the heap because the posted event is owned and deleted by Qt's event queue.
    QCoreApplication::postEvent(window, new WindowMessage(message, wParam, lParam));
    return true;
}

}  // namespace platform
