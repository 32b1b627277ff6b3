// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/CommDevice.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// The serial control: a port addressed by number and set up through properties, raising OnComm on
// the thread it lives on when bytes arrive (CommEvent() == kEvReceive). Errors while the port is
// set up are thrown as CommError.
class CMSComm : public QObject {
    Q_OBJECT

public:
    static constexpr short kEvReceive = 2;
    static constexpr short kEventFrame = 1004;  // a line error reported by the driver

    explicit CMSComm(QObject* parent = nullptr);
    ~CMSComm() override;

    // Replaces the transport (tests use a scripted one). Closes any open port first.
    void UseDevice(std::unique_ptr<CommDevice> device);
    CommDevice& Device() { return *m_device; }

    void SetCommPort(short port);
    short GetCommPort() const { return m_commPort; }
    // "baud,parity,data,stop", e.g. "9600,n,8,1". Throws CommError for a text it cannot use.
    void SetSettings(const QString& settings);
    QString GetSettings() const { return m_settings; }
    void SetInBufferSize(short size);
    void SetOutBufferSize(short size);
    void SetInputLen(short length);
    void SetInputMode(long mode);
    void SetRThreshold(short threshold);
    short GetRThreshold() const { return m_rThreshold; }

    bool GetPortOpen() const;
    // Opening throws CommError when the port cannot be opened.
    void SetPortOpen(bool open);

    void SetOutput(const QByteArray& bytes);
    // Up to InputLen bytes (0: everything waiting).
    QByteArray GetInput();
    short GetCommEvent() const { return m_commEvent; }

signals:
    void OnComm();
    // The device behind the open port went away; the port is closed.
    void DeviceLost(const QString& reason);

private:
    void DataArrived();
    void LineError();

    std::unique_ptr<CommDevice> m_device;
    short m_commPort = 1;
    QString m_settings = QStringLiteral("9600,n,8,1");
    LineSettings m_line;
    short m_inBufferSize = 1024;
    short m_inputLen = 0;
    short m_rThreshold = 0;
    short m_commEvent = 0;
};

}  // namespace platform
