// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef Q_OS_UNIX
namespace {

// The handler may only do async-signal-safe work: it writes the signal number to a pipe that the
// event loop watches.
std::atomic<int> g_writeEnd{-1};
int g_readEnd = -1;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// One saved action per entry of kSignals, in the same order, restored by the destructor.
struct sigaction g_previous[3];

extern "C" void OnTerminationSignal(int number) {
    // errno is saved and restored because the handler may interrupt code that is about to read it.
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(number);
        // The pipe is non-blocking, so when it is full the byte is dropped instead of the handler
        // hanging.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    // The pipe and the handlers are process-wide, so a second instance stays inactive: its
    // notifier stays null and IsActive is false.
    if (g_writeEnd.load() >= 0) {
        return;  // another instance is active
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_readEnd = ends[0];
    // The write end is published only after the read end is set and before any handler is
    // installed.
    g_writeEnd.store(ends[1]);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
#endif
}

TerminationSignals::~TerminationSignals() {
#ifdef Q_OS_UNIX
    // An inactive instance installed nothing, so it must not undo the active instance's handlers.
    if (m_notifier == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    delete m_notifier;
    m_notifier = nullptr;
    // The handlers are restored first and the write end is cleared atomically, so a late signal
    // finds -1 and writes nothing.
    const int writeEnd = g_writeEnd.exchange(-1);
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
#endif
}

void TerminationSignals::Drain() {
#ifdef Q_OS_UNIX
    unsigned char numbers[16];
    for (;;) {
        // Reads until the non-blocking pipe is empty, so several signals behind one notification
        // are each reported.
        const ssize_t n = ::read(g_readEnd, numbers, sizeof numbers);
        if (n <= 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            emit Requested(numbers[i]);
        }
    }
#endif
}

bool TerminationSignals::EndWithParent() {
#ifdef Q_OS_LINUX
    // The parent is noted before the request, so a different parent afterwards shows that it ended
    // in between.
    const pid_t parent = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) {
        return false;
    }
    // The parent may have ended before the request was in place.
    if (::getppid() != parent) {
        ::raise(SIGTERM);
    }
    return true;
#else
    return false;
#endif
}

}  // namespace platform
