// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "recorder/http/HttpRequest.h"
#include "recorder/http/HttpResponse.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

// The recorder's HTTP transport on libmicrohttpd: its parser, connection limits, timeouts and
// memory limit, on threads of its own, so no client can hold up the thread that feeds it. Ours
// are only what the library does not do: a deadline for a whole request head, the head size
// limit, answers made in pieces, and event streams with a bounded queue per client.
//
// The handler runs on the server's threads, several at once; Broadcast never waits for a client.
class HttpServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 64;
        // Below the global limit, so one address cannot take every place.
        int maxConnectionsPerAddress = 16;
        qsizetype maxHeadBytes = 8 * 1024;
        // The library's pool per connection: the head, the parsed fields and a send buffer.
        std::size_t connectionMemoryBytes = 32 * 1024;
        // A stream client's unsent queue beyond this drops it.
        qint64 maxStreamQueueBytes = 1024 * 1024;
        // A whole request head must arrive within this of the connection (or of its request
        // line on a kept-alive connection), however it trickles in.
        int headMs = 5000;
        // Nothing read or written for this long ends a connection; also the time a kept-alive
        // connection may wait for its next request. Whole seconds, at least one.
        int idleMs = 30000;
        int keepAliveMs = 15000;  // a comment to stream clients, so proxies keep them open
        int threads = 2;
    };
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    HttpServer(Handler handler, Limits limits, QObject* parent = nullptr);
    ~HttpServer() override;

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const;
    QString ErrorString() const;
    // Serves a socket connected elsewhere (the request-parser fuzz target's socket pair) as if it
    // came from `peer`. The server owns the descriptor afterwards.
    bool Serve(int descriptor, const QHostAddress& peer);

    // Requests the rule picks have their body read (at most `maxBytes`, else 413) before the
    // handler sees them; every other body is left unread. Set before Listen.
    void TakeBodies(std::function<bool(const HttpRequest&)> rule, qsizetype maxBytes);

    // Queues an event for every stream client, dropping each whose queue would pass the limit.
    void Broadcast(const QByteArray& event);

    int ConnectionCount() const;
    int StreamCount() const;
    std::uint64_t DroppedStreams() const { return m_droppedStreams; }
    std::uint64_t AnsweredRequests() const { return m_answered; }
    // Connections ended because their head did not arrive in time.
    std::uint64_t LateHeads() const { return m_lateHeads; }
    // Answer pieces and events made but not yet handed to the library, over all clients.
    qint64 QueuedBytes() const { return m_queued; }

private:
    struct Connection;
    struct Request;
    struct Stream;
    struct Pieces;
    friend struct Callbacks;

    static qint64 NowMs();
    void Watch();
    void BroadcastLocked(const QByteArray& event, std::vector<MHD_Connection*>* resume);
    int Queue(MHD_Connection* connection, const HttpResponse& response, bool head);

    // The library's callbacks, with its own types; defined beside the library's header.
    struct Callbacks;

    Handler m_handler;
    Limits m_limits;
    std::function<bool(const HttpRequest&)> m_takesBody;
    qsizetype m_maxBodyBytes = 0;
    MHD_Daemon* m_daemon = nullptr;
    mutable std::mutex m_errorMutex;  // apart: the library may log from inside a callback
    QString m_error;

    mutable std::mutex m_mutex;  // the sets below, each stream's queue, the watchdog's wake
    std::set<Connection*> m_connections;
    std::set<Stream*> m_streams;
    qint64 m_lastEventMs = 0;
    bool m_stopping = false;
    std::condition_variable m_wake;
    std::thread m_watchdog;

    std::atomic<std::uint64_t> m_droppedStreams{0};
    std::atomic<std::uint64_t> m_answered{0};
    std::atomic<std::uint64_t> m_lateHeads{0};
    std::atomic<qint64> m_queued{0};
};
