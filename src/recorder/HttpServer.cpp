/*
 * Accepts TCP connections, reads each client's request heads, answers them through the handler,
 * and holds event-stream connections open so Broadcast can write to them. OnNewConnection puts a
 * Client into m_clients and wires the socket's readyRead and bytesWritten to OnReadyRead and its
 * disconnected signal to OnDisconnected. OnReadyRead parses heads with HttpRequest::Read, Answer
 * checks the token and the method, and Send writes the reply and marks the client streaming or
 * closing. Sweep runs on a timer to drop idle connections and send keep-alive comments to streams.
 * A socket leaves m_clients through OnDisconnected or Drop, and both erase it before deleting it,
 * so a later signal finds no entry and does nothing.
 */
#include "recorder/HttpServer.h"

#include <QCryptographicHash>
#include <QTcpSocket>

#include <algorithm>
#include <vector>

namespace {
// Also used as the body of a Refuse reply; any status not listed here gets "Error".
QByteArray ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// Tokens are compared as SHA-256 digests, so both sides are always 32 bytes, whatever the token's
// length. SameDigest relies on this.
QByteArray Digest(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256);
}

// Compares digests of equal length without stopping at the first difference, so the time taken
// tells nothing of how much of a guessed token was right.
bool SameDigest(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// The reply always says HTTP/1.1, whatever minor version the request used.
QByteArray StatusLine(int status) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n";
}
}  // namespace

HttpServer::HttpServer(Handler handler, QObject* parent)
    : HttpServer(std::move(handler), Limits{}, parent) {}

HttpServer::HttpServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {
    m_clock.start();
    // Refused connections are answered too; the kernel's queue is not where they wait.
    m_server.setMaxPendingConnections(m_limits.maxConnections + 64);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::OnNewConnection);
    connect(&m_sweep, &QTimer::timeout, this, &HttpServer::Sweep);
    // The sweep runs at a quarter of the shorter timeout, but never more often than every 250 ms.
    // With the defaults, min(30000, 15000) / 4 = 3750 ms, so a timeout fires at most about a
    // quarter of its length late.
    m_sweep.start(std::max(250, std::min(m_limits.idleMs, m_limits.keepAliveMs) / 4));
}

// disconnect(this) comes before abort so that a disconnected signal from abort cannot reach
// OnDisconnected and erase from m_clients while this loop walks it.
HttpServer::~HttpServer() {
    for (auto& [socket, client] : m_clients) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

void HttpServer::SetToken(const QByteArray& token) {
    // A token file's line end is not part of the token.
    const QByteArray trimmed = token.trimmed();
    // A token that is empty after trimming clears the digest, and Authorized then lets every
    // request through.
    m_tokenDigest = trimmed.isEmpty() ? QByteArray() : Digest(trimmed);
}

bool HttpServer::Listen(const QHostAddress& address, quint16 port) {
    return m_server.listen(address, port);
}

quint16 HttpServer::Port() const {
    return m_server.serverPort();
}

QString HttpServer::ErrorString() const {
    return m_server.errorString();
}

qint64 HttpServer::QueuedBytes() const {
    qint64 total = 0;
    for (const auto& [socket, client] : m_clients) {
        total += socket->bytesToWrite();
    }
    return total;
}

int HttpServer::StreamCount() const {
    int count = 0;
    for (const auto& [socket, client] : m_clients) {
        count += client.streaming ? 1 : 0;
    }
    return count;
}

void HttpServer::OnNewConnection() {
    // Drains every pending connection in one signal. A connection over the cap is answered with
    // 503 and never enters m_clients, so it does not count against the cap.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (static_cast<int>(m_clients.size()) >= m_limits.maxConnections) {
            ++m_refused;
            Refuse(socket, nullptr, 503);
            continue;
        }
        // operator[] creates the Client entry. Setting the time here makes Sweep count idleness
        // from acceptance, so a connection that never sends a byte is still closed.
        m_clients[socket].lastActiveMs = m_clock.elapsed();
        // Unread requests stay in the kernel rather than in memory here.
        socket->setReadBufferSize(m_limits.maxHeadBytes);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // bytesWritten re-enters OnReadyRead so that a client paused by a full queue resumes
        // parsing once its queue drains.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { OnDisconnected(socket); });
        // Bytes may have arrived before the signals were connected, so the socket is read once
        // now.
        OnReadyRead(socket);
    }
}

void HttpServer::OnDisconnected(QTcpSocket* socket) {
    // The erase guard makes a second call for a socket already removed by Drop do nothing.
    if (m_clients.erase(socket) > 0) {
        socket->deleteLater();
    }
}

void HttpServer::Drop(QTcpSocket* socket) {
    if (m_clients.erase(socket) > 0) {
        // Signals are cut before abort so abort cannot re-enter OnDisconnected. deleteLater is
        // used because the call may come from inside one of this socket's own signals.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

// A null client means the socket was never registered. A registered one is marked closing, which
// makes OnReadyRead discard its input; it stays in m_clients until it disconnects or Sweep drops
// it.
void HttpServer::Refuse(QTcpSocket* socket, Client* client, int status) {
    QByteArray reply = StatusLine(status);
    reply += "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    const QByteArray body = ReasonPhrase(status) + '\n';
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(reply);
    if (client != nullptr) {
        client->closing = true;
        client->buffer.clear();
    } else {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Whatever the refused client still sends is read and thrown away, so the close is an
        // orderly one and the client sees the answer.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        // Bounds how long a refused socket lives if the peer never closes. With the socket as
        // context, the timer dies with the socket.
        QTimer::singleShot(m_limits.idleMs, socket, [socket] { socket->abort(); });
    }
    // disconnectFromHost lets the queued reply go out before the close.
    socket->disconnectFromHost();
}

bool HttpServer::Authorized(const HttpRequest& request) const {
    if (m_tokenDigest.isEmpty()) {
        return true;
    }
    const QByteArray authorization = request.Header("Authorization");
    static const QByteArray kScheme = "bearer ";
    // The scheme is matched case-insensitively and must have at least one byte after it. For
    // example, "Bearer abc" yields "abc" for the digest; "Bearer " alone, 7 bytes, is refused.
    if (authorization.size() <= kScheme.size() ||
        authorization.left(kScheme.size()).toLower() != kScheme) {
        return false;
    }
    return SameDigest(Digest(authorization.mid(kScheme.size()).trimmed()), m_tokenDigest);
}

HttpResponse HttpServer::Answer(const HttpRequest& request) const {
    // Authorization is checked before the method, so an unauthorized POST gets 401, not 405.
    if (!Authorized(request)) {
        HttpResponse response = HttpResponse::Text(401, "Unauthorized");
        response.AddHeader("WWW-Authenticate", "Bearer");
        return response;
    }
    if (request.Method() != "GET" && request.Method() != "HEAD") {
        HttpResponse response = HttpResponse::Text(405, "Method Not Allowed");
        response.AddHeader("Allow", "GET, HEAD");
        return response;
    }
    return m_handler(request);
}

void HttpServer::OnReadyRead(QTcpSocket* socket) {
    const auto found = m_clients.find(socket);
    if (found == m_clients.end()) {
        return;
    }
    Client& client = found->second;
    // Input on a streaming or closing connection is read and discarded, so it does not sit in the
    // buffer unparsed.
    if (client.closing || client.streaming) {
        socket->readAll();  // a stream and a refused request read nothing more
        return;
    }
    while (!client.closing && !client.streaming) {
        // A client that sends requests without reading the answers waits, with its requests
        // left in the kernel, until its queue has gone out: answers never pile up here.
        if (socket->bytesToWrite() > m_limits.maxStreamQueueBytes) {
            return;  // resumed by bytesWritten
        }
        // Never more than one head's worth plus a byte is taken in.
        client.buffer += socket->read(m_limits.maxHeadBytes + 1 - client.buffer.size());
        HttpRequest request;
        qsizetype used = 0;
        const HttpRequest::Parse parse =
            HttpRequest::Read(client.buffer, m_limits.maxHeadBytes, &request, &used);
        if (parse == HttpRequest::Parse::Incomplete) {
            // The capped read may have left bytes in the socket, so parsing is retried while any
            // remain.
            if (socket->bytesAvailable() > 0) {
                continue;
            }
            return;
        }
        if (parse == HttpRequest::Parse::TooLarge) {
            Refuse(socket, &client, 431);
            return;
        }
        if (parse == HttpRequest::Parse::Bad) {
            Refuse(socket, &client, 400);
            return;
        }
        // Only the parsed head is removed; bytes after it are kept as the start of the next
        // pipelined request.
        client.buffer.remove(0, used);
        const HttpResponse response = Answer(request);
        ++m_answered;
        // A body is never read; the connection ends after the answer rather than parse it.
        const bool keepAlive = request.KeepAlive() && !request.HasBody();
        Send(socket, client, response, request.Method() == "HEAD", keepAlive);
        // Only a whole request counts as activity: a head sent a byte at a time must not hold
        // a connection for ever.
        client.lastActiveMs = m_clock.elapsed();
    }
}

void HttpServer::Send(QTcpSocket* socket, Client& client, const HttpResponse& response,
                      bool headOnly, bool keepAlive) {
    // Only a 200 to a non-HEAD request becomes a stream. A HEAD on a stream route gets an ordinary
    // head with a Content-Length for the first events and no body.
    const bool stream = response.stream && response.status == 200 && !headOnly;
    QByteArray reply = StatusLine(response.status);
    reply += "Content-Type: " + response.contentType + "\r\n";
    reply += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    for (const auto& [name, value] : response.headers) {
        reply += name + ": " + value + "\r\n";
    }
    // A stream has no Content-Length, so its body runs until the connection ends.
    if (stream) {
        reply += "Connection: keep-alive\r\n\r\n";
    } else {
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        reply += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    }
    if (!headOnly) {
        reply += response.body;
    }
    socket->write(reply);
    if (stream) {
        // Once streaming, the client only receives Broadcast writes, and OnReadyRead discards
        // whatever it sends.
        client.streaming = true;
        client.buffer.clear();
    } else if (!keepAlive) {
        client.closing = true;
        client.buffer.clear();
        socket->disconnectFromHost();
    }
}

void HttpServer::Broadcast(const QByteArray& event) {
    // Overfull sockets are collected and dropped after the loop, because Drop erases from
    // m_clients and would invalidate the loop's iterator.
    std::vector<QTcpSocket*> overfull;
    for (auto& [socket, client] : m_clients) {
        if (!client.streaming) {
            continue;
        }
        // The check counts the event about to be written. For example, with the 1 MiB limit
        // (1,048,576), a queue of 1,048,000 plus a 600-byte event gives 1,048,600, which drops the
        // client.
        if (socket->bytesToWrite() + event.size() > m_limits.maxStreamQueueBytes) {
            overfull.push_back(socket);
            continue;
        }
        socket->write(event);
    }
    for (QTcpSocket* socket : overfull) {
        ++m_droppedStreams;
        Drop(socket);
    }
}

void HttpServer::Sweep() {
    const qint64 now = m_clock.elapsed();
    std::vector<QTcpSocket*> idle;
    bool keepAliveDue = false;
    // For a streaming client, lastActiveMs marks its last keep-alive, not a request. Only
    // non-streaming clients, including closing ones, can go idle.
    for (auto& [socket, client] : m_clients) {
        if (client.streaming) {
            if (now - client.lastActiveMs >= m_limits.keepAliveMs) {
                keepAliveDue = true;
            }
        } else if (now - client.lastActiveMs >= m_limits.idleMs) {
            idle.push_back(socket);
        }
    }
    for (QTcpSocket* socket : idle) {
        Drop(socket);
    }
    // When any stream is due, every stream gets the comment and a reset time, so they share one
    // keep-alive schedule.
    if (keepAliveDue) {
        for (auto& [socket, client] : m_clients) {
            if (client.streaming) {
                client.lastActiveMs = now;
            }
        }
        Broadcast(": keep-alive\n\n");
    }
}
