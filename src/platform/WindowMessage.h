// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <string_view>

class QObject;

namespace platform {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A message delivered to a window object (any QObject on the user-interface thread) through
// QObject::event(). Receivers test type() == WindowMessage::Type() and then Message().
class WindowMessage : public QEvent {
public:
    WindowMessage(unsigned message, WParam wParam, LParam lParam);

    static QEvent::Type Type();

    unsigned Message() const { return m_message; }
    WParam wParam() const { return m_wParam; }
    LParam lParam() const { return m_lParam; }
    LResult Result() const { return m_result; }
    void SetResult(LResult result) { m_result = result; }

private:
    unsigned m_message;
    WParam m_wParam;
    LParam m_lParam;
    LResult m_result = 0;
};

// Gives every distinct name one message number for the life of the process; the same name always
// gives the same number. Numbers start at 0xC000 as the registered range does elsewhere.
unsigned RegisterWindowMessage(std::string_view name);

// Synchronous: the receiver has handled the message when this returns. From another thread the call
// blocks until the receiver's thread has handled it. Returns 0 for a null receiver.
LResult SendMessage(QObject* window, unsigned message, WParam wParam, LParam lParam);

// Thread-safe: queues the message on the receiver's thread and returns at once. False for a null
// receiver.
bool PostMessage(QObject* window, unsigned message, WParam wParam, LParam lParam);

}  // namespace platform
