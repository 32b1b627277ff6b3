// SPDX-FileCopyrightText: 2026 The VOVaze developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/DesktopPrograms.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

QString DesktopPrograms::Find(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

// xdg-mime gets 3 seconds. A hang or crash is killed with a further second to end. A non-zero exit
// cannot be judged either. Empty output means no default application.
DesktopPrograms::Answer DesktopPrograms::HasApplicationFor(const QString& mimeType) {
    const QString xdgMime = Find(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        return Answer::CannotTell;
    }
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return Answer::CannotTell;
    }
    if (query.exitCode() != 0) {
        return Answer::CannotTell;
    }
    return query.readAllStandardOutput().trimmed().isEmpty() ? Answer::No : Answer::Yes;
}

bool DesktopPrograms::Start(const QString& name, const QStringList& arguments) {
    const QString program = Find(name);
    // When Find comes back empty, no start is attempted and the result is false.
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

}  // namespace platform
