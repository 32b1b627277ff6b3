// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SocketHandle.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

// F_DUPFD_CLOEXEC gives a new number with close-on-exec set. If the duplication fails, the handle
// stays invalid at -1.
SocketHandle::SocketHandle(int descriptor)
    : m_descriptor(descriptor >= 0 ? ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1) {}

SocketHandle::~SocketHandle() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

// Unlike close, shutdown acts on the socket both descriptors share. The owner's blocked read wakes
// with end of stream while both numbers stay valid.
void SocketHandle::Shutdown() {
    if (m_descriptor >= 0) {
        ::shutdown(m_descriptor, SHUT_RDWR);
    }
}

QByteArray SocketHandle::SocketAddress(const QByteArray& address, quint16 port) {
    // The length alone picks the family. The address is copied unchanged because it is already in
    // network order; only the port is converted.
    if (address.size() == 16) {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        std::memcpy(&in6.sin6_addr, address.constData(), sizeof in6.sin6_addr);
        return QByteArray(reinterpret_cast<const char*>(&in6), sizeof in6);
    }
    if (address.size() == 4) {
        sockaddr_in in4{};
        in4.sin_family = AF_INET;
        in4.sin_port = htons(port);
        std::memcpy(&in4.sin_addr, address.constData(), sizeof in4.sin_addr);
        return QByteArray(reinterpret_cast<const char*>(&in4), sizeof in4);
    }
    return {};
}

bool SocketHandle::Pair(int* a, int* b) {
    int pair[2] = {-1, -1};
    // SOCK_CLOEXEC keeps both ends out of programs this process starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *a = *b = -1;
        return false;
    }
    *a = pair[0];
    *b = pair[1];
    return true;
}

bool SocketHandle::WriteAll(int descriptor, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE.
        const ssize_t wrote = ::send(descriptor, data.constData() + done,
                                     static_cast<std::size_t>(data.size() - done), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes sent counts as failure, so the loop cannot spin without progress.
        if (wrote <= 0) {
            return false;
        }
        done += wrote;
    }
    return true;
}

void SocketHandle::ShutdownWrite(int descriptor) {
    ::shutdown(descriptor, SHUT_WR);
}

void SocketHandle::Close(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

QByteArray SocketHandle::ReadToEnd(int descriptor, int timeoutMs, qsizetype limit) {
    QByteArray out;
    char buffer[16384];
    // One deadline covers the whole read. Each wait gets only the time left, so many small chunks
    // cannot stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return out;
        }
        pollfd one{descriptor, POLLIN, 0};
        const int ready = ::poll(&one, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return out;
        }
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the peer's end of stream. Any other error also ends the read, returning what was
        // kept so far.
        if (got <= 0) {
            return out;
        }
        // Bytes past the limit are still received and dropped, so the peer is read to its end. For
        // example, with a limit of 100 and 16384 bytes received, the first 100 are kept.
        if (out.size() < limit) {
            out.append(buffer, std::min<qsizetype>(got, limit - out.size()));
        }
    }
}

}  // namespace platform
