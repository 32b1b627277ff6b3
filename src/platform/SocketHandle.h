// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace platform {

// A second descriptor of a connected socket, so that a watchdog on another thread can end the
// connection while its owner still holds the socket: the descriptor stays ours until it is closed
// here, so it can never name a socket opened later under a reused number.
class SocketHandle {
public:
    SocketHandle() = default;
    explicit SocketHandle(int descriptor);  // duplicates it; the caller keeps its own
    ~SocketHandle();
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;

    bool Valid() const { return m_descriptor >= 0; }
    // Ends both directions; the owner's next read sees the end and closes its side.
    void Shutdown();

    // The bytes of a `struct sockaddr` for an address in network order (4 bytes: IPv4, 16: IPv6)
    // and a port; empty for any other length.
    static QByteArray SocketAddress(const QByteArray& address, quint16 port);
    // A connected pair of local stream sockets in *a and *b; false with both -1 on failure.
    static bool Pair(int* a, int* b);
    // Writes all of `data` (false on failure), ends the writing direction, or closes.
    static bool WriteAll(int descriptor, const QByteArray& data);
    static void ShutdownWrite(int descriptor);
    static void Close(int descriptor);
    // Reads until the peer closes or `timeoutMs` have passed; at most `limit` bytes are kept.
    static QByteArray ReadToEnd(int descriptor, int timeoutMs, qsizetype limit);

private:
    int m_descriptor = -1;
};

}  // namespace platform
