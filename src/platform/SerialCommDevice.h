// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/CommDevice.h"

#include <QSerialPort>

namespace platform {

// COM<n> through the serial port list, opened with QSerialPort.
class SerialCommDevice : public CommDevice {
    Q_OBJECT

public:
    explicit SerialCommDevice(QObject* parent = nullptr);
    // Opens `path` whatever port number is asked for (a program told the device itself); empty
    // goes back to the serial port list.
    void SetDevicePath(const QString& path) { m_devicePath = path; }

    bool Open(int port, const LineSettings& settings, qint64 bufferSize, QString* device,
              QString* reason) override;
    void Close() override;
    bool IsOpen() const override;
    qint64 BytesAvailable() const override;
    QByteArray Read(qint64 maxBytes) override;
    void Write(const QByteArray& bytes) override;

private:
    void OnError(QSerialPort::SerialPortError error);
    // True when the open device reports a hang-up: its far end is gone (a pulled adapter, a
    // closed pseudo-terminal) and every read would return nothing at once.
    bool HungUp() const;

    QSerialPort m_port;
    bool m_lossPending = false;
    QString m_devicePath;
};

}  // namespace platform
