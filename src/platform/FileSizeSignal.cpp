// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FileSizeSignal.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace platform {

// sa_mask is emptied so nothing is blocked during a handler. The result is whether the kernel
// accepted the new action.
bool FileSizeSignal::Ignore() {
#ifdef Q_OS_UNIX
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGXFSZ, &action, nullptr) == 0;
#else
    return false;
#endif
}

bool FileSizeSignal::IsIgnored() {
#ifdef Q_OS_UNIX
    struct sigaction current {};
    return ::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
#else
    return false;
#endif
}

}  // namespace platform
