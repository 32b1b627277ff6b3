#pragma once

#include "recorder/HttpRequest.h"
#include "recorder/HttpResponse.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>

class QTcpSocket;

// A small read-only HTTP/1.1 server on QTcpServer. It is ours rather than Qt HttpServer 6.4
// because the recorder needs what that library does not offer there: a cap on the head's size
// and on connections, Server-Sent Events written as they happen, and a bound on each stream
// client's unsent queue. Writes never wait: a client that does not read only grows its own queue
// until it is dropped.
class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 64;
        qsizetype maxHeadBytes = 8 * 1024;
        // A stream client's unsent queue beyond this drops it; another client's stops its
        // requests being read until the queue has gone out.
        qint64 maxStreamQueueBytes = 1024 * 1024;
        int idleMs = 30000;       // a connection that completes no request for this long is closed
        int keepAliveMs = 15000;  // a comment to stream clients, so proxies keep them open
    };
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    HttpServer(Handler handler, Limits limits, QObject* parent = nullptr);
    ~HttpServer() override;

    // Every request then needs "Authorization: Bearer <token>"; empty: none does. Surrounding
    // blanks and line ends are not part of the token.
    void SetToken(const QByteArray& token);
    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const;
    QString ErrorString() const;

    // Writes an event to every stream client, dropping each whose queue would pass the limit.
    void Broadcast(const QByteArray& event);

    int ConnectionCount() const { return static_cast<int>(m_clients.size()); }
    int StreamCount() const;
    std::uint64_t DroppedStreams() const { return m_droppedStreams; }
    std::uint64_t RefusedConnections() const { return m_refused; }
    std::uint64_t AnsweredRequests() const { return m_answered; }
    // Answers and events written but not yet taken by the kernel, over all clients.
    qint64 QueuedBytes() const;

private:
    struct Client {
        QByteArray buffer;
        bool streaming = false;
        bool closing = false;
        qint64 lastActiveMs = 0;
    };

    void OnNewConnection();
    void OnReadyRead(QTcpSocket* socket);
    void OnDisconnected(QTcpSocket* socket);
    void Sweep();
    HttpResponse Answer(const HttpRequest& request) const;
    bool Authorized(const HttpRequest& request) const;
    void Send(QTcpSocket* socket, Client& client, const HttpResponse& response, bool headOnly,
              bool keepAlive);
    void Refuse(QTcpSocket* socket, Client* client, int status);
    void Drop(QTcpSocket* socket);

    Handler m_handler;
    Limits m_limits;
    QByteArray m_tokenDigest;  // SHA-256 of the token; empty: no token
    QTcpServer m_server;
    QTimer m_sweep;
    QElapsedTimer m_clock;
    std::map<QTcpSocket*, Client> m_clients;
    std::uint64_t m_droppedStreams = 0;
    std::uint64_t m_refused = 0;
    std::uint64_t m_answered = 0;
};
