// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CommError.h"

namespace platform {

namespace {

// Examples: port 3 with no device and "Busy" gives "COM3: Busy"; with device "/dev/ttyS2" it gives
// "COM3 (/dev/ttyS2): Busy".
QString Describe(int port, const QString& device, const QString& reason) {
    if (device.isEmpty()) {
        return QStringLiteral("COM%1: %2").arg(port).arg(reason);
    }
    return QStringLiteral("COM%1 (%2): %3").arg(port).arg(device, reason);
}

}  // namespace

// what() carries the same sentence as Text(), converted to UTF-8.
CommError::CommError(int port, QString device, QString reason)
    : std::runtime_error(Describe(port, device, reason).toStdString()),
      m_port(port),
      m_device(std::move(device)),
      m_reason(std::move(reason)) {}

QString CommError::Text() const {
    return Describe(m_port, m_device, m_reason);
}

}  // namespace platform
