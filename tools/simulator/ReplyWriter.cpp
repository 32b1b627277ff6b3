// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReplyWriter.h"

#include <QIODevice>

ReplyWriter::ReplyWriter(QIODevice* device, Pieces pieces, int pauseMs, QObject* parent)
    : QObject(parent), m_device(device), m_pieces(pieces), m_pauseMs(pauseMs) {
    m_pause.setSingleShot(true);
    // Clearing the front piece's pause flag lets Pump send that piece instead of starting the same
    // pause again.
    connect(&m_pause, &QTimer::timeout, this, [this] {
        if (!m_queue.empty()) {
            m_queue.front().pauseBefore = false;
        }
        Pump();
    });
}

void ReplyWriter::Write(const QByteArray& reply) {
    // Empty replies, and writes made while there is no device, are dropped without being queued.
    if (reply.isEmpty() || m_device == nullptr) {
        return;
    }
    switch (m_pieces) {
        case Pieces::Whole:
            m_queue.push_back({reply, false});
            break;
        case Pieces::Split: {
            // An 11-byte reply goes out as 5 bytes and then, after the pause, as 6. A 1-byte reply
            // stays a single piece.
            const qsizetype half = std::max<qsizetype>(1, reply.size() / 2);
            m_queue.push_back({reply.left(half), false});
            if (half < reply.size()) {
                m_queue.push_back({reply.mid(half), true});
            }
            break;
        }
        case Pieces::ByteByByte:
            for (qsizetype i = 0; i < reply.size(); ++i) {
                // Every byte after the first waits for a pause; the first piece of the next reply
                // does not.
                m_queue.push_back({reply.mid(i, 1), i > 0});
            }
            break;
    }
    Pump();
}

void ReplyWriter::SetDevice(QIODevice* device) {
    m_pause.stop();
    m_queue.clear();
    m_device = device;
}

void ReplyWriter::Pump() {
    // While a pause runs, new writes only queue, and the timer restarts the pump.
    if (m_pause.isActive()) {
        return;
    }
    while (!m_queue.empty()) {
        // With a pause of 0 the flags are ignored, and the whole queue goes out at once.
        if (m_queue.front().pauseBefore && m_pauseMs > 0) {
            m_pause.start(m_pauseMs);
            return;
        }
        const QByteArray bytes = std::move(m_queue.front().bytes);
        m_queue.pop_front();
        m_device->write(bytes);
        emit Wrote(bytes);
    }
}
