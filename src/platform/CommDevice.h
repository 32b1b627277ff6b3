// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform {

struct LineSettings {
    qint32 baudRate = 9600;
    char parity = 'n';  // n, e, o, m, s
    int dataBits = 8;
    int stopBits = 1;
};

// The byte transport under the serial control: a real serial port, or a scripted one in tests.
class CommDevice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // On failure returns false and sets *device (when known) and *reason.
    virtual bool Open(int port, const LineSettings& settings, qint64 bufferSize, QString* device,
                      QString* reason) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual qint64 BytesAvailable() const = 0;
    virtual QByteArray Read(qint64 maxBytes) = 0;
    virtual void Write(const QByteArray& bytes) = 0;

signals:
    void DataArrived();
    void LineError();
    // The device went away (an adapter pulled, a terminal closed); it has been closed.
    void DeviceLost(const QString& reason);
};

}  // namespace platform
