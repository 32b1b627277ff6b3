// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CMSComm.h"

#include "platform/CommError.h"
#include "platform/SerialCommDevice.h"

#include <QStringList>

namespace platform {

CMSComm::CMSComm(QObject* parent) : QObject(parent) {
    // Every control starts on a real serial port; UseDevice swaps it later.
    UseDevice(std::make_unique<SerialCommDevice>());
}

CMSComm::~CMSComm() {
    if (m_device) {
        m_device->Close();
    }
}

void CMSComm::UseDevice(std::unique_ptr<CommDevice> device) {
    if (m_device) {
        m_device->Close();
    }
    // Assigning the unique_ptr destroys the old device, which ends its connections along with it.
    m_device = std::move(device);
    // DataArrived and LineError go through the private handlers. DeviceLost is passed on unchanged
    // as this object's own signal.
    connect(m_device.get(), &CommDevice::DataArrived, this, &CMSComm::DataArrived);
    connect(m_device.get(), &CommDevice::LineError, this, &CMSComm::LineError);
    connect(m_device.get(), &CommDevice::DeviceLost, this, &CMSComm::DeviceLost);
}

void CMSComm::SetCommPort(short port) {
    // A rejected number leaves the previous port in place. Positive numbers are only tested when
    // the port is opened.
    if (port < 1) {
        throw CommError(port, {}, QStringLiteral("invalid port number"));
    }
    m_commPort = port;
}

void CMSComm::SetSettings(const QString& settings) {
    // Example: "9600,N,8,1" gives baud 9600, parity 'n', 8 data bits, 1 stop bit. Each field is
    // checked only when the ones before it passed.
    const QStringList parts = settings.trimmed().split(QLatin1Char(','));
    LineSettings line;
    bool ok = parts.size() == 4;
    if (ok) {
        line.baudRate = parts[0].trimmed().toInt(&ok);
        ok = ok && line.baudRate > 0;
    }
    if (ok) {
        const QString parity = parts[1].trimmed().toLower();
        // The parity must be exactly one of the letters n, e, o, m or s after lowercasing.
        ok = parity.size() == 1 && QStringLiteral("neoms").contains(parity);
        line.parity = ok ? parity.at(0).toLatin1() : 'n';
    }
    if (ok) {
        line.dataBits = parts[2].trimmed().toInt(&ok);
        ok = ok && line.dataBits >= 5 && line.dataBits <= 8;
    }
    if (ok) {
        line.stopBits = parts[3].trimmed().toInt(&ok);
        ok = ok && (line.stopBits == 1 || line.stopBits == 2);
    }
    // On failure m_settings and m_line keep their previous values, so a bad text never
    // half-applies.
    if (!ok) {
        throw CommError(m_commPort, {},
                        QStringLiteral("invalid line settings \"%1\"").arg(settings));
    }
    m_settings = settings;
    m_line = line;
}

void CMSComm::SetInBufferSize(short size) {
    // This is read only when the port opens, so a new size applies at the next open.
    m_inBufferSize = size;
}
// Writes go straight to the device, whose own queue holds what is not sent yet.
void CMSComm::SetOutBufferSize(short) {}
void CMSComm::SetInputLen(short length) {
    m_inputLen = length;
}
// Input is always the bytes as received, which is what binary mode asks for.
void CMSComm::SetInputMode(long) {}
void CMSComm::SetRThreshold(short threshold) {
    m_rThreshold = threshold;
}

bool CMSComm::GetPortOpen() const {
    return m_device->IsOpen();
}

void CMSComm::SetPortOpen(bool open) {
    if (!open) {
        m_device->Close();
        return;
    }
    // Opening a port that is already open does nothing. New settings or a new port number take
    // effect only after closing and reopening.
    if (m_device->IsOpen()) {
        return;
    }
    QString device;
    QString reason;
    if (!m_device->Open(m_commPort, m_line, m_inBufferSize > 0 ? m_inBufferSize : 0, &device,
                        &reason)) {
        throw CommError(m_commPort, device, reason);
    }
}

void CMSComm::SetOutput(const QByteArray& bytes) {
    // Output to a closed port is dropped without an error.
    if (m_device->IsOpen()) {
        m_device->Write(bytes);
    }
}

QByteArray CMSComm::GetInput() {
    if (!m_device->IsOpen()) {
        return {};
    }
    return m_device->Read(m_inputLen > 0 ? m_inputLen : 0);
}

void CMSComm::DataArrived() {
    // A threshold of 0 or less turns receive events off. Example: with a threshold of 4 and 3
    // bytes waiting, OnComm waits for the fourth byte.
    if (m_rThreshold <= 0 || m_device->BytesAvailable() < m_rThreshold) {
        return;
    }
    m_commEvent = kEvReceive;
    emit OnComm();
}

void CMSComm::LineError() {
    // Line errors raise OnComm whatever the threshold is.
    m_commEvent = kEventFrame;
    emit OnComm();
}

}  // namespace platform
