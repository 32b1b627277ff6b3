// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <deque>

class QIODevice;

// Puts replies on the line in the chosen pieces: whole, in two writes with a pause, or one byte per
// write. Pieces leave in order; a reply queued while another is still going out waits for it.
class ReplyWriter : public QObject {
    Q_OBJECT

public:
    enum class Pieces { Whole, Split, ByteByByte };

    ReplyWriter(QIODevice* device, Pieces pieces, int pauseMs, QObject* parent = nullptr);

    void Write(const QByteArray& reply);
    // A new line, or none (nullptr: replies are dropped). What was still queued is lost, as on a
    // pulled cable.
    void SetDevice(QIODevice* device);
    bool Idle() const { return m_queue.empty(); }

signals:
    // One write has been handed to the device.
    void Wrote(const QByteArray& piece);

private:
    struct Piece {
        QByteArray bytes;
        bool pauseBefore = false;
    };
    void Pump();

    QIODevice* m_device;
    Pieces m_pieces;
    int m_pauseMs;
    std::deque<Piece> m_queue;
    QTimer m_pause;
};
