// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pty/PseudoTerminal.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace pty {

namespace {

#ifdef Q_OS_UNIX
// `errno` is read when this runs, so it must be called straight after the failing system call,
// before anything else can change it.
QString SystemReason(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}
#endif

}  // namespace

PseudoTerminal::PseudoTerminal(QObject* parent) : QIODevice(parent) {}

PseudoTerminal::~PseudoTerminal() {
    Release();
}

bool PseudoTerminal::Start() {
    // A second Start while the terminal is open does nothing and reports success.
    if (m_master >= 0) {
        return true;
    }
#ifdef Q_OS_UNIX
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        m_error = SystemReason("posix_openpt");
        return false;
    }
    // The descriptor is stored before the remaining set-up so that Release closes it if a later
    // step fails.
    m_master = master;
    char name[256] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        m_error = SystemReason("pseudo-terminal set-up");
        Release();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // O_CLOEXEC keeps the held slave descriptor out of any program this process starts.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        m_error = SystemReason("open slave");
        Release();
        return false;
    }
    // Raw: no echo, no CR/LF translation, no signals from control bytes.
    termios settings{};
    // If the settings cannot be read, the slave keeps its defaults and Start still succeeds.
    if (::tcgetattr(m_slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(m_slave, TCSANOW, &settings);
    }
    // Non-blocking lets Fill and Flush stop at EAGAIN instead of stalling the event loop.
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    m_readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::Fill);
    m_writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    // A master that can be written to would fire constantly, so this notifier is on only while
    // m_pending holds bytes (see Flush).
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PseudoTerminal::Flush);
    // Unbuffered, so reads come straight from m_received through readData rather than from a
    // second buffer inside QIODevice.
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    return true;
#else
    m_error = QStringLiteral("pseudo-terminals are not available on this system");
    return false;
#endif
}

qint64 PseudoTerminal::bytesAvailable() const {
    return m_received.size() + QIODevice::bytesAvailable();
}

void PseudoTerminal::Fill() {
#ifdef Q_OS_UNIX
    // Take everything waiting, so the level-triggered notifier does not fire again for bytes a
    // reader has not fetched yet.
    qint64 got = 0;
    char chunk[4096];
    // The limit is checked before each read, so m_received can pass kMaxReceived by up to one
    // chunk less a byte.
    while (m_master >= 0 && m_received.size() < kMaxReceived) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                // End or a hard error: stop polling a dead descriptor.
                m_hungUp = true;
                m_readNotifier->setEnabled(false);
            }
            break;
        }
        m_received.append(chunk, static_cast<qsizetype>(n));
        got += n;
    }
    if (m_received.size() >= kMaxReceived) {
        // Resumes when a reader makes room.
        m_readNotifier->setEnabled(false);
    }
    if (got > 0) {
        emit readyRead();
    }
#endif
}

void PseudoTerminal::close() {
    Release();
    QIODevice::close();
}

qint64 PseudoTerminal::readData(char* data, qint64 maxSize) {
    // After Release, reads return -1, which QIODevice treats as an error or closed device.
    if (m_master < 0) {
        return -1;
    }
    const qint64 n = std::min<qint64>(maxSize, m_received.size());
    if (n > 0) {
        std::memcpy(data, m_received.constData(), static_cast<std::size_t>(n));
        m_received.remove(0, static_cast<qsizetype>(n));
    }
    // Reading resumes only once a reader has drained below the limit, and never after a hang-up.
    if (m_readNotifier != nullptr && !m_hungUp && !m_readNotifier->isEnabled() &&
        m_received.size() < kMaxReceived) {
        m_readNotifier->setEnabled(true);
    }
    return n;
}

qint64 PseudoTerminal::writeData(const char* data, qint64 size) {
    if (m_master < 0) {
        return -1;
    }
    // For example, with 65,000 bytes pending, room is 536; a 1,000-byte write keeps 536 bytes,
    // drops 464 and still reports 1,000.
    const qint64 room = std::max<qint64>(kMaxPending - m_pending.size(), 0);
    const qint64 taken = std::min(size, room);
    m_pending.append(data, static_cast<qsizetype>(taken));
    Flush();
    return size;
}

void PseudoTerminal::Flush() {
#ifdef Q_OS_UNIX
    qint64 written = 0;
    while (!m_pending.isEmpty() && m_master >= 0) {
        const ssize_t n =
            ::write(m_master, m_pending.constData(), static_cast<std::size_t>(m_pending.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN, or a write of nothing, leaves the rest in m_pending for the write notifier to
        // retry.
        if (n <= 0) {
            break;
        }
        m_pending.remove(0, static_cast<qsizetype>(n));
        written += n;
    }
    if (m_writeNotifier != nullptr) {
        m_writeNotifier->setEnabled(!m_pending.isEmpty() && m_master >= 0);
    }
    if (written > 0) {
        emit bytesWritten(written);
    }
#endif
}

// This can run more than once, because the descriptors are reset to -1 and the notifiers to null.
// m_slavePath and m_error are kept.
void PseudoTerminal::Release() {
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
#ifdef Q_OS_UNIX
    if (m_slave >= 0) {
        ::close(m_slave);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
#endif
    m_slave = -1;
    m_master = -1;
    m_pending.clear();
    m_received.clear();
    m_hungUp = false;
}

}  // namespace pty
