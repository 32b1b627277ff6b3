// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recorder/http/HttpServer.h"

#include "platform/SocketHandle.h"

#include <microhttpd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace {
// The values of MHD_CONTENT_READER_END_OF_STREAM and _END_WITH_ERROR, whose macros cast in C.
constexpr ssize_t kEndOfStream = -1;
// Both values are returned from the read callbacks in place of a byte count.
constexpr ssize_t kEndWithError = -2;
// The block size the library is given for pieced bodies.
constexpr std::size_t kPieceBlock = 16 * 1024;
}  // namespace

// One per TCP connection, created and deleted by OnConnection. The watchdog reads its deadline
// under m_mutex, and its socket lets the watchdog shut the connection down from its own thread.
struct HttpServer::Connection {
    std::unique_ptr<platform::SocketHandle> socket;
    qint64 deadlineMs = 0;  // 0: none (an answer is on its way)
};

// Per-request state. OnRequestLine allocates it, OnRequest fills it in over several calls, and
// OnCompleted deletes it.
struct HttpServer::Request {
    QByteArray target;                     // as sent, before the library decodes it
    std::optional<HttpResponse> response;  // made when the head is in, sent when the request is
    std::optional<HttpRequest> waiting;    // its body is being read
    bool head = false;
    bool tooLarge = false;
};

// The library owns a stream through its response and frees it with OnStreamFree. Broadcast appends
// to its queue and OnStreamRead drains it, both under m_mutex. Queued counts the bytes not yet
// sent and is also part of the server's m_queued.
struct HttpServer::Stream {
    HttpServer* server = nullptr;
    MHD_Connection* connection = nullptr;
    std::deque<QByteArray> queue;
    qsizetype offset = 0;  // into queue.front()
    qint64 queued = 0;
    bool suspended = false;
    bool dropped = false;
};

// The state for a body made a piece at a time. Pending is the piece being sent and offset marks
// how much of it has gone out.
struct HttpServer::Pieces {
    HttpServer* server = nullptr;
    std::function<QByteArray()> next;
    QByteArray pending;
    qsizetype offset = 0;
    bool ended = false;
};

struct HttpServer::Callbacks {
    // This reads the Connection stored as the socket context in OnConnection. It is null when the
    // library has no such info.
    static Connection* ConnectionOf(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info == nullptr ? nullptr : static_cast<Connection*>(info->socket_context);
    }

    static void OnConnection(void* cls, MHD_Connection* connection, void** socketContext,
                             MHD_ConnectionNotificationCode code) {
        auto* server = static_cast<HttpServer*>(cls);
        // A new connection gets a deadline for its first head as soon as it opens, so a client
        // that connects and sends nothing is cut off.
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* entry = new Connection;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info != nullptr) {
                entry->socket = std::make_unique<platform::SocketHandle>(info->connect_fd);
            }
            entry->deadlineMs = NowMs() + server->m_limits.headMs;
            const std::lock_guard lock(server->m_mutex);
            server->m_connections.insert(entry);
            *socketContext = entry;
            return;
        }
        // Otherwise the connection has closed. The entry leaves the set under the lock before it
        // is deleted, so the watchdog never touches a freed entry.
        auto* entry = static_cast<Connection*>(*socketContext);
        if (entry == nullptr) {
            return;
        }
        {
            const std::lock_guard lock(server->m_mutex);
            server->m_connections.erase(entry);
        }
        *socketContext = nullptr;
        delete entry;
    }

    static void* OnRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
        auto* server = static_cast<HttpServer*>(cls);
        if (Connection* entry = ConnectionOf(connection)) {
            // The rest of this head follows promptly, or the connection ends.
            const std::lock_guard lock(server->m_mutex);
            const qint64 due = NowMs() + server->m_limits.headMs;
            // Only moves the deadline earlier. A deadline of 0 (none) is replaced. An earlier idle
            // deadline from OnCompleted stays in force.
            if (entry->deadlineMs == 0 || entry->deadlineMs > due) {
                entry->deadlineMs = due;
            }
        }
        auto* request = new Request;
        // The library uses the returned pointer as the request context for OnRequest and
        // OnCompleted.
        request->target = QByteArray(uri == nullptr ? "" : uri);
        return request;
    }

    static MHD_Result CollectField(void* cls, MHD_ValueKind, const char* key, std::size_t keySize,
                                   const char* value, std::size_t valueSize) {
        auto* fields = static_cast<HttpRequest::Fields*>(cls);
        fields->append(qMakePair(QByteArray(key, static_cast<qsizetype>(keySize)),
                                 value == nullptr
                                     ? QByteArray()
                                     : QByteArray(value, static_cast<qsizetype>(valueSize))));
        return MHD_YES;
    }

    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char*,
                                const char* method, const char* version, const char* uploadData,
                                std::size_t* uploadSize, void** requestContext) {
        auto* server = static_cast<HttpServer*>(cls);
        auto* request = static_cast<Request*>(*requestContext);
        // With no context the library is told to drop the connection.
        if (request == nullptr) {
            return MHD_NO;
        }
        // The body phase. Each call that carries data appends it, and a final call with no data
        // answers. Once the body would pass m_maxBodyBytes, the rest is still consumed but
        // discarded, and the answer becomes 413.
        if (request->waiting) {
            if (*uploadSize > 0) {
                // For example, with a limit of 1000 and 900 bytes held, a 200-byte chunk does not
                // fit and marks the request too large.
                const qsizetype room = server->m_maxBodyBytes - request->waiting->Body().size();
                if (static_cast<qsizetype>(*uploadSize) > room) {
                    request->tooLarge = true;
                } else {
                    request->waiting->SetBody(
                        request->waiting->Body() +
                        QByteArray(uploadData, static_cast<qsizetype>(*uploadSize)));
                }
                *uploadSize = 0;
                return MHD_YES;
            }
            if (Connection* entry = ConnectionOf(connection)) {
                const std::lock_guard lock(server->m_mutex);
                entry->deadlineMs = 0;
            }
            HttpResponse response;
            if (request->tooLarge) {
                response = HttpResponse::Text(413, "Content Too Large");
                response.close = true;
            } else {
                response = server->m_handler(*request->waiting);
            }
            request->waiting.reset();
            return server->Queue(connection, response, false) ? MHD_YES : MHD_NO;
        }
        // This is the library's second call for a request without a body, for the answer stored
        // when its head came in. Any data arriving with it is marked consumed and dropped.
        if (request->response) {
            // The request is whole: the library keeps the connection for the next one only when
            // the answer is queued now.
            *uploadSize = 0;
            const HttpResponse response = std::move(*request->response);
            request->response.reset();
            return server->Queue(connection, response, request->head) ? MHD_YES : MHD_NO;
        }
        // From here on this is the first call for a request, with its head complete, so the head
        // deadline is cleared.
        Connection* entry = ConnectionOf(connection);
        if (entry != nullptr) {
            const std::lock_guard lock(server->m_mutex);
            entry->deadlineMs = 0;
        }
        HttpRequest::Fields fields;
        MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &CollectField, &fields);
        HttpRequest parsed(QByteArray(method), request->target, QByteArray(version),
                           std::move(fields));
        if (const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            info != nullptr && info->client_addr != nullptr) {
            parsed.SetPeer(QHostAddress(info->client_addr));
        }
        // A Content-Length that is absent or not a number leaves numberOk false. Such a body is
        // still taken, and its size is then limited as it arrives.
        bool numberOk = false;
        const qlonglong length = parsed.Header("Content-Length").toLongLong(&numberOk);
        // A body is read only when a rule is set, the head is within its limit, the rule accepts
        // the request and any stated length fits.
        if (server->m_takesBody && parsed.HeadBytes() <= server->m_limits.maxHeadBytes &&
            server->m_takesBody(parsed) && (!numberOk || length <= server->m_maxBodyBytes)) {
            if (entry != nullptr) {
                // A small body follows the head as promptly as the head had to come.
                const std::lock_guard lock(server->m_mutex);
                // This new deadline counts from the end of the head, not from the start of the
                // connection.
                entry->deadlineMs = NowMs() + server->m_limits.headMs;
            }
            request->waiting = std::move(parsed);
            return MHD_YES;
        }
        HttpResponse response;
        if (parsed.HeadBytes() > server->m_limits.maxHeadBytes) {
            response = HttpResponse::Text(431, "Request Header Fields Too Large");
            response.close = true;
        } else if (server->m_takesBody && server->m_takesBody(parsed)) {
            response = HttpResponse::Text(413, "Content Too Large");
            response.close = true;
        } else {
            response = server->m_handler(parsed);
        }
        request->head = parsed.Method() == "HEAD";
        if (response.close) {
            // Any body is left unread: the answer goes out at once and the connection then ends.
            *uploadSize = 0;
            return server->Queue(connection, response, request->head) ? MHD_YES : MHD_NO;
        }
        // The answer is kept and queued on the library's next call, when the request is complete.
        request->response = std::move(response);
        return MHD_YES;
    }

    static void OnCompleted(void* cls, MHD_Connection* connection, void** requestContext,
                            MHD_RequestTerminationCode) {
        auto* server = static_cast<HttpServer*>(cls);
        // The library can call this with a null context. Deleting null does nothing.
        delete static_cast<Request*>(*requestContext);
        *requestContext = nullptr;
        if (Connection* entry = ConnectionOf(connection)) {
            // A kept-alive connection waits this long at most for its next whole head.
            const std::lock_guard lock(server->m_mutex);
            // This applies after every answer, including a stream that has ended, until
            // OnRequestLine sees the next request.
            entry->deadlineMs = NowMs() + server->m_limits.idleMs;
        }
    }

    static ssize_t OnStreamRead(void* cls, std::uint64_t, char* buffer, std::size_t max) {
        auto* stream = static_cast<Stream*>(cls);
        HttpServer* server = stream->server;
        const std::lock_guard lock(server->m_mutex);
        // A dropped stream ends with an error, and the library then closes its connection.
        if (stream->dropped) {
            return kEndWithError;
        }
        if (stream->queue.empty()) {
            // Woken by the next event; a suspended connection costs no polling.
            stream->suspended = true;
            // The library calls this read again only after Broadcast or the destructor resumes the
            // connection, and both take m_mutex and see suspended set.
            MHD_suspend_connection(stream->connection);
            return 0;
        }
        std::size_t copied = 0;
        // Copies across queue entries until max is reached. For example, with max 4096, "abc" at
        // offset 1 and then "de", 4 bytes go out and both entries leave the queue.
        while (copied < max && !stream->queue.empty()) {
            const QByteArray& front = stream->queue.front();
            const std::size_t take =
                std::min(max - copied, static_cast<std::size_t>(front.size() - stream->offset));
            std::copy_n(front.constData() + stream->offset, take, buffer + copied);
            copied += take;
            stream->offset += static_cast<qsizetype>(take);
            if (stream->offset == front.size()) {
                stream->queue.pop_front();
                stream->offset = 0;
            }
        }
        stream->queued -= static_cast<qint64>(copied);
        server->m_queued -= static_cast<qint64>(copied);
        return static_cast<ssize_t>(copied);
    }

    static void OnStreamFree(void* cls) {
        auto* stream = static_cast<Stream*>(cls);
        {
            const std::lock_guard lock(stream->server->m_mutex);
            // Whatever was still queued for this stream is taken off the server's total.
            stream->server->m_streams.erase(stream);
            stream->server->m_queued -= stream->queued;
        }
        delete stream;
    }

    static ssize_t OnPiecesRead(void* cls, std::uint64_t, char* buffer, std::size_t max) {
        auto* pieces = static_cast<Pieces*>(cls);
        // A loop rather than a single check, because a piece the source returns empty marks the
        // end. The next pass then returns the end of stream instead of zero bytes.
        while (pieces->offset == pieces->pending.size()) {
            // Each piece is added to m_queued in full when it is fetched and subtracted in full
            // once it has been sent.
            pieces->server->m_queued -= pieces->pending.size();
            pieces->pending.clear();
            pieces->offset = 0;
            if (pieces->ended) {
                return kEndOfStream;
            }
            pieces->pending = pieces->next();
            pieces->ended = pieces->pending.isEmpty();
            pieces->server->m_queued += pieces->pending.size();
        }
        const std::size_t take =
            std::min(max, static_cast<std::size_t>(pieces->pending.size() - pieces->offset));
        std::copy_n(pieces->pending.constData() + pieces->offset, take, buffer);
        pieces->offset += static_cast<qsizetype>(take);
        return static_cast<ssize_t>(take);
    }

    static void OnPiecesFree(void* cls) {
        auto* pieces = static_cast<Pieces*>(cls);
        // Only the unsent part is subtracted here. The sent part of the piece is still counted
        // until OnPiecesRead subtracts it, which no longer happens once the response is freed.
        pieces->server->m_queued -= pieces->pending.size() - pieces->offset;
        delete pieces;
    }

    // The library's own messages; the attribute says the format comes from it.
    __attribute__((format(printf, 2, 0))) static void OnLog(void* cls, const char* format,
                                                            va_list arguments) {
        auto* server = static_cast<HttpServer*>(cls);
        char text[512];
        // Longer messages are cut to 511 characters. Only the latest message is kept.
        std::vsnprintf(text, sizeof text, format, arguments);
        const std::lock_guard lock(server->m_errorMutex);
        server->m_error = QString::fromLocal8Bit(text).trimmed();
    }
};

HttpServer::HttpServer(Handler handler, QObject* parent)
    : HttpServer(std::move(handler), Limits{}, parent) {}

HttpServer::HttpServer(Handler handler, Limits limits, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits) {}

// The watchdog is joined first, so it no longer broadcasts keep-alives or shuts sockets while the
// streams are being ended.
HttpServer::~HttpServer() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_watchdog.joinable()) {
        m_watchdog.join();
    }
    if (m_daemon == nullptr) {
        return;
    }
    // The library must not stop with a suspended connection: every stream is ended first.
    std::vector<MHD_Connection*> resume;
    {
        const std::lock_guard lock(m_mutex);
        for (Stream* stream : m_streams) {
            // Each stream is marked dropped, so its next read ends it with an error. Suspended
            // streams are resumed so that this read actually happens.
            stream->dropped = true;
            if (stream->suspended) {
                stream->suspended = false;
                resume.push_back(stream->connection);
            }
        }
    }
    // Resumed after the lock is released, because OnStreamRead takes the same mutex.
    for (MHD_Connection* connection : resume) {
        MHD_resume_connection(connection);
    }
    MHD_stop_daemon(m_daemon);
}

qint64 HttpServer::NowMs() {
    // Uses the steady clock, so deadlines and keep-alives do not move when the wall clock is set.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// OnRequest reads both on the server's threads. Without a rule, no body is read, and every request
// goes to the handler without its body unless its head is too large.
void HttpServer::TakeBodies(std::function<bool(const HttpRequest&)> rule, qsizetype maxBytes) {
    m_takesBody = std::move(rule);
    m_maxBodyBytes = maxBytes;
}

bool HttpServer::Listen(const QHostAddress& address, quint16 port) {
    if (m_daemon != nullptr) {
        const std::lock_guard lock(m_errorMutex);
        m_error = QStringLiteral("already listening");
        return false;
    }
    QByteArray raw;
    unsigned int flags =
        MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        // The library's IPv6 flag is needed when the address is IPv6.
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        raw = QByteArray(reinterpret_cast<const char*>(bytes.c), 16);
        flags |= MHD_USE_IPv6;
    } else {
        const quint32 ip = address.toIPv4Address();
        raw = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i) {
            // Network byte order, most significant byte first. For example, 0xC0A80001 gives the
            // bytes C0 A8 00 01.
            raw[i] = static_cast<char>((ip >> (24 - 8 * i)) & 0xFF);
        }
    }
    const QByteArray socketAddress = platform::SocketHandle::SocketAddress(raw, port);
    // The library's timeout is in whole seconds, rounded up with a minimum of 1. For example, 1500
    // ms gives 2 and 0 ms gives 1.
    const auto idleSeconds = static_cast<unsigned int>(std::max(1, (m_limits.idleMs + 999) / 1000));
    m_daemon = MHD_start_daemon(
        flags, port, nullptr, nullptr, &Callbacks::OnRequest, this,  //
        MHD_OPTION_SOCK_ADDR, socketAddress.constData(),             //
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(m_limits.maxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned int>(m_limits.maxConnectionsPerAddress),  //
        MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds,                    //
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, m_limits.connectionMemoryBytes,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(std::max(1, m_limits.threads)),
        MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::OnConnection, this,  //
        MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::OnRequestLine, this,  //
        MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::OnCompleted, this,    //
        MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::OnLog, this,           //
        MHD_OPTION_END);
    if (m_daemon == nullptr) {
        const std::lock_guard lock(m_errorMutex);
        // The library's own log message, when OnLog caught one, is kept as the more specific
        // error.
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("the HTTP server did not start");
        }
        return false;
    }
    // The first keep-alive comes a whole keepAliveMs after start.
    m_lastEventMs = NowMs();
    m_watchdog = std::thread([this] { Watch(); });
    return true;
}

quint16 HttpServer::Port() const {
    if (m_daemon == nullptr) {
        return 0;
    }
    // Reports the port actually bound, which matters when port 0 was asked for.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info == nullptr ? 0 : info->port;
}

QString HttpServer::ErrorString() const {
    const std::lock_guard lock(m_errorMutex);
    return m_error;
}

bool HttpServer::Serve(int descriptor, const QHostAddress& peer) {
    // The peer's IPv4 address is packed in network order, and the library gets it as the client
    // address.
    QByteArray raw(4, '\0');
    const quint32 ip = peer.toIPv4Address();
    for (int i = 0; i < 4; ++i) {
        raw[i] = static_cast<char>((ip >> (24 - 8 * i)) & 0xFF);
    }
    const QByteArray address = platform::SocketHandle::SocketAddress(raw, 0);
    if (m_daemon == nullptr || address.isEmpty()) {
        // The descriptor is closed here when it cannot be handed to the daemon.
        platform::SocketHandle::Close(descriptor);
        return false;
    }
    return MHD_add_connection(m_daemon, descriptor,
                              reinterpret_cast<const sockaddr*>(address.constData()),
                              static_cast<socklen_t>(address.size())) == MHD_YES;
}

int HttpServer::ConnectionCount() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_connections.size());
}

int HttpServer::StreamCount() const {
    const std::lock_guard lock(m_mutex);
    // Dropped streams that the library has not yet freed are not counted.
    return static_cast<int>(
        std::count_if(m_streams.begin(), m_streams.end(), [](Stream* s) { return !s->dropped; }));
}

int HttpServer::Queue(MHD_Connection* connection, const HttpResponse& response, bool head) {
    MHD_Response* reply = nullptr;
    // Only a 200 answer to a method other than HEAD becomes a live stream. A HEAD request or an
    // error status falls through to a whole answer with the body as given.
    if (response.stream && response.status == 200 && !head) {
        auto* stream = new Stream;
        stream->server = this;
        stream->connection = connection;
        reply = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &Callbacks::OnStreamRead,
                                                  stream, &Callbacks::OnStreamFree);
        if (reply == nullptr) {
            delete stream;
            return 0;
        }
        const std::lock_guard lock(m_mutex);
        // The route's first events are queued before the stream joins the set, so they go out
        // ahead of any broadcast.
        if (!response.body.isEmpty()) {
            stream->queue.push_back(response.body);
            stream->queued = response.body.size();
            m_queued += response.body.size();
        }
        m_streams.insert(stream);
    } else if (response.pieces && !head) {
        auto* pieces = new Pieces;
        pieces->server = this;
        pieces->next = response.pieces;
        reply = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kPieceBlock,
                                                  &Callbacks::OnPiecesRead, pieces,
                                                  &Callbacks::OnPiecesFree);
        if (reply == nullptr) {
            delete pieces;
            return 0;
        }
    } else {
        reply = MHD_create_response_from_buffer(static_cast<std::size_t>(response.body.size()),
                                                const_cast<char*>(response.body.constData()),
                                                MHD_RESPMEM_MUST_COPY);
        if (reply == nullptr) {
            return 0;
        }
    }
    // These three headers go on every answer, ahead of the route's own headers.
    MHD_add_response_header(reply, "Content-Type", response.contentType.constData());
    MHD_add_response_header(reply, "Cache-Control", "no-store");
    MHD_add_response_header(reply, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : response.headers) {
        MHD_add_response_header(reply, name.constData(), value.constData());
    }
    if (response.close) {
        MHD_add_response_header(reply, "Connection", "close");
    }
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned int>(response.status), reply);
    // Only this function's reference is released here. A queued response stays with the connection
    // until it is sent.
    MHD_destroy_response(reply);
    // Counted even when queuing failed.
    ++m_answered;
    return queued == MHD_YES ? 1 : 0;
}

// The caller holds m_mutex and resumes the collected connections after releasing it.
void HttpServer::BroadcastLocked(const QByteArray& event, std::vector<MHD_Connection*>* resume) {
    m_lastEventMs = NowMs();
    for (Stream* stream : m_streams) {
        if (stream->dropped) {
            continue;
        }
        // A stream whose unsent bytes would pass the limit is dropped instead of growing. For
        // example, with a limit of 65536, 65000 bytes waiting and a 600-byte event, the stream is
        // dropped. It is still resumed below so its read ends it.
        if (stream->queued + event.size() > m_limits.maxStreamQueueBytes) {
            stream->dropped = true;
            ++m_droppedStreams;
        } else {
            stream->queue.push_back(event);
            stream->queued += event.size();
            m_queued += event.size();
        }
        if (stream->suspended) {
            stream->suspended = false;
            resume->push_back(stream->connection);
        }
    }
}

void HttpServer::Broadcast(const QByteArray& event) {
    std::vector<MHD_Connection*> resume;
    {
        const std::lock_guard lock(m_mutex);
        BroadcastLocked(event, &resume);
    }
    // A suspended connection stays with the library until it is resumed, so it is still there.
    for (MHD_Connection* connection : resume) {
        MHD_resume_connection(connection);
    }
}

void HttpServer::Watch() {
    const auto tick = std::chrono::milliseconds(
        std::clamp(std::min(m_limits.headMs, m_limits.keepAliveMs) / 4, 10, 250));
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Wakes every tick, or at once when the destructor notifies.
        m_wake.wait_for(lock, tick);
        if (m_stopping) {
            break;
        }
        const qint64 now = NowMs();
        for (Connection* entry : m_connections) {
            if (entry->deadlineMs != 0 && now >= entry->deadlineMs && entry->socket) {
                // The library's own timeout restarts with every byte; this one does not.
                entry->socket->Shutdown();
                entry->deadlineMs = 0;
                ++m_lateHeads;
            }
        }
        // Only runs after keepAliveMs without any event, because every broadcast resets
        // m_lastEventMs. A line starting with ':' is a comment, which event-stream clients ignore.
        if (now - m_lastEventMs >= m_limits.keepAliveMs) {
            std::vector<MHD_Connection*> resume;
            BroadcastLocked(": keep-alive\n\n", &resume);
            lock.unlock();
            for (MHD_Connection* connection : resume) {
                MHD_resume_connection(connection);
            }
            lock.lock();
        }
    }
}
