// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#ifdef Q_OS_UNIX
// Worded as QFile words its own errors.
QString SystemReason(int error) {
    // Uses Qt's own wording for a system error number, so these reasons read like the ones QFile
    // gives.
    return qt_error_string(error);
}

// Only non-regular kinds reach this function. fstat describes what open reached, so the last
// branch covers any other mode bits.
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("of an unknown kind");
}
#endif

// The reason is optional: with a null pointer it is dropped.
void SetReason(QString* reason, const QString& text) {
    if (reason != nullptr) {
        *reason = text;
    }
}

}  // namespace

bool RegularFile::OpenForReading(QFile& file, const QString& path, QString* reason,
                                 Buffering buffering) {
    // A file still open from an earlier use is closed first, so that it can take the new
    // descriptor.
    if (file.isOpen()) {
        file.close();
    }
    const QIODevice::OpenMode mode = buffering == Buffering::Unbuffered
                                         ? QIODevice::ReadOnly | QIODevice::Unbuffered
                                         : QIODevice::ReadOnly;
    file.setFileName(path);
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, opening a FIFO waits for a writer, possibly for ever.
    int fd = -1;
    // The open is retried when a signal interrupts it before it has opened anything.
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetReason(reason, SystemReason(errno));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        SetReason(reason, SystemReason(errno));
        ::close(fd);
        return false;
    }
    // The kind is read from the open descriptor, not the path, so it cannot change between check
    // and use. For example, a FIFO gives "not a regular file (a FIFO)".
    if (!S_ISREG(status.st_mode)) {
        SetReason(reason, QStringLiteral("not a regular file (%1)").arg(KindOf(status.st_mode)));
        ::close(fd);
        return false;
    }
    // A regular file never blocks; reading goes on as on any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once this succeeds, the QFile closes the descriptor when it is closed itself.
    if (!file.open(fd, mode, QFile::AutoCloseHandle)) {
        SetReason(reason, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
#else
    // Here the kind is judged from the path. A missing path and a path of another kind get
    // different reasons.
    if (!QFileInfo(path).isFile()) {
        SetReason(reason, QFileInfo::exists(path) ? QStringLiteral("not a regular file")
                                                  : QStringLiteral("No such file or directory"));
        return false;
    }
    if (!file.open(mode)) {
        SetReason(reason, file.errorString());
        return false;
    }
    return true;
#endif
}

}  // namespace platform
