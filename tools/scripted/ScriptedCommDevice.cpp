// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted/ScriptedCommDevice.h"

bool ScriptedCommDevice::Open(int port, const platform::LineSettings& settings, qint64,
                              QString* device, QString* reason) {
    *device = QStringLiteral("scripted");
    // The device name is set even when the open is refused, and a refusal leaves the port, the
    // open count, the settings and the open state as they were.
    if (m_refuseOpen) {
        *reason = QStringLiteral("refused by the script");
        return false;
    }
    m_openedPort = port;
    ++m_opens;
    m_settings = settings;
    m_open = true;
    return true;
}

QByteArray ScriptedCommDevice::Read(qint64 maxBytes) {
    // A maxBytes of zero or less takes everything pending. With 10 bytes pending and maxBytes 4,
    // four bytes are returned and six stay for the next read.
    const qsizetype n =
        maxBytes > 0 ? std::min<qsizetype>(maxBytes, m_pending.size()) : m_pending.size();
    QByteArray bytes = m_pending.left(n);
    m_pending.remove(0, n);
    return bytes;
}

void ScriptedCommDevice::Deliver(const QByteArray& bytes) {
    m_pending += bytes;
    // Emitted synchronously, so a connected reader runs and can read the bytes before Deliver
    // returns.
    emit DataArrived();
}

void ScriptedCommDevice::DeliverLater(const QByteArray& bytes) {
    m_pending += bytes;
    QMetaObject::invokeMethod(this, &CommDevice::DataArrived, Qt::QueuedConnection);
}

QByteArray ScriptedCommDevice::TakeWritten() {
    QByteArray written = m_written;
    m_written.clear();
    return written;
}

void ScriptedCommDevice::Unplug() {
    m_open = false;
    // Pending bytes are dropped before DeviceLost is emitted, so a handler finds nothing left to
    // read.
    m_pending.clear();
    emit DeviceLost(QStringLiteral("device unplugged"));
}
