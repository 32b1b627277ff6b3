// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AlertReceiver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <memory>

namespace {

// Far more than a notification of a test's fleet needs; a larger request is refused, not kept.
constexpr qsizetype kMaxRequestBytes = 4 * 1024 * 1024;

// Writes a status line with an empty body and leaves the connection open, so the caller decides
// whether it ends after the answer.
void Answer(QTcpSocket* socket, const QByteArray& status) {
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\n\r\n");
}

}  // namespace

AlertReceiver::AlertReceiver(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &AlertReceiver::Accept);
}

bool AlertReceiver::Listen() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString AlertReceiver::Url() const {
    return QStringLiteral("http://127.0.0.1:%1/alerts").arg(m_server.serverPort());
}

// Takes every pending connection in one go, because one newConnection signal can stand for
// several. Each socket gets its own buffer. The lambda holds the buffer through a shared pointer,
// so it lives as long as the connection. The socket deletes itself once it disconnects.
void AlertReceiver::Accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            // Bytes build up across readyRead calls, since a request can arrive in pieces. When
            // Serve refuses, its answer has already been written, and disconnectFromHost sends
            // pending data before closing.
            if (!Serve(socket, *buffer)) {
                socket->disconnectFromHost();
            }
        });
    }
}

bool AlertReceiver::Serve(QTcpSocket* socket, QByteArray& buffer) {
    for (;;) {
        // Nothing is judged until the whole head is in. Until "\r\n\r\n" appears, only the size
        // limit can end the connection.
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buffer.size() > kMaxRequestBytes) {
                ++m_refused;
                Answer(socket, "431 Request Header Fields Too Large");
                return false;
            }
            return true;
        }
        // Lines are split on '\n' and keep their '\r', which trimmed() removes below. Element 0 is
        // the request line, so the header scan starts at 1.
        const QList<QByteArray> head = buffer.left(headEnd).split('\n');
        qsizetype length = -1;
        for (const QByteArray& line : head.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Header names are compared without regard to case. A later Content-Length overrides
            // an earlier one. An unparsable value leaves -1, which is refused below just like a
            // missing header.
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
                bool ok = false;
                length = line.mid(colon + 1).trimmed().toLongLong(&ok);
                length = ok ? length : -1;
            }
        }
        if (!head.value(0).startsWith("POST ") || length < 0 || length > kMaxRequestBytes) {
            ++m_refused;
            Answer(socket, "400 Bad Request");
            return false;
        }
        // The body is not complete yet, so the buffer stays untouched until more arrives. For
        // example, with the head ending at 100 and a length of 50, the buffer needs 154 bytes.
        if (buffer.size() < headEnd + 4 + length) {
            return true;
        }
        const QByteArray body = buffer.mid(headEnd + 4, length);
        // The request is cut from the buffer before it is handled, so a second request already in
        // the buffer is served on the next turn of the loop.
        buffer.remove(0, headEnd + 4 + length);
        if (!Take(body)) {
            ++m_refused;
            Answer(socket, "400 Bad Request");
            return false;
        }
        Answer(socket, "200 OK");
    }
}

// A notification counts only when it is a JSON object with an "alerts" array. Every alert in it
// gets the same receive time. A missing field, or an element that is not an object, gives an empty
// string or an empty object.
bool AlertReceiver::Take(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !document[QStringLiteral("alerts")].isArray()) {
        return false;
    }
    ++m_notifications;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const QJsonValue& alert : document[QStringLiteral("alerts")].toArray()) {
        m_alerts.push_back({now, alert[QStringLiteral("status")].toString(),
                            alert[QStringLiteral("fingerprint")].toString(),
                            alert[QStringLiteral("labels")].toObject()});
    }
    return true;
}
