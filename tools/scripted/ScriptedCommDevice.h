// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/CommDevice.h"

#include <QByteArray>

// A serial transport driven by a program instead of a meter: Deliver() plays bytes from the meter,
// TakeWritten() shows what was sent. Every Deliver raises one receive event at once, as one block
// from the driver would; DeliverLater() raises it from the event loop, as a real line does.
class ScriptedCommDevice : public platform::CommDevice {
    Q_OBJECT

public:
    bool Open(int port, const platform::LineSettings& settings, qint64 bufferSize, QString* device,
              QString* reason) override;
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    qint64 BytesAvailable() const override { return m_pending.size(); }
    QByteArray Read(qint64 maxBytes) override;
    void Write(const QByteArray& bytes) override { m_written += bytes; }

    void Deliver(const QByteArray& bytes);
    void DeliverLater(const QByteArray& bytes);
    // The device goes away as a pulled adapter does: closed, then reported.
    void Unplug();
    // What was sent since the last call.
    QByteArray TakeWritten();

    bool m_refuseOpen = false;
    int m_openedPort = 0;
    int m_opens = 0;
    platform::LineSettings m_settings;

private:
    bool m_open = false;
    QByteArray m_pending;
    QByteArray m_written;
};
