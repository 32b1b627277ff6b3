// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SerialCommDevice.h"

#include "platform/SerialPortList.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace platform {

namespace {

// Maps the one-letter parity code of the line settings. Any letter other than e, o, m or s, 'n'
// included, means no parity.
QSerialPort::Parity ParityOf(char parity) {
    switch (parity) {
        case 'e':
            return QSerialPort::EvenParity;
        case 'o':
            return QSerialPort::OddParity;
        case 'm':
            return QSerialPort::MarkParity;
        case 's':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

}  // namespace

SerialCommDevice::SerialCommDevice(QObject* parent) : CommDevice(parent) {
    // Incoming bytes are only announced here: the reader pulls them through BytesAvailable and
    // Read.
    connect(&m_port, &QSerialPort::readyRead, this, &CommDevice::DataArrived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialCommDevice::OnError);
}

void SerialCommDevice::OnError(QSerialPort::SerialPortError error) {
    // Errors on a closed port, or while a loss is already queued, are ignored, so one lost device
    // gives one DeviceLost.
    if (error == QSerialPort::NoError || !m_port.isOpen() || m_lossPending) {
        return;
    }
    // After a hang-up the device stays readable and every read returns nothing, which QSerialPort
    // reports as a read error again and again: that is the device lost, not a line error.
    if (error != QSerialPort::ResourceError && !HungUp()) {
        emit LineError();
        return;
    }
    // The port is closed after QSerialPort has finished reporting, not from inside its own signal.
    m_lossPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, reason = error == QSerialPort::ResourceError
                            ? m_port.errorString()
                            : QStringLiteral("the device hung up")] {
            // Checked again when the queued call runs. Close clears m_lossPending, so a port
            // closed and reopened in between is not closed by this stale report.
            if (m_lossPending && m_port.isOpen()) {
                Close();
                emit DeviceLost(reason);
            }
            m_lossPending = false;
        },
        Qt::QueuedConnection);
}

// Polls without waiting. Only POLLHUP or POLLNVAL count; a port that is merely readable does not.
bool SerialCommDevice::HungUp() const {
#ifdef Q_OS_UNIX
    pollfd entry{};
    entry.fd = m_port.handle();
    entry.events = POLLIN;
    return entry.fd >= 0 && ::poll(&entry, 1, 0) == 1 &&
           (entry.revents & (POLLHUP | POLLNVAL)) != 0;
#else
    return false;
#endif
}

bool SerialCommDevice::Open(int port, const LineSettings& settings, qint64 bufferSize,
                            QString* device, QString* reason) {
    // A path set with SetDevicePath wins over the port number. The path is handed back even on
    // failure, so the caller can name it in its message.
    const QString path = m_devicePath.isEmpty() ? SerialPortList::DeviceFor(port) : m_devicePath;
    *device = path;
    if (path.isEmpty()) {
        *reason = QStringLiteral("there is no serial device for this port");
        return false;
    }
    m_port.setPortName(path);
    m_port.setReadBufferSize(bufferSize);
    if (!m_port.open(QIODevice::ReadWrite)) {
        *reason = m_port.errorString();
        // Clearing the error leaves the port ready for another attempt. The errorOccurred emitted
        // while it was not open was already ignored by OnError.
        m_port.clearError();
        return false;
    }
    // The && chain stops at the first setting the port refuses, so errorString names that setting.
    // dataBits is cast as it is, and any stop-bit count other than 2 means one.
    const bool configured =
        m_port.setBaudRate(settings.baudRate) && m_port.setParity(ParityOf(settings.parity)) &&
        m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) &&
        m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        *reason = m_port.errorString();
        m_port.close();
        m_port.clearError();
        return false;
    }
    return true;
}

void SerialCommDevice::Close() {
    // Clearing the flag cancels any loss report still queued.
    m_lossPending = false;
    if (m_port.isOpen()) {
        m_port.close();
    }
    m_port.clearError();
}

bool SerialCommDevice::IsOpen() const {
    return m_port.isOpen();
}

qint64 SerialCommDevice::BytesAvailable() const {
    return m_port.bytesAvailable();
}

QByteArray SerialCommDevice::Read(qint64 maxBytes) {
    // A limit of zero or less reads everything buffered.
    return maxBytes > 0 ? m_port.read(maxBytes) : m_port.readAll();
}

void SerialCommDevice::Write(const QByteArray& bytes) {
    m_port.write(bytes);
}

}  // namespace platform
