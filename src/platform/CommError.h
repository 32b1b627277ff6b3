// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// Raised by the serial control when the port cannot be set up: no such port, permission denied,
// port busy, or a property value it cannot use.
class CommError : public std::runtime_error {
public:
    CommError(int port, QString device, QString reason);

    int Port() const { return m_port; }
    const QString& Device() const { return m_device; }
    const QString& Reason() const { return m_reason; }
    // One sentence for a message box.
    QString Text() const;

private:
    int m_port;
    QString m_device;
    QString m_reason;
};

}  // namespace platform
